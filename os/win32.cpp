// The Win32 backend of the OS seam: the wide file functions of kernel32 and
// the user's locale for texts. The core's UTF-8 becomes UTF-16 here, and
// every path the \\?\ form (win32_path.cpp), so that names in any script,
// names ending in a dot or a blank, names like devices and paths longer than
// 260 characters all reach the file they name.
#include <windows.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/AsciiCase.h"
#include "framework/Exceptions.h"
#include "framework/UniqueResource.h"
#include "os/backend.h"
#include "os/os.h"
#include "os/path.h"
#include "os/unique_handles.h"
#include "os/win32_error.h"
#include "os/win32_time.h"
#include "os/win32_wide.h"

namespace os {
namespace {

// ---- Text -------------------------------------------------------------------

// The code page of a single-byte charset; 0 for one the system has none for.
// Windows has no ISO-8859-11 page of its own; its Thai page 874 agrees with it
// on every printable character. It has none at all for ISO-8859-10, -14 and
// -16, so those cannot be decoded here.
UINT CodePageOf(std::string_view charset) {
  static constexpr struct {
    const char* name;
    UINT codePage;
  } kCodePages[] = {
      {"ISO-8859-1", 28591},  {"ISO-8859-2", 28592}, {"ISO-8859-3", 28593},  {"ISO-8859-4", 28594},
      {"ISO-8859-5", 28595},  {"ISO-8859-6", 28596}, {"ISO-8859-7", 28597},  {"ISO-8859-8", 28598},
      {"ISO-8859-9", 28599},  {"ISO-8859-11", 874},  {"ISO-8859-13", 28603}, {"ISO-8859-15", 28605},
      {"KOI8-R", 20866},      {"MACINTOSH", 10000},  {"WINDOWS-1250", 1250}, {"WINDOWS-1251", 1251},
      {"WINDOWS-1252", 1252},
  };
  for (const auto& entry : kCodePages) {
    if (fw::EqualsIgnoringAsciiCase(charset, entry.name)) return entry.codePage;
  }
  return 0;
}

// ---- Files ------------------------------------------------------------------

UniqueFile CreateNewFile(const std::string& path) {
  UniqueFile file(::CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) ThrowLastWin32Error();
  return file;
}

void WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr)) ThrowLastWin32Error();
    bytes.remove_prefix(written);
  }
}

void CloseOrThrow(UniqueFile& file) {
  if (!::CloseHandle(file.Release())) ThrowLastWin32Error();
}

std::optional<BY_HANDLE_FILE_INFORMATION> QueryFile(const std::string& path, DWORD access,
                                                    DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  UniqueFile file(::CreateFileW(SystemPath(path).c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                                flags, nullptr));
  BY_HANDLE_FILE_INFORMATION information{};
  if (!file || !::GetFileInformationByHandle(file.Get(), &information)) return std::nullopt;
  return information;
}

void MoveFileReplacing(const std::string& from, const std::string& to) {
  if (!::MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ThrowLastWin32Error();
  }
}

// What the system says to opening the file at systemPath (a link as itself)
// for deleting it, whoever else has it open: ERROR_SUCCESS when it may be
// deleted now.
DWORD ErrorOpeningForDeleting(const std::wstring& systemPath) {
  const UniqueFile opened(::CreateFileW(systemPath.c_str(), DELETE, kShareAll, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  return opened ? ERROR_SUCCESS : ::GetLastError();
}

// Whether waiting could help: another program holds the target (a virus
// scanner, the search indexer, another run). The system refuses a rename
// over a file held open with access denied, even where the holder shares
// deleting, as well as with a sharing violation. The lasting refusals fail
// at once: a folder under the name, a read-only file, and a permission that
// denies deleting it (opening it for deleting is refused too).
bool MayPassSoon(DWORD error, const std::wstring& systemTo) {
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) return true;
  if (error != ERROR_ACCESS_DENIED) return false;
  const DWORD attributes = ::GetFileAttributesW(systemTo.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
    return false;
  }
  return ErrorOpeningForDeleting(systemTo) != ERROR_ACCESS_DENIED;
}

// Single-threaded, the run sleeps between attempts while its budget lasts,
// then reports what the last attempt met.
void MoveFileReplacingPatiently(const std::string& from, const std::string& to,
                                ReplaceBudget& budget) {
  constexpr DWORD kPauses[] = {10, 20, 40, 80, 150, 250, 400, 500, 550};
  const std::wstring systemFrom = SystemPath(from);
  const std::wstring systemTo = SystemPath(to);
  for (const DWORD pause : kPauses) {
    if (::MoveFileExW(systemFrom.c_str(), systemTo.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return;
    }
    const DWORD error = ::GetLastError();
    if (budget.waitMilliseconds == 0 || !MayPassSoon(error, systemTo))
      throw fw::SystemError(Win32ErrorText(error));
    const DWORD sleep = std::min<DWORD>(pause, budget.waitMilliseconds);
    budget.waitMilliseconds -= sleep;
    ::Sleep(sleep);
  }
  MoveFileReplacing(from, to);
}

// Whether ReplaceFileW is the call for the file at path: a plain file, there
// already, that this process may delete now. Anything else (no file yet, a
// folder or a link under the name, a file another program holds) goes the
// way of a rename, which fails where it must with the system's own text;
// some emulations of ReplaceFileW leave a file of their own behind when
// they fail.
bool MayBeReplacedInPlace(const std::wstring& systemPath) {
  const DWORD attributes = ::GetFileAttributesW(systemPath.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    return false;
  }
  return ErrorOpeningForDeleting(systemPath) == ERROR_SUCCESS;
}

// ReplaceFileW gives the new file what was set on the old one: its
// permissions, owner and attributes (an administrator who let one user edit
// the settings, or nobody, keeps that). It opens the new file for writing,
// which the writer's handle would not share: a handle that asks only for the
// attributes, and shares everything, holds the file from here on instead.
// Where the replace cannot be done so (no file there yet, a file system
// without the call), the file moves over the old one as a new file.
void ReplaceKeepingSecurity(UniqueFile& held, const std::string& temporary,
                            const std::string& path) {
  const std::wstring systemTemporary = SystemPath(temporary);
  const std::wstring systemPath = SystemPath(path);
  UniqueFile keeper(::CreateFileW(systemTemporary.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!keeper) ThrowLastWin32Error();
  CloseOrThrow(held);
  held = std::move(keeper);
  if (MayBeReplacedInPlace(systemPath) &&
      ::ReplaceFileW(systemPath.c_str(), systemTemporary.c_str(), nullptr,
                     REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
    return;
  }
  MoveFileReplacing(temporary, path);
}

// A copy the job made must stay one its next run can replace: a read-only,
// hidden or system attribute taken from the source would make every later
// run refuse it as a file the user protected.
constexpr DWORD kProtectingAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

bool DropProtectingAttributes(const std::wstring& systemPath, DWORD& attributes) {
  if ((attributes & kProtectingAttributes) == 0) return true;
  attributes &= ~kProtectingAttributes;
  if (attributes == 0) attributes = FILE_ATTRIBUTE_NORMAL;
  return ::SetFileAttributesW(systemPath.c_str(), attributes) != FALSE;
}

// CopyFileW may leave what it wrote of a copy that failed (Wine does, on a
// full disk above all): that room would be missing for the next copy.
[[noreturn]] void ThrowFailedCopy(const std::string& temporary) {
  const DWORD error = ::GetLastError();
  RemoveFile(temporary);
  throw fw::SystemError(Win32ErrorText(error));
}

DWORD WithoutReadOnly(DWORD attributes) {
  attributes &= ~FILE_ATTRIBUTE_READONLY;
  return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

// Through a handle, where zero would mean "leave the attributes as they are".
bool SetAttributes(HANDLE file, DWORD attributes) {
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
  return ::SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic) != FALSE;
}

// From CopyFileW's end until the move the run holds its copy open, for
// writing and without write sharing: another run's cleanup, which opens
// leftovers without any sharing, fails on it; MoveFileExW can still move it;
// and its content can be flushed before it replaces anything. The copy loses
// the attributes that would protect it (DropProtectingAttributes) first. Empty,
// with the last error set, when the file cannot be held.
UniqueFile HoldTemporary(const std::string& path) {
  const std::wstring systemPath = SystemPath(path);
  DWORD attributes = ::GetFileAttributesW(systemPath.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return UniqueFile();
  if (!DropProtectingAttributes(systemPath, attributes)) return UniqueFile();
  return UniqueFile(::CreateFileW(systemPath.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

// CopyFileW leaves the content in the system's cache; renamed before it is on
// the disk, a power cut could leave the target with the new size and no data.
void FlushHeld(HANDLE file) {
  if (!::FlushFileBuffers(file)) ThrowLastWin32Error();
}

// A read-only or a hidden target is refused (access denied), as the system's
// own copy refuses it (README, "How the job decides": read-only and hidden
// targets on Windows), and a rename must not replace one either: the user
// protected it or hid it. Asked of the attributes, since a rename, unlike a
// copy, is not refused by the system for a hidden file, nor for a read-only
// one by an administrator or under emulation.
void RefuseProtectedFile(const std::string& target) {
  constexpr DWORD kProtected = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
  const DWORD attributes = ::GetFileAttributesW(SystemPath(target).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & kProtected) != 0 &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    throw fw::SystemError(Win32ErrorText(ERROR_ACCESS_DENIED));
  }
}

// Why folder is no folder to list: ERROR_SUCCESS when it is one.
DWORD FolderError(const std::string& folder) {
  const DWORD attributes = ::GetFileAttributesW(SystemPath(folder.empty() ? "." : folder).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ::GetLastError();
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? ERROR_SUCCESS : ERROR_DIRECTORY;
}

FolderListing Unreadable(DWORD error) {
  return {FolderSearch::kUnreadable, Win32ErrorText(error)};
}

// What a search that found no first entry came to. One that matches nothing
// fails with ERROR_FILE_NOT_FOUND (on some network file systems
// ERROR_NO_MORE_FILES); every other error means the folder could not be
// looked into (ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_BAD_NETPATH,
// ERROR_INVALID_NAME, ...). Wine gives ERROR_FILE_NOT_FOUND also for an empty
// mask after a folder that is not there, so the folder itself is asked
// whether it exists, and its error is the one to tell.
FolderListing NothingFound(const std::string& pattern, DWORD error) {
  if (error != ERROR_FILE_NOT_FOUND && error != ERROR_NO_MORE_FILES) return Unreadable(error);
  const DWORD folderError = FolderError(std::string(FolderPart(pattern)));
  if (folderError != ERROR_SUCCESS) return Unreadable(folderError);
  return {FolderSearch::kNothingMatched, {}};
}

// The search of 1.0 went through the system's reading of a path, which drops
// a final run of blanks and dots from the last name: "*.txt " searched for
// "*.txt", as it does for the system's own search today. The \\?\ form
// keeps every name exactly (the folders must keep theirs), so the mask is cut
// here. A dot in the run stays as one final dot, which matches a dot or the
// end of a name, as the system's search reads it: "*." still means the names
// without an extension.
std::string PatternAsSearched(std::string_view pattern) {
  const std::size_t maskStart = FolderPartLength(pattern);
  std::size_t end = pattern.size();
  bool dot = false;
  while (end > maskStart && (pattern[end - 1] == ' ' || pattern[end - 1] == '.')) {
    dot = dot || pattern[end - 1] == '.';
    --end;
  }
  return std::string(pattern.substr(0, end)) + (dot ? "." : "");
}

bool TakenByCleanup(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_SHARING_VIOLATION ||
         error == ERROR_ACCESS_DENIED;
}

}  // namespace

// ---- Folders and files ------------------------------------------------------

// The search at the classic level (not FindExInfoBasic): a mask still
// matches the 8.3 short names (README, "How the job decides, in detail").
// The large fetch lets the system fill a larger buffer per call, so a large
// folder takes fewer trips into the kernel.
FolderListing ListFolder(const std::string& asked,
                         const std::function<bool(const FolderEntry&)>& visit) {
  const std::string pattern = PatternAsSearched(asked);
  // "C:\in\" searched in the \\?\ form is an error of its own, not "no match".
  if (pattern.size() == FolderPartLength(pattern)) {
    const DWORD folderError = FolderError(pattern);
    if (folderError != ERROR_SUCCESS) return Unreadable(folderError);
    return {FolderSearch::kNothingMatched, {}};
  }
  WIN32_FIND_DATAW data{};
  UniqueFind search(::FindFirstFileExW(SystemPath(pattern).c_str(), FindExInfoStandard, &data,
                                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (!search) return NothingFound(pattern, ::GetLastError());
  WideNames names;
  do {
    if (!visit(FolderEntry{names.Utf8Of(data.cFileName),
                           (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                           FromFiletime(data.ftLastWriteTime)})) {
      return {FolderSearch::kStopped, {}};
    }
  } while (::FindNextFileW(search.Get(), &data));
  const DWORD error = ::GetLastError();
  if (error != ERROR_NO_MORE_FILES) return Unreadable(error);
  return {FolderSearch::kFound, {}};
}

std::optional<FileTime> OpenedFileLastWrite(const std::string& path) {
  const auto information = QueryFile(path, GENERIC_READ);
  if (!information) return std::nullopt;
  return FromFiletime(information->ftLastWriteTime);
}

std::optional<FileTime> RecordedLastWrite(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  return FromFiletime(data.ftLastWriteTime);
}

bool FileExists(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(SystemPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// A link under a target's name that leads to its source is no copy: the
// rename that makes one replaces the link.
bool IsSameFile(const std::string& a, const std::string& b) {
  const auto informationA = QueryFile(a, 0);
  const auto informationB = QueryFile(b, 0, FILE_FLAG_OPEN_REPARSE_POINT);
  return informationA && informationB &&
         informationA->dwVolumeSerialNumber == informationB->dwVolumeSerialNumber &&
         informationA->nFileIndexHigh == informationB->nFileIndexHigh &&
         informationA->nFileIndexLow == informationB->nFileIndexLow;
}

// ---- Staged copies ----------------------------------------------------------

struct StagedFile::Held {
  Held(UniqueFile file, std::string path, std::string target)
      : held(std::move(file)), temporary(std::move(path)), to(std::move(target)) {}
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() {
    if (placed) return;
    held.Reset();
    RemoveFile(temporary);
  }

  UniqueFile held;
  std::string temporary;
  std::string to;
  bool flushed = false;
  bool placed = false;
};

StagedFile::StagedFile(std::unique_ptr<Held> held) : held_(std::move(held)) {}
StagedFile::StagedFile(StagedFile&&) noexcept = default;
StagedFile& StagedFile::operator=(StagedFile&&) noexcept = default;
StagedFile::~StagedFile() = default;

StagedFile StageCopy(const std::string& from, const std::string& to) {
  RefuseProtectedFile(to);
  // CopyFileW holds the new file while it writes it; from the moment it
  // closes it until it is moved, HoldTemporary does. In between, another
  // run's cleanup may take it; then the copy is made again under a new name,
  // a few times at most, since each attempt copies the whole file.
  constexpr int kMostAttempts = 4;
  for (int attempt = 1;; ++attempt) {
    std::string temporary = std::string(FolderPart(to)) + TemporaryName();
    if (!::CopyFileW(SystemPath(from).c_str(), SystemPath(temporary).c_str(), TRUE)) {
      ThrowFailedCopy(temporary);
    }
    UniqueFile file = HoldTemporary(temporary);
    if (!file) {
      const DWORD error = ::GetLastError();
      RemoveFile(temporary);
      if (attempt < kMostAttempts && TakenByCleanup(error)) continue;
      throw fw::SystemError(Win32ErrorText(error));
    }
    auto held = std::make_unique<StagedFile::Held>(std::move(file), std::move(temporary), to);
    return StagedFile(std::move(held));
  }
}

namespace {

// False when the name is taken, as the target folder compares names.
bool MoveIfNameFree(const std::string& from, const std::string& to) {
  if (::MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(), MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  const DWORD error = ::GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return false;
  throw fw::SystemError(Win32ErrorText(error));
}

}  // namespace

void StagedFile::Flush() {
  FlushHeld(held_->held.Get());
  held_->flushed = true;
}

std::uint64_t StagedFile::Bytes() const {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(held_->held.Get(), &size)) ThrowLastWin32Error();
  return static_cast<std::uint64_t>(size.QuadPart);
}

bool StagedFile::PutInPlace(Placement placement, ReplaceBudget& budget) {
  if (!held_->flushed) Flush();
  Held& held = *held_;
  if (placement == Placement::kReplace) {
    MoveFileReplacingPatiently(held.temporary, held.to, budget);
  } else if (!MoveIfNameFree(held.temporary, held.to)) {
    return false;
  }
  held.placed = true;
  held.held.Reset();
  return true;
}

void ReplaceWithCopy(const std::string& from, const std::string& to, ReplaceBudget& budget) {
  StageCopy(from, to).PutInPlace(StagedFile::Placement::kReplace, budget);
}

// A link counts as what it leads to; a protected file as one the copy
// refuses (RefuseProtectedFile reads the same attributes).
Holding WhatHoldsName(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(SystemPath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Holding::kNothing;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Holding::kFolder;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && !QueryFile(path, 0))
    return Holding::kOther;
  if ((attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN)) != 0)
    return Holding::kProtectedFile;
  return Holding::kFile;
}

// NTFS can be told to compare the names of one folder by case; the job's
// targets are not made so, and every other file system Windows writes to
// ignores case.
NameCase HowFolderComparesNames(const std::string&) {
  return NameCase::kIgnoringCase;
}

std::string_view NameSeparators() {
  return "\\/:";
}

// MOVEFILE_WRITE_THROUGH has already waited for each rename to reach the disk;
// what is left is to report a folder that is not there, as on Linux.
void FlushFolder(const std::string& folder) {
  UniqueFile opened(::CreateFileW(SystemPath(folder.empty() ? "." : folder).c_str(),
                                  FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!opened) ThrowLastWin32Error();
}

bool RemoveAbandonedTemporary(const std::string& path) {
  // Opened without sharing, which fails while any process holds the file:
  // CopyFileW writing it, or the run that is about to move it.
  UniqueFile file(::CreateFileW(SystemPath(path).c_str(),
                                DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  BY_HANDLE_FILE_INFORMATION information{};
  if (!file || !::GetFileInformationByHandle(file.Get(), &information)) return false;
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 &&
      !SetAttributes(file.Get(), WithoutReadOnly(information.dwFileAttributes))) {
    return false;
  }
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  return ::SetFileInformationByHandle(file.Get(), FileDispositionInfo, &disposition,
                                      sizeof disposition) != FALSE;
}

// Our temporary copies carry the source's attributes, read-only included,
// and must still be removable when the replace fails.
bool RemoveFile(const std::string& path) {
  const std::wstring systemPath = SystemPath(path);
  if (::DeleteFileW(systemPath.c_str())) return true;
  const DWORD attributes = ::GetFileAttributesW(systemPath.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0) {
    return false;
  }
  return ::SetFileAttributesW(systemPath.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY) &&
         ::DeleteFileW(systemPath.c_str());
}

std::string FullPath(const std::string& path) {
  const std::optional<std::wstring> full = ExactFullPathOf(WideFromUtf8(path));
  if (!full) ThrowLastWin32Error();
  return Utf8FromWide(*full);
}

std::string ShownPath(const std::string& path) {
  return path;
}

std::string ReadWholeFile(const std::string& path) {
  UniqueFile file(::CreateFileW(SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) ThrowLastWin32Error();
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr)) ThrowLastWin32Error();
    if (got == 0) return bytes;
    bytes.append(buffer, got);
  }
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
  // A read-only (or hidden) settings file is refused, as writing into it
  // would be (README, "Departures": "Ok refuses").
  RefuseProtectedFile(path);
  const std::string temporary = std::string(FolderPart(path)) + TemporaryName();
  // Held open until moved, so that a job's cleanup never takes it.
  UniqueFile file = CreateNewFile(temporary);
  try {
    WriteAll(file.Get(), bytes);
    if (!::FlushFileBuffers(file.Get())) ThrowLastWin32Error();
    ReplaceKeepingSecurity(file, temporary, path);
  } catch (...) {
    file.Reset();
    ::DeleteFileW(SystemPath(temporary).c_str());
    throw;
  }
  CloseOrThrow(file);
}

// ---- Process ----------------------------------------------------------------

unsigned long ProcessId() {
  return ::GetCurrentProcessId();
}

// ---- Text -------------------------------------------------------------------

bool DecodeSingleByte(const std::string& charset, std::string_view bytes, std::string& utf8) {
  const UINT codePage = CodePageOf(charset);
  if (codePage == 0 || !::IsValidCodePage(codePage)) return false;
  if (bytes.empty()) {
    utf8.clear();
    return true;
  }
  const std::wstring wide = WideFromCodePage(codePage, MB_ERR_INVALID_CHARS, bytes);
  if (wide.empty()) return false;
  utf8 = Utf8FromWide(wide);
  return true;
}

std::string LowerCase(std::string_view text) {
  std::wstring lower = WideFromUtf8(text);
  if (!lower.empty()) ::CharLowerBuffW(lower.data(), static_cast<DWORD>(lower.size()));
  return Utf8FromWide(lower);
}

// The word sort of the user's locale, which orders equal times (README, "How
// the job decides, in detail").
int CompareTextIgnoreCase(std::string_view a, std::string_view b) {
  const std::wstring wideA = WideFromUtf8(a);
  const std::wstring wideB = WideFromUtf8(b);
  return ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, wideA.data(),
                          static_cast<int>(wideA.size()), wideB.data(),
                          static_cast<int>(wideB.size())) -
         CSTR_EQUAL;
}

// ---- Errors -----------------------------------------------------------------

// In the user's language, which the ANSI code page could not hold for every
// language (README, "Names in any language and long paths on Windows").
std::string Win32ErrorText(unsigned long error) {
  wchar_t text[1024];
  DWORD length =
      ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                       0, text, static_cast<DWORD>(std::size(text)), nullptr);
  while (length > 0 &&
         (text[length - 1] == L'\r' || text[length - 1] == L'\n' || text[length - 1] == L' ')) {
    --length;
  }
  if (length == 0) return "System error " + std::to_string(error) + ".";
  return Utf8FromWide(std::wstring_view(text, length));
}

void ThrowLastWin32Error() {
  throw fw::SystemError(Win32ErrorText(::GetLastError()));
}

}  // namespace os
