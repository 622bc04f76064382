# The "-posix" compilers: only with them does this gcc's libstdc++ offer
# std::thread, std::mutex and std::condition_variable (its default win32
# thread model lacks them), so that code of ours that needs a thread can use
# the standard one on Windows as on Linux (the settings dialog lists the
# source folder for its tooltips on a thread of its own; the job runs on one
# thread). With -static the threading runtime is linked in, so the .exe still
# needs only system DLLs.
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
