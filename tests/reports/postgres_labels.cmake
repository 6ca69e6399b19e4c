# Read by ctest after the discovered tests: labels the cases run on PostgreSQL.
foreach(test IN LISTS reports_tests_TESTS)
  if(test MATCHES "_postgres( |$)")
    set_tests_properties("${test}" PROPERTIES LABELS "reports;postgres")
  endif()
endforeach()
