# GoogleTest: the system package natively, its sources (Debian's googletest
# package) when cross-building, so the same tests run as .exe files under Wine.
if(CMAKE_CROSSCOMPILING)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# Tests can run where the build can execute its own binaries: natively, or
# through the emulator (Wine for win64). The win32 build only compiles them.
# A 64-bit Windows build without Wine would register no test at all and pass
# for nothing, so it stops here unless asked to build the .exe files only.
option(MORVELA_WINE_TESTS "Run the 64-bit Windows build's tests under Wine" ON)
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  if(NOT MORVELA_WINE_TESTS)
    unset(CMAKE_CROSSCOMPILING_EMULATOR)
  elseif(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(FATAL_ERROR
      "The command `wine` was not found, so the Windows tests cannot run. "
      "Install it with `apt-get install wine wine64` (the package `wine` puts wine, "
      "wineboot and wineserver on the PATH), or configure with "
      "-DMORVELA_WINE_TESTS=OFF to build the .exe files without their tests.")
  endif()
endif()
if(NOT CMAKE_CROSSCOMPILING OR CMAKE_CROSSCOMPILING_EMULATOR)
  set(MORVELA_CAN_RUN_TESTS ON)
else()
  set(MORVELA_CAN_RUN_TESTS OFF)
endif()

# morvela_add_unit_test(NAME src... LIBS lib...)
function(morvela_add_unit_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  if(NOT MORVELA_CAN_RUN_TESTS)
    return()
  endif()
  if(CMAKE_CROSSCOMPILING)
    # Under Wine every process start costs a good fraction of a second: run
    # each test program once, all its cases in one process.
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  else()
    # PRE_TEST: the cases are listed at test time, never during the build.
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                         PROPERTIES TIMEOUT 300)
  endif()
endfunction()
