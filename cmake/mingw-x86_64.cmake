# Cross-build for 64-bit Windows; the unit tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
# Only the command `wine` (Debian package wine) starts an .exe; the package
# wine64 alone puts its loader in Wine's library folder, off the PATH.
# cmake/Testing.cmake refuses a test build without it.
find_program(WINE_PROGRAM NAMES wine)
if(WINE_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_PROGRAM})
endif()
