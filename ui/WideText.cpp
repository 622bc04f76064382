/*
 * Converts text between UTF-8 and UTF-16 with two system calls each way: the first measures the
 * result, the second fills a string of just that length, and a failure of either throws.
 */
#include "ui/WideText.h"

#include <windows.h>

#include "os/win32_error.h"

namespace ui {

std::wstring Wide(std::string_view utf8) {
  // The system call fails on a length of zero, so without this an empty text would throw instead
  // of giving an empty string.
  if (utf8.empty()) return std::wstring();
  const int size = static_cast<int>(utf8.size());
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  if (length <= 0) os::ThrowLastWin32Error();
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  if (::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length) != length) {
    os::ThrowLastWin32Error();
  }
  return wide;
}

std::string Utf8(std::wstring_view wide) {
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) os::ThrowLastWin32Error();
  std::string utf8(static_cast<std::size_t>(length), '\0');
  if (::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr) !=
      length) {
    os::ThrowLastWin32Error();
  }
  return utf8;
}

}  // namespace ui
