// The system's own text for a failed Win32 call, for the Windows-only code
// (the OS backends and the dialog). Implemented in win32.cpp.
#pragma once

#include <string>

namespace os {

std::string Win32ErrorText(unsigned long error);

// Throws fw::SystemError with the text of GetLastError(). Call right after the
// failing call, before anything else can change the thread's last error.
[[noreturn]] void ThrowLastWin32Error();

}  // namespace os
