# Read by ctest after the discovered tests: labels the failed-read sweep's cases.
foreach(test IN LISTS qvcomms_tests_TESTS)
  if(test MATCHES "FailedReads\\.")
    set_tests_properties("${test}" PROPERTIES LABELS "qvcomms;failed_reads")
  endif()
endforeach()
