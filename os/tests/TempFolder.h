// The one test fixture of every suite that works on the file system, native
// and under Wine: real temporary folders, and the files in them written and
// read back byte for byte. Paths handed out are in the core's form:
// backslash separators, which the POSIX backend reads as slashes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "os/os.h"

namespace testing_fs {

// A fresh, empty folder under the system's temporary folder (its long form on
// Windows, as dialogs show it), removed with everything in it, read-only
// files too, when the object goes.
class TempFolder {
 public:
  TempFolder();
  // The same under `parent`, for a file system the system's temporary folder
  // is not on.
  explicit TempFolder(const std::filesystem::path& parent);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder, without a trailing separator.
  const std::string& Path() const { return path_; }
  // The folder, a backslash and name.
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

#ifndef _WIN32
// A tmpfs, which holds every second of a 64-bit count, where ext4 holds the
// years 1901 to 2446 alone; throws where there is none.
std::filesystem::path MemoryFileSystem();
#endif

// Makes a folder the working directory while the object lives, for code
// that resolves names against it (the configuration file's, relative folders).
class WorkingFolder {
 public:
  explicit WorkingFolder(const std::string& folder);
  ~WorkingFolder();
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

void WriteFile(const std::string& path, const std::string& bytes);
// The bytes of a file; nothing when there is no file there to read, so that
// a check tells a missing file from an empty one.
std::optional<std::string> ReadFile(const std::string& path);
void MakeFolder(const std::string& path);
// Sets the last-write time, `nanoseconds` (below a millisecond; whole
// 100-nanosecond ticks on Windows) after `time`.
void SetLastWrite(const std::string& path, os::FileTime time, unsigned nanoseconds = 0);
// A symbolic link at `link` to the file at `to`; false where the system
// said yes and made none (Wine 8, whose CreateSymbolicLinkW makes no link,
// and which shows a Unix link to a file as the file itself).
bool MakeFileLink(const std::string& to, const std::string& link);
// A run's whole budget for waiting on held targets, fresh for each copy.
os::ReplaceBudget& FreshBudget();
void SetReadOnly(const std::string& path, bool readOnly);
bool IsReadOnly(const std::string& path);
// Sets the hidden attribute on Windows; elsewhere a leading dot in the name is
// what hides a file, so there it does nothing.
void SetHidden(const std::string& path);
// The names in a folder, sorted, without "." and "..".
std::vector<std::string> NamesIn(const std::string& folder);

// The time of a UTC date and time of any year (proleptic Gregorian).
os::FileTime MakeFileTime(int year, unsigned month, unsigned day, unsigned hour = 0,
                          unsigned minute = 0, unsigned second = 0, unsigned millisecond = 0);

}  // namespace testing_fs
