// What the entry point needs from the window system (command line, the
// application's hidden window, message boxes, the message loop).
// Backends: desktop_win32.cpp and desktop_posix.cpp.
#pragma once
