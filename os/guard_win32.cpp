// The Windows side of what keeps a job run with administrator or SYSTEM
// rights from being steered by other users: the walk down to each file and
// folder the job reads or writes, judged by their security descriptors
// (win32_security.cpp).
#include <windows.h>

#include <string>
#include <vector>

#include "framework/Exceptions.h"
#include "os/backend.h"
#include "os/os.h"
#include "os/unique_handles.h"
#include "os/win32_error.h"
#include "os/win32_security.h"
#include "os/win32_wide.h"

namespace os {
namespace {

// A chain of links longer than this is refused rather than followed.
constexpr int kMostLinks = 8;

constexpr DWORD kRootRights = FILE_DELETE_CHILD | WRITE_DAC | WRITE_OWNER;

std::string Shown(const std::wstring& path) {
  return Utf8FromWide(path);
}

std::string Quoted(const std::wstring& path) {
  return "\"" + Shown(path) + "\"";
}

enum class Kind { kFolder, kFile, kLink };

std::string Named(Kind kind, const std::wstring& path, const std::string& named) {
  static constexpr const char* kKinds[] = {"the folder ", "the file ", "the link "};
  std::string text = kKinds[static_cast<int>(kind)] + Quoted(path);
  std::string_view end = named;
  if (end.size() > 3 && end.back() == '\\') end.remove_suffix(1);
  if (Shown(path) != end) text += " (on the way to \"" + std::string(end) + "\")";
  return text;
}

const std::string kRefused =
    "Run with administrator or SYSTEM rights, the job refuses to read or write anything: ";

[[noreturn]] void RefuseUnreadable(Kind kind, const std::wstring& path, const std::string& named,
                                   DWORD error) {
  throw fw::Refusal(kRefused + "it cannot tell who may change " + Named(kind, path, named) + ": " +
                    Win32ErrorText(error));
}

// The icacls line that takes the right away, for an administrator's prompt.
std::string Fix(const OtherControl& control, const std::wstring& path, Kind kind) {
  const std::string at = "icacls " + Quoted(path);
  if (control.owns) return at + " /setowner *S-1-5-32-544";
  if (control.noDacl) {
    const char* inherit = kind == Kind::kFile ? "" : "(OI)(CI)";
    return at + " /inheritance:r /grant:r *S-1-5-18:" + inherit + "F *S-1-5-32-544:" + inherit +
           "F";
  }
  const std::string remove = at + " /remove:g *" + Shown(control.sid);
  if (control.inherited) return at + " /inheritance:d, then " + remove;
  return remove;
}

// A user's own account (S-1-5-21-...) can run the task; a group cannot.
bool IsOneAccount(const OtherControl& control) {
  return control.owns || control.sid.rfind(L"S-1-5-21-", 0) == 0;
}

[[noreturn]] void RefuseControl(const OtherControl& control, Kind kind, const std::wstring& path,
                                const std::string& named) {
  const std::string account = AccountName(control.sid);
  std::string why;
  if (control.owns) {
    why = " is owned by " + account + ", who may change its permissions at will";
  } else if (control.noDacl) {
    why = " has no permissions set (a null DACL): everyone may do anything with it";
  } else {
    why = " lets " + account + " " + RightsText(control.rights, kind != Kind::kFile);
  }
  const std::string fix = "take the right away, in a command prompt started as administrator: " +
                          Fix(control, path, kind);
  // The command line comes last, with nothing after it to copy by mistake.
  throw fw::Refusal(kRefused + Named(kind, path, named) + why + ". " +
                    (IsOneAccount(control) ? "Run the task as that account instead, or " + fix
                                           : "To run the task, " + fix));
}

// The descriptor of what path names; of the link itself where ofLink is set.
std::vector<BYTE> ReadDescriptor(const std::wstring& path, bool ofLink, DWORD& error) {
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const UniqueFile opened(::CreateFileW(
      SystemPath(Shown(path)).c_str(), READ_CONTROL, kShareAll, nullptr, OPEN_EXISTING,
      FILE_FLAG_BACKUP_SEMANTICS | (ofLink ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr));
  if (!opened) {
    error = ::GetLastError();
    return {};
  }
  constexpr SECURITY_INFORMATION kWanted = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  std::vector<BYTE> descriptor(1024);
  for (;;) {
    DWORD needed = 0;
    if (::GetKernelObjectSecurity(opened.Get(), kWanted, descriptor.data(),
                                  static_cast<DWORD>(descriptor.size()), &needed)) {
      return descriptor;
    }
    error = ::GetLastError();
    if (error != ERROR_INSUFFICIENT_BUFFER || needed <= descriptor.size()) return {};
    descriptor.resize(needed);
  }
}

// Where a link leads, as a full path without the \\?\ prefix.
std::optional<std::wstring> FinalPath(const std::wstring& path, DWORD& error) {
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const UniqueFile opened(::CreateFileW(SystemPath(Shown(path)).c_str(), FILE_READ_ATTRIBUTES,
                                        kShareAll, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!opened) {
    error = ::GetLastError();
    return std::nullopt;
  }
  std::wstring final(32768, L'\0');
  const DWORD length = ::GetFinalPathNameByHandleW(
      opened.Get(), final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
  if (length == 0 || length >= final.size()) {
    error = length == 0 ? ::GetLastError() : ERROR_FILENAME_EXCED_RANGE;
    return std::nullopt;
  }
  final.resize(length);
  if (final.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + final.substr(8);
  if (final.rfind(L"\\\\?\\", 0) == 0) return final.substr(4);
  return final;
}

// The part of the way from here on is not there, or cannot be: the job finds
// nothing to read there, and whatever would create it is judged instead.
bool IsNotThere(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_NOT_READY:
    case ERROR_INVALID_DRIVE:
      return true;
    default:
      return false;
  }
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

class Walk {
 public:
  explicit Walk(std::string named) : named_(std::move(named)), trusted_(TrustedAccounts()) {}

  // Judges every folder from the volume's root down to `path`, and `path`
  // itself for `rights`. A part of the way that does not exist yet is judged
  // by the last folder that does, where adding counts.
  void Judge(const std::wstring& path, DWORD rights, Kind kind, int links = 0) {
    const std::vector<std::wstring> way = Prefixes(path);
    std::vector<DWORD> attributes;
    for (const std::wstring& prefix : way) {
      const DWORD found = ::GetFileAttributesW(SystemPath(Shown(prefix)).c_str());
      if (found == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (IsNotThere(error)) break;
        RefuseUnreadable(Kind::kFolder, prefix, named_, error);
      }
      attributes.push_back(found);
    }
    // Not even the volume is there (a share offline): nothing of it can be
    // read or written either, and the job says so as it always has.
    if (attributes.empty()) return;
    const bool whole = attributes.size() == way.size();
    for (std::size_t i = 0; i < attributes.size(); ++i) {
      const bool last = i + 1 == attributes.size();
      const DWORD counted = last     ? (whole ? rights : kFolderRights)
                            : i == 0 ? kRootRights
                                     : kWayRights;
      const Kind counting = last && whole ? kind : Kind::kFolder;
      if (i > 0 && (attributes[i] & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        JudgeLink(way[i], counted, counting, links);
      } else {
        JudgeOne(way[i], counted, counting, false);
      }
    }
  }

  // The link itself, which whoever may change it points anywhere, and the
  // way to where it leads.
  void JudgeLink(const std::wstring& link, DWORD rights, Kind kind, int links) {
    JudgeOne(link, kLinkRights, Kind::kLink, true);
    DWORD error = ERROR_SUCCESS;
    const std::optional<std::wstring> final = FinalPath(link, error);
    if (!final) RefuseUnreadable(Kind::kLink, link, named_, error);
    // A mount point leads to where it stands; its own descriptor, read
    // through it, is that of the volume's root.
    if (SamePath(*final, link)) {
      JudgeOne(link, rights, kind, false);
      return;
    }
    if (links >= kMostLinks)
      RefuseUnreadable(Kind::kLink, link, named_, ERROR_CANT_RESOLVE_FILENAME);
    Judge(*final, rights, kind, links + 1);
  }

 private:
  void JudgeOne(const std::wstring& path, DWORD rights, Kind kind, bool ofLink) {
    DWORD error = ERROR_SUCCESS;
    std::vector<BYTE> descriptor = ReadDescriptor(path, ofLink, error);
    if (descriptor.empty()) RefuseUnreadable(kind, path, named_, error);
    const std::optional<OtherControl> control =
        JudgeDescriptor(descriptor.data(), trusted_, rights);
    if (control) RefuseControl(*control, kind, path, named_);
  }

  // "C:\", "C:\a", "C:\a\b" for "C:\a\b\".
  std::vector<std::wstring> Prefixes(const std::wstring& path) const {
    const std::optional<std::wstring> full = ExactFullPathOf(path);
    const std::size_t rootLength = full ? VolumeRootLength(*full) : 0;
    if (rootLength == 0) RefuseUnreadable(Kind::kFolder, path, named_, ERROR_BAD_PATHNAME);
    std::vector<std::wstring> way = {full->substr(0, rootLength)};
    for (std::size_t at = rootLength; at < full->size();) {
      std::size_t end = full->find(L'\\', at);
      if (end == std::wstring::npos) end = full->size();
      if (end > at) way.push_back(full->substr(0, end));
      at = end + 1;
    }
    return way;
  }

  std::string named_;
  std::vector<std::wstring> trusted_;
};

std::wstring FullFolder(const std::string& folder) {
  const std::optional<std::wstring> full = ExactFullPathOf(WideFromUtf8(folder));
  return full ? *full : WideFromUtf8(folder);
}

void JudgeWay(const std::string& path, DWORD rights, Kind kind) {
  const std::wstring full = FullFolder(path);
  Walk(Shown(full)).Judge(full, rights, kind);
}

std::wstring ProgramFolder() {
  std::wstring file(32768, L'\0');
  const DWORD length = ::GetModuleFileNameW(nullptr, file.data(), static_cast<DWORD>(file.size()));
  if (length == 0 || length >= file.size()) ThrowLastWin32Error();
  file.resize(length);
  if (file.rfind(L"\\\\?\\", 0) == 0) file.erase(0, 4);
  return file.substr(0, file.find_last_of(L'\\') + 1);
}

}  // namespace

void RefuseSettingsOthersControl(const std::string& settingsFile) {
  if (!RunsPrivileged()) return;
  // Whoever may put a file beside the program has it run with the job's
  // rights: a DLL the system looks for there, or the program itself.
  JudgeWay(Shown(ProgramFolder()), kFolderRights, Kind::kFolder);
  JudgeWay("", kFolderRights, Kind::kFolder);
  JudgeWay(settingsFile, kFileRights, Kind::kFile);
}

void RefuseFoldersOthersControl(const std::vector<std::string>& folders) {
  if (!RunsPrivileged()) return;
  for (const std::string& folder : folders) JudgeWay(folder, kFolderRights, Kind::kFolder);
}

void RefuseListedLinkOthersControl(const std::string& path) {
  if (!RunsPrivileged()) return;
  const std::wstring full = FullFolder(path);
  const DWORD attributes = ::GetFileAttributesW(SystemPath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  Walk walk(Shown(full));
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    walk.JudgeLink(full, kFileRights, Kind::kFile, 0);
    return;
  }
  // A link the system does not show as one (Wine's view of a Unix link to a
  // file) still leads elsewhere: the way to where it leads is judged.
  DWORD error = ERROR_SUCCESS;
  const std::optional<std::wstring> final = FinalPath(full, error);
  if (final && !SamePath(*final, full)) {
    walk.Judge(*final, kFileRights, Kind::kFile, 1);
  }
}

}  // namespace os
