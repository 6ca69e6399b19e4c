# Read by ctest after the discovered tests: labels the rows run on PostgreSQL.
foreach(test IN LISTS sweep_tests_TESTS)
  if(test MATCHES "/postgres( |$)")
    set_tests_properties("${test}" PROPERTIES LABELS "failed_reads;postgres")
  endif()
endforeach()
