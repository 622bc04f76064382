# Cross-build for 32-bit Windows. Built only: this kernel cannot run 32-bit code,
# so no emulator is set and the test executables are compiled but not registered.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
