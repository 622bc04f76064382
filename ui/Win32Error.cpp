/*
 * Turns a system error code into a line of text, and throws the calling thread's last error in
 * that form.
 */
#include "ui/Win32Error.h"

#include "framework/Exceptions.h"

namespace ui {

std::string SystemErrorText(DWORD error) {
  char* buffer = nullptr;
  DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  // When no message exists, the length is zero and the text holds the number instead.
  std::string text = length ? std::string(buffer, length) : "System error " + std::to_string(error);
  ::LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

void ThrowLastError() {
  throw fw::SystemError(SystemErrorText(::GetLastError()));
}

}  // namespace ui
