// The facts the guard judges, as Windows gives them: an entry's kind, where
// a link or a drive letter leads, and its holders from its owner and DACL
// (win32_security.cpp); the process's token.
#include <windows.h>
#include <winioctl.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/Exceptions.h"
#include "os/facts.h"
#include "os/unique_handles.h"
#include "os/win32_error.h"
#include "os/win32_security.h"
#include "os/win32_wide.h"

namespace os {
namespace {

// The part of the way from here on is not there, or cannot be.
bool IsNotThere(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_NOT_READY:
    case ERROR_INVALID_DRIVE:
      return true;
    default:
      return false;
  }
}

UniqueFile Open(const std::string& path, bool ofLink) {
  return UniqueFile(::CreateFileW(
      SystemPath(path).c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES, kShareAll, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | (ofLink ? FILE_FLAG_OPEN_REPARSE_POINT : 0),
      nullptr));
}

// The plain form of a path the system gives: "C:\in", "\\server\share\in".
std::wstring PlainForm(std::wstring path) {
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + path.substr(8);
  if (path.rfind(L"\\\\?\\", 0) == 0 && path.size() > 6 && path[5] == L':') return path.substr(4);
  return path;
}

std::optional<std::wstring> FinalPath(HANDLE opened) {
  std::wstring final(32768, L'\0');
  const DWORD length =
      ::GetFinalPathNameByHandleW(opened, final.data(), static_cast<DWORD>(final.size()), 0);
  if (length == 0 || length >= final.size()) return std::nullopt;
  final.resize(length);
  return PlainForm(final);
}

bool SamePath(std::wstring a, std::wstring b) {
  for (std::wstring* path : {&a, &b}) {
    if (path->size() > 3 && path->back() == L'\\') path->pop_back();
  }
  return ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// The layout of the reparse data of a symbolic link or a mount point
// (junction); only the kernel's headers name it.
struct ReparseData {
  DWORD tag;
  WORD dataLength;
  WORD reserved;
  WORD substituteOffset;
  WORD substituteLength;
  WORD printOffset;
  WORD printLength;
};

// A link's own text, for the walk to follow name by name; empty where the
// link is of another kind, or its data cannot be read.
std::optional<std::wstring> LinkText(HANDLE link) {
  std::vector<BYTE> buffer(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
  DWORD got = 0;
  if (!::DeviceIoControl(link, FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer.data(),
                         static_cast<DWORD>(buffer.size()), &got, nullptr) ||
      got < sizeof(ReparseData)) {
    return std::nullopt;
  }
  const auto* data = reinterpret_cast<const ReparseData*>(buffer.data());
  std::size_t names = sizeof(ReparseData);
  if (data->tag == IO_REPARSE_TAG_SYMLINK) {
    names += sizeof(DWORD);  // the flags
  } else if (data->tag != IO_REPARSE_TAG_MOUNT_POINT) {
    return std::nullopt;
  }
  if (names + data->substituteOffset + data->substituteLength > got) return std::nullopt;
  const auto* text =
      reinterpret_cast<const wchar_t*>(buffer.data() + names + data->substituteOffset);
  // A relative link's text is relative; any other is in the NT form
  // ("\??\C:\in"), which the walk reads as the plain one.
  return std::wstring(text, data->substituteLength / sizeof(wchar_t));
}

std::string ErrorText(DWORD error) {
  return Win32ErrorText(error);
}

// The owner and DACL of the open entry, as holders of rights on that kind.
bool ReadHolders(HANDLE opened, EntryFacts& facts) {
  constexpr SECURITY_INFORMATION kWanted = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  std::vector<BYTE> descriptor(1024);
  for (;;) {
    DWORD needed = 0;
    if (::GetKernelObjectSecurity(opened, kWanted, descriptor.data(),
                                  static_cast<DWORD>(descriptor.size()), &needed)) {
      facts.holders = HoldersOf(descriptor.data(), facts.kind);
      return true;
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_INSUFFICIENT_BUFFER || needed <= descriptor.size()) {
      facts.error = ErrorText(error);
      return false;
    }
    descriptor.resize(needed);
  }
}

// A volume mounted in a folder leads to where it stands: its descriptor,
// read through it, is the volume root's.
bool IsVolumeMount(const std::wstring& text) {
  return text.rfind(L"\\??\\Volume{", 0) == 0;
}

}  // namespace

System ThisSystem() {
  return System::kWindows;
}

EntryFacts LookAtEntry(const std::string& path) {
  EntryFacts facts;
  UniqueFile entry = Open(path, true);
  if (!entry) {
    const DWORD error = ::GetLastError();
    if (!IsNotThere(error)) facts.error = ErrorText(error);
    return facts;
  }
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!::GetFileInformationByHandleEx(entry.Get(), FileAttributeTagInfo, &tag, sizeof tag)) {
    facts.error = ErrorText(::GetLastError());
    return facts;
  }
  const bool folder = (tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  facts.kind = folder ? EntryKind::kFolder : EntryKind::kFile;
  if ((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    const std::optional<std::wstring> text = LinkText(entry.Get());
    if (text && !IsVolumeMount(*text)) {
      facts.kind = EntryKind::kLink;
      facts.linkText = Utf8FromWide(*text);
      ReadHolders(entry.Get(), facts);
      return facts;
    }
    // Anything else the system follows is read where it leads.
    entry = Open(path, false);
    if (!entry) {
      facts.error = ErrorText(::GetLastError());
      return facts;
    }
  }
  // A name whose final path is another (a drive letter for a folder or a
  // share, a mapped drive, a link Wine does not show as one) leads there.
  const std::optional<std::wstring> final = FinalPath(entry.Get());
  if (final && !SamePath(*final, WideFromUtf8(path))) {
    facts.kind = EntryKind::kLink;
    facts.linkText = Utf8FromWide(*final);
  }
  ReadHolders(entry.Get(), facts);
  return facts;
}

ProcessFacts LookAtProcess() {
  static const ProcessFacts process = TokenFacts();
  return process;
}

std::string ProgramFile() {
  std::wstring file(32768, L'\0');
  const DWORD length = ::GetModuleFileNameW(nullptr, file.data(), static_cast<DWORD>(file.size()));
  if (length == 0 || length >= file.size()) ThrowLastWin32Error();
  file.resize(length);
  return Utf8FromWide(PlainForm(file));
}

}  // namespace os
