# Read by ctest after the discovered tests: labels the checks of the suite host's demo profile.
foreach(test IN LISTS demodata_tests_TESTS)
  if(test MATCHES "^demodata_tests:DemoProfile\\.")
    set_tests_properties("${test}" PROPERTIES LABELS "demodata;suitehost")
  endif()
endforeach()
