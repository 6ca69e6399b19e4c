# Read by ctest after the discovered tests: labels the record store's cases on PostgreSQL.
foreach(test IN LISTS recordio_tests_TESTS)
  if(test MATCHES "/postgres( |$)")
    set_tests_properties("${test}" PROPERTIES LABELS "recordio;postgres")
  endif()
endforeach()
