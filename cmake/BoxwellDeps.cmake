# The outside libraries, found once for the whole tree (Debian packages, see ./dev deps).
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(PostgreSQL REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport SerialPort Network Test)
# SimpleIni is used header-only on single-byte text (no UTF conversion, ASCII case folding).
find_path(SIMPLEINI_INCLUDE_DIR SimpleIni.h REQUIRED)
add_library(simpleini INTERFACE)
target_include_directories(simpleini SYSTEM INTERFACE ${SIMPLEINI_INCLUDE_DIR})
target_compile_definitions(simpleini INTERFACE SI_NO_CONVERSION)
# Debian builds the templates into libsimpleini (explicit instantiations), so it is linked too.
find_library(SIMPLEINI_LIBRARY simpleini REQUIRED)
target_link_libraries(simpleini INTERFACE ${SIMPLEINI_LIBRARY})
if(BOXWELL_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(BOXWELL_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
