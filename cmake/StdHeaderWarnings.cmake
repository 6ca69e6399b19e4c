# GCC 12 warns -Wrestrict inside the standard library's string code once it inlines it into ours
# (a false positive, GCC bug 105329, seen in optimised builds). Every C++ source reads the string
# headers first through quiet_std_restrict.h, which turns the warning off for those headers' lines
# only: our own code keeps it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/quiet_std_restrict.h>")
endif()
