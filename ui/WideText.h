// The window system's texts are UTF-16; the program's are UTF-8. The
// conversions at the dialog's boundary.
#pragma once

#include <string>
#include <string_view>

namespace ui {

// A text of the program for a window. Throws fw::SystemError when the system
// refuses.
std::wstring Wide(std::string_view utf8);

// A window's text for the program. A lone surrogate, which only a pasted or
// injected text can hold, becomes U+FFFD. Throws fw::SystemError when the
// system refuses.
std::string Utf8(std::wstring_view wide);

}  // namespace ui
