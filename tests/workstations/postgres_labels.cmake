# Read by ctest after the discovered tests: labels the cases run on PostgreSQL (their names end
# in "postgres").
foreach(test IN LISTS workstations_tests_TESTS)
  if(test MATCHES "[/_]postgres( |$)")
    set_tests_properties("${test}" PROPERTIES LABELS "workstations;postgres")
  endif()
endforeach()
