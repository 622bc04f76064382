// UTF-8 and paths at the edge of the Win32 backend.
#include <windows.h>

#include <optional>
#include <vector>

#include "os/path.h"
#include "os/win32_wide.h"

namespace os {
namespace {

bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// "." and ".." as the last name mean a folder to resolve, not a name to keep.
bool IsDotName(std::wstring_view name) {
  return name == L"." || name == L"..";
}

// The resolved folder, with the separator the last name needs after it.
std::optional<std::wstring> ResolvedFolder(const std::wstring& folder) {
  std::optional<std::wstring> full = FullPathOf(folder.empty() ? L"." : folder);
  if (full && !full->empty() && full->back() != L'\\') *full += L'\\';
  return full;
}

std::wstring LongForm(std::wstring full) {
  if (StartsWith(full, L"\\\\?\\") || StartsWith(full, L"\\\\.\\")) return full;
  if (StartsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

}  // namespace

std::optional<std::wstring> FullPathOf(const std::wstring& path) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (length == 0) return std::nullopt;
    if (length < buffer.size()) return std::wstring(buffer.data(), length);
    buffer.resize(length);
  }
}

std::wstring WideFromCodePage(unsigned codePage, unsigned long flags, std::string_view bytes) {
  if (bytes.empty()) return {};
  const int length = static_cast<int>(bytes.size());
  const int wideLength = ::MultiByteToWideChar(codePage, flags, bytes.data(), length, nullptr, 0);
  if (wideLength == 0) return {};
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  ::MultiByteToWideChar(codePage, flags, bytes.data(), length, wide.data(), wideLength);
  return wide;
}

std::wstring WideFromUtf8(std::string_view utf8) {
  return WideFromCodePage(CP_UTF8, 0, utf8);
}

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int length = static_cast<int>(wide.size());
  const int byteLength =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  if (byteLength == 0) return {};
  std::string utf8(static_cast<std::size_t>(byteLength), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), byteLength, nullptr, nullptr);
  return utf8;
}

std::wstring SystemPath(const std::string& path) {
  const std::wstring wide = WideFromUtf8(path);
  if (StartsWith(wide, L"\\\\?\\") || StartsWith(wide, L"\\\\.\\")) return wide;
  const std::size_t folderLength = FolderPartLength(path);
  const std::wstring name = WideFromUtf8(std::string_view(path).substr(folderLength));
  const std::optional<std::wstring> resolved =
      IsDotName(name) ? FullPathOf(wide)
                      : ResolvedFolder(WideFromUtf8(path.substr(0, folderLength)));
  if (!resolved) return wide;
  return LongForm(IsDotName(name) ? *resolved : *resolved + name);
}

}  // namespace os
