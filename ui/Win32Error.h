// Failures of the window system, reported with the system's own text for the
// call that failed.
#pragma once

#include <windows.h>

#include <string>

namespace ui {

std::string SystemErrorText(DWORD error);

// Throws fw::SystemError with the text of GetLastError().
[[noreturn]] void ThrowLastError();

}  // namespace ui
