include(GoogleTest)

# boxwell_add_gtest(<name> LABEL <label> [LABEL <more>...] SOURCES <files...> LIBS <targets...>)
#
# One GoogleTest program; every TEST in it becomes its own ctest entry, labelled with the part
# it tests, and runs with Qt's offscreen platform so that widgets need no display. Tests make their
# scratch folders with mkdtemp in the system temporary folder.
#
# Under the sanitizers (BOXWELL_SANITIZE) every report fails its test, also one from a program the
# test starts; leaks inside third-party libraries that the project cannot mend are listed in
# tools/lsan-suppressions.txt.
set(BOXWELL_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
if(BOXWELL_SANITIZE)
  list(APPEND BOXWELL_TEST_ENVIRONMENT
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tools/lsan-suppressions.txt:print_suppressions=0")
endif()

function(boxwell_add_gtest name)
  cmake_parse_arguments(ARG "" "" "LABEL;SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}:"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      LABELS "${ARG_LABEL}"
      TIMEOUT 300)
  # The environment is set once the tests are known: the discovery passes a property's value on
  # only when it is no list.
  set(environment_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${environment_file}
    "foreach(test IN LISTS ${name}_TESTS)\n"
    "  set_tests_properties(\"\${test}\" PROPERTIES ENVIRONMENT \"${BOXWELL_TEST_ENVIRONMENT}\")\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_file})
endfunction()
