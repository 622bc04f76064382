// The dialog's own texts are UTF-8; the window system's W functions take
// UTF-16. These convert at that boundary.
#pragma once

#include <string>
#include <string_view>

namespace ui {

// Bytes that are not UTF-8 become U+FFFD.
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace ui
