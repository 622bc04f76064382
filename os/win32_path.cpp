// UTF-8 and paths at the edge of the Win32 backend.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/Wtf8.h"
#include "os/path.h"
#include "os/win32_wide.h"

namespace os {
namespace {

bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool IsSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

// The path with the working directory (of its drive) put before it where it
// is relative, drive-relative ("C:in") or rooted ("\in"). Only that prefix
// goes through GetFullPathNameW, which would also cut a final dot or blank
// off every name it is handed.
std::optional<std::wstring> AbsoluteForm(const std::wstring& path) {
  if (VolumeRootLength(path) > 0) return path;
  if (path.size() >= 3 && IsSeparator(path[0]) && IsSeparator(path[1])) return std::nullopt;
  const bool driveRelative = path.size() >= 2 && path[1] == L':';
  const bool rooted = !path.empty() && IsSeparator(path[0]);
  const std::wstring prefix = driveRelative ? path.substr(0, 2) : rooted ? L"\\" : L".";
  std::optional<std::wstring> base = FullPathOf(prefix);
  if (!base) return std::nullopt;
  if (base->empty() || !IsSeparator(base->back())) *base += L'\\';
  return *base + path.substr(driveRelative ? 2 : rooted ? 1 : 0);
}

// Resolves the "." and ".." names of an absolute path and nothing else: every
// other name is kept exactly as written, a final dot or blank included. Runs
// of separators count as one; a final separator stays.
std::wstring ResolvedNames(const std::wstring& full, std::size_t rootLength) {
  std::wstring root = full.substr(0, rootLength);
  for (wchar_t& c : root) c = IsSeparator(c) ? L'\\' : c;
  std::vector<std::wstring_view> names;
  const std::wstring_view rest = std::wstring_view(full).substr(rootLength);
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = start;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    const std::wstring_view name = rest.substr(start, end - start);
    if (name == L"..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != L".") {
      names.push_back(name);
    }
    start = end + 1;
  }
  std::wstring resolved = root;
  for (const std::wstring_view name : names) resolved.append(name).push_back(L'\\');
  const std::wstring_view last = rest.substr(rest.find_last_of(L"\\/") + 1);
  if (!last.empty() && !names.empty()) resolved.pop_back();
  return resolved;
}

std::wstring LongForm(std::wstring full) {
  if (StartsWith(full, L"\\\\?\\") || StartsWith(full, L"\\\\.\\")) return full;
  if (StartsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

}  // namespace

std::size_t VolumeRootLength(std::wstring_view full) {
  // The long forms: \\?\C:\, \\?\UNC\server\share\, \\?\Volume{...}\.
  if (StartsWith(full, L"\\\\?\\") || StartsWith(full, L"\\\\.\\")) {
    const std::wstring_view rest = full.substr(4);
    if (StartsWith(rest, L"UNC\\")) {
      const std::size_t root = VolumeRootLength(L"\\\\" + std::wstring(rest.substr(4)));
      return root == 0 ? 0 : root + 6;
    }
    if (rest.size() >= 3 && rest[1] == L':' && IsSeparator(rest[2])) return 7;
    const std::size_t end = rest.find_first_of(L"\\/");
    return end == std::wstring_view::npos ? full.size() : end + 5;
  }
  if (full.size() >= 3 && full[1] == L':' && IsSeparator(full[2])) return 3;
  if (full.size() < 3 || !IsSeparator(full[0]) || !IsSeparator(full[1])) return 0;
  const std::size_t server = full.find_first_of(L"\\/", 2);
  if (server == std::wstring_view::npos || server == 2) return 0;
  const std::size_t share = full.find_first_of(L"\\/", server + 1);
  if (share == server + 1) return 0;
  return share == std::wstring_view::npos ? full.size() : share + 1;
}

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

// wchar_t is the system's UTF-16 unit here: the two forms of a text are
// the same units.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::wstring WideFromUtf8(std::string_view utf8) {
  const std::u16string utf16 = fw::Utf16FromWtf8(utf8);
  return std::wstring(utf16.begin(), utf16.end());
}

std::string Utf8FromWide(std::wstring_view wide) {
  return fw::Wtf8FromUtf16(std::u16string(wide.begin(), wide.end()));
}

std::string_view WideNames::Utf8Of(std::wstring_view wide) {
  // Most names are ASCII, whose units are their bytes; the rest from the
  // first unit beyond ASCII goes through the whole conversion.
  utf8_.resize(wide.size());
  std::size_t ascii = 0;
  for (; ascii < wide.size() && wide[ascii] < 0x80; ++ascii) {
    utf8_[ascii] = static_cast<char>(wide[ascii]);
  }
  if (ascii == wide.size()) return utf8_;
  utf8_.resize(ascii);
  units_.assign(wide.begin() + static_cast<std::ptrdiff_t>(ascii), wide.end());
  fw::AppendWtf8(utf8_, units_);
  return utf8_;
}

std::optional<std::string> Utf8FromWideExactly(std::wstring_view wide) {
  if (wide.empty()) return std::string();
  const int length = static_cast<int>(wide.size());
  const int byteLength = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), length,
                                               nullptr, 0, nullptr, nullptr);
  if (byteLength == 0) return std::nullopt;
  return Utf8FromWide(wide);
}

std::optional<std::wstring> ExactFullPathOf(const std::wstring& path) {
  const std::optional<std::wstring> full = AbsoluteForm(path);
  const std::size_t rootLength = full ? VolumeRootLength(*full) : 0;
  if (rootLength > 0) return ResolvedNames(*full, rootLength);
  // A form no rule here takes apart ("\\server" alone): as the system reads it.
  return FullPathOf(path);
}

std::wstring SystemPath(const std::string& path) {
  const std::wstring wide = WideFromUtf8(path);
  if (StartsWith(wide, L"\\\\?\\") || StartsWith(wide, L"\\\\.\\")) return wide;
  const std::optional<std::wstring> full = ExactFullPathOf(wide);
  return full ? LongForm(*full) : wide;
}

}  // namespace os
