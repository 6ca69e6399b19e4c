# Read by ctest after the discovered tests: labels the cases run on PostgreSQL.
foreach(test IN LISTS workbench_tests_TESTS)
  if(test MATCHES "/postgres( |$)")
    set_tests_properties("${test}" PROPERTIES LABELS "workbench;postgres")
  endif()
endforeach()
