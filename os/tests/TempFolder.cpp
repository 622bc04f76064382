#include "os/tests/TempFolder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#endif

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "os/backend.h"
#include "os/unique_handles.h"
#ifdef _WIN32
#include "os/win32_time.h"
#include "os/win32_wide.h"
#endif

namespace fs = std::filesystem;

namespace testing_fs {
namespace {

#ifdef _WIN32
// The core's paths are UTF-8; a plain std::string would be read in the ANSI
// code page.
fs::path Native(const std::string& path) {
  return fs::path(std::u8string(path.begin(), path.end()));
}
#else
fs::path Native(std::string path) {
  // Paths joined by TempFolder mix both separators here, such as "/tmp/x\a.txt"; without this step
  // the backslash would be part of a file name.
  std::replace(path.begin(), path.end(), '\\', '/');
  return fs::path(path);
}
#endif

#ifdef _WIN32
// The library's folder walk stops at 260 characters and its removal takes
// "a.txt." for "a.txt"; the tree goes through the backend's \\?\ form instead,
// whose RemoveFile also takes read-only files.
void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAW data{};
  os::UniqueFind search(::FindFirstFileW(os::SystemPath(folder + "\\*").c_str(), &data));
  if (search) {
    do {
      const std::string name = os::Utf8FromWide(data.cFileName);
      // Following these two entries would send the recursion back into this folder or up into its
      // parent.
      if (name == "." || name == "..") continue;
      const std::string path = folder + "\\" + name;
      if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        RemoveTree(path);
      } else {
        os::RemoveFile(path);
      }
    } while (::FindNextFileW(search.Get(), &data));
  }
  // An open search keeps the folder in use, so it must be closed before the folder can be removed.
  search.Reset();
  ::RemoveDirectoryW(os::SystemPath(folder).c_str());
}
#else
// The tests write and remove only inside their own folders, so a read-only
// file there is one they made: make it writable before removing it.
void RemoveTree(const std::string& folder) {
  const fs::path root = Native(folder);
  std::error_code ignored;
  // The walk covers subfolders too, since deleting an entry needs write permission on the folder
  // that holds it.
  for (const auto& entry : fs::recursive_directory_iterator(root, ignored)) {
    fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ignored);
  }
  fs::remove_all(root, ignored);
}
#endif

std::string Utf8Of(const fs::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

#ifdef _WIN32
// The system's temporary folder may be named in its short 8.3 form, which the
// dialog's folder picker would never hand back.
fs::path TemporaryFolder() {
  const std::wstring temp = fs::temp_directory_path().wstring();
  std::wstring longForm(32768, L'\0');
  const DWORD length =
      ::GetLongPathNameW(temp.c_str(), longForm.data(), static_cast<DWORD>(longForm.size()));
  // Zero means failure, and a value beyond the buffer is the size needed; in both cases the path
  // is kept as the system gave it.
  if (length == 0 || length >= longForm.size()) return temp;
  longForm.resize(length);
  return longForm;
}
#else
fs::path TemporaryFolder() {
  return fs::temp_directory_path();
}
#endif

}  // namespace

TempFolder::TempFolder() : TempFolder(TemporaryFolder()) {}

TempFolder::TempFolder(const fs::path& parent) {
  const fs::path folder = parent / ("morvela-test" + os::TemporaryName());
  fs::create_directory(folder);
  path_ = Utf8Of(folder);
}

#ifndef _WIN32
fs::path MemoryFileSystem() {
  const fs::path folder = "/dev/shm";
  struct statfs status {};
  if (::statfs(folder.c_str(), &status) != 0 || status.f_type != TMPFS_MAGIC) {
    throw std::runtime_error("test fixture needs a tmpfs at /dev/shm");
  }
  return folder;
}
#endif

TempFolder::~TempFolder() {
  RemoveTree(path_);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(Native(path), std::ios::binary | std::ios::trunc);
  out << bytes;
  // Flushing brings out errors still held back by buffering, and a failed open or write also shows
  // up in this one check.
  if (!out.flush()) throw std::runtime_error("test fixture cannot write " + path);
}

// The old folder is stored before the change. Declare this object after the TempFolder it enters,
// so that it goes first: Windows does not remove a process's current folder.
WorkingFolder::WorkingFolder(const std::string& folder) : previous_(fs::current_path()) {
  fs::current_path(Native(folder));
}

WorkingFolder::~WorkingFolder() {
  std::error_code ignored;
  fs::current_path(previous_, ignored);
}

std::optional<std::string> ReadFile(const std::string& path) {
  std::error_code error;
  if (!fs::is_regular_file(Native(path), error)) return std::nullopt;
  std::ifstream in(Native(path), std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

#ifdef _WIN32
// Folder by folder in the backend's \\?\ form, which keeps a final dot or
// blank and takes relative folders too: the library would make "in" of "in."
// and "in ". A drive's root is there already.
void MakeFolder(const std::string& path) {
  std::string native = path;
  std::replace(native.begin(), native.end(), '/', '\\');
  const std::size_t first = native.size() > 2 && native[1] == ':' ? 3 : 1;
  for (std::size_t end = native.find('\\', first);; end = native.find('\\', end + 1)) {
    const std::wstring folder = os::SystemPath(native.substr(0, end));
    if (!::CreateDirectoryW(folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
      throw std::runtime_error("test fixture cannot make the folder " + path);
    }
    if (end == std::string::npos || end + 1 == native.size()) return;
  }
}
#else
void MakeFolder(const std::string& path) {
  fs::create_directories(Native(path));
}
#endif

#ifdef _WIN32
void SetLastWrite(const std::string& path, os::FileTime time, unsigned nanoseconds) {
  const os::UniqueFile file(::CreateFileW(os::SystemPath(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                          nullptr));
  if (!file) throw std::runtime_error("test fixture cannot open " + path);
  const FILETIME fileTime = os::FiletimeOfTicks(
      static_cast<std::uint64_t>(time * os::kTicksPerMillisecond + nanoseconds / 100));
  if (!::SetFileTime(file.Get(), nullptr, nullptr, &fileTime))
    throw std::runtime_error("test fixture cannot set the time of " + path);
}

void SetHidden(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(os::SystemPath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      !::SetFileAttributesW(os::SystemPath(path).c_str(), attributes | FILE_ATTRIBUTE_HIDDEN)) {
    throw std::runtime_error("test fixture cannot hide " + path);
  }
}
#else
void SetHidden(const std::string&) {}

void SetLastWrite(const std::string& path, os::FileTime time, unsigned nanoseconds) {
  constexpr os::FileTime kMillisecondsFrom1601To1970 = 11'644'473'600'000;
  const os::FileTime sinceUnix = time - kMillisecondsFrom1601To1970;
  // Rounded down: a time before 1970 is a negative second and a positive
  // part of one.
  const os::FileTime seconds = sinceUnix / 1000 - (sinceUnix % 1000 < 0 ? 1 : 0);
  const os::FileTime milliseconds = sinceUnix - seconds * 1000;
  const timespec mtime{static_cast<time_t>(seconds),
                       static_cast<long>(milliseconds * 1'000'000 + nanoseconds)};
  const timespec times[2] = {mtime, mtime};
  if (::utimensat(AT_FDCWD, Native(path).c_str(), times, 0) != 0) {
    throw std::runtime_error("test fixture cannot set the time of " + path);
  }
}
#endif

#ifdef _WIN32
bool MakeFileLink(const std::string& to, const std::string& link) {
  if (!::CreateSymbolicLinkW(os::SystemPath(link).c_str(), os::SystemPath(to).c_str(), 0)) {
    throw std::runtime_error("test fixture cannot make the link " + link);
  }
  const DWORD attributes = ::GetFileAttributesW(os::SystemPath(link).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}
#else
bool MakeFileLink(const std::string& to, const std::string& link) {
  fs::create_symlink(Native(to), Native(link));
  return true;
}
#endif

os::ReplaceBudget& FreshBudget() {
  // As long as a run's: the blockers the tests release let go well within it.
  static os::ReplaceBudget budget(0);
  budget = os::ReplaceBudget(2000);
  return budget;
}

// Making a file writable again adds write permission for owner, group and others, whatever it had
// before.
void SetReadOnly(const std::string& path, bool readOnly) {
  fs::permissions(Native(path),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  readOnly ? fs::perm_options::remove : fs::perm_options::add);
}

bool IsReadOnly(const std::string& path) {
  return (fs::status(Native(path)).permissions() & fs::perms::owner_write) == fs::perms::none;
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Native(folder))) {
    names.push_back(Utf8Of(entry.path().filename()));
  }
  // Directory iteration has no promised order; sorting lets tests compare against a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

os::FileTime MakeFileTime(int year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                          unsigned second, unsigned millisecond) {
  // Days since 1 January 1601 by counting whole years and months, 400 years
  // (146097 days) at a time far from it.
  const auto isLeap = [](long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
  long long days = 0;
  long long y = 1601;
  for (; year - y >= 400; y += 400) days += 146'097;
  for (; y - year >= 400; y -= 400) days -= 146'097;
  for (; y < year; ++y) days += isLeap(y) ? 366 : 365;
  for (; y > year; --y) days -= isLeap(y - 1) ? 366 : 365;
  constexpr unsigned kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (unsigned m = 1; m < month; ++m) days += kMonthDays[m - 1] + (m == 2 && isLeap(year));
  days += day - 1;
  const long long seconds = ((days * 24 + hour) * 60 + minute) * 60 + second;
  return seconds * 1000 + millisecond;
}

}  // namespace testing_fs
