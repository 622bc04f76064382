/*
 * Converts between UTF-8 and UTF-16 by asking the system for the length first and filling a string
 * of that size second, and moves a control's text with wide messages that give up after a time
 * limit.
 */
#include "tests/ui/Unicode.h"

#include <vector>

namespace ui_test {

namespace {

constexpr DWORD kAnswerMs = 10000;

}  // namespace

std::wstring Wide(std::string_view utf8) {
  const int size = static_cast<int>(utf8.size());
  // Ill-formed or empty input gives length 0 and so an empty string.
  const int length =
      ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length);
  return wide;
}

std::string Utf8(std::wstring_view wide) {
  const int size = static_cast<int>(wide.size());
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

std::wstring WideTextOf(HWND window) {
  // Stays all zero when no answer comes, so the result is then empty. Text beyond 4094 units is
  // cut off.
  std::vector<wchar_t> text(4096, L'\0');
  DWORD_PTR ignored = 0;
  ::SendMessageTimeoutW(window, WM_GETTEXT, text.size() - 1, reinterpret_cast<LPARAM>(text.data()),
                        SMTO_ABORTIFHUNG, kAnswerMs, &ignored);
  return text.data();
}

bool SetWideText(HWND window, const std::wstring& text) {
  DWORD_PTR ignored = 0;
  return ::SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                               SMTO_ABORTIFHUNG, kAnswerMs, &ignored) != 0;
}

}  // namespace ui_test
