# Read by ctest after the discovered tests: labels the index's cases on PostgreSQL.
foreach(test IN LISTS keywordindex_tests_TESTS)
  if(test MATCHES "/postgres( |$)")
    set_tests_properties("${test}" PROPERTIES LABELS "keywordindex;postgres")
  endif()
endforeach()
