// Texts beyond the ANSI code page in the driver: its own UTF-8 <-> UTF-16
// conversion, so that a fault in the program's is not mirrored here, and a
// control's text read and set in the wide form of the messages.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace ui_test {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

// WM_GETTEXT and WM_SETTEXT, W form, answered within 10 s.
std::wstring WideTextOf(HWND window);
bool SetWideText(HWND window, const std::wstring& text);

}  // namespace ui_test
