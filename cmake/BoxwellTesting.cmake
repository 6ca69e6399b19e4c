include(GoogleTest)

# boxwell_add_gtest(<name> LABEL <label> [LABEL <more>...] SOURCES <files...> LIBS <targets...>)
#
# One GoogleTest program; every TEST in it becomes its own ctest entry, labelled with the part
# it tests, and runs with Qt's offscreen platform so that widgets need no display. Tests make their
# scratch folders with mkdtemp in the system temporary folder.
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
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      TIMEOUT 300)
endfunction()
