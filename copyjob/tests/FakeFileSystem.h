// A file system in memory for the job's tests: folders of either system's
// kind, comparing names with or without case, holding names that are no
// valid text, and changed by the test between the plan and the copy.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "copyjob/FileSystem.h"
#include "os/listing.h"
#include "os/os.h"

namespace fake {

// How the system behind a folder reads names and paths.
struct Semantics {
  const char* name;
  bool ignoresCase;              // what the folder does
  copyjob::NameComparison told;  // what it tells the job of that
  std::string separators;        // what ends a name in a path
  os::System system;             // whose paths the guard judges
};

inline const Semantics kWindows{"Windows", true, copyjob::NameComparison::kIgnoringCase,
                                "\\/:", os::System::kWindows};
inline const Semantics kLinux{"Linux", false, copyjob::NameComparison::kExact, "/\\",
                              os::System::kPosix};
// A Windows share mounted on Linux: names meet without case, and the
// client does not say so.
inline const Semantics kLinuxShare{"LinuxShare", true, copyjob::NameComparison::kUnknown, "/\\",
                                   os::System::kPosix};
inline const Semantics kLinuxVfat{"LinuxVfat", true, copyjob::NameComparison::kIgnoringCase, "/\\",
                                  os::System::kPosix};

class FakeFileSystem {
 public:
  explicit FakeFileSystem(Semantics semantics);

  // Paths in the core's form ("C:\in\a.txt", "/in/a.txt"); a folder named
  // on the way is made.
  void PutFile(const std::string& path, const std::string& content, os::FileTime time);
  void PutFolder(const std::string& path);
  // A dangling link: no file, no folder.
  void PutOther(const std::string& path);
  // A read-only or hidden file, which a copy refuses to replace.
  void PutProtectedFile(const std::string& path, const std::string& content, os::FileTime time);
  // One more entry under a name the folder holds, as a system whose
  // conversion of names folds two into one lists them.
  void PutListedTwice(const std::string& path, const std::string& content, os::FileTime time);
  // An entry whose name the system would read as more than a name (it
  // holds a separator, or is "..").
  void PutNamed(const std::string& folder, const std::string& name, const std::string& content,
                os::FileTime time);
  void Remove(const std::string& path);
  // The folder tells names apart by their bytes, whatever the system does
  // elsewhere.
  void CompareByBytesIn(const std::string& folder);

  // The file's content; empty for anything else.
  std::optional<std::string> Content(const std::string& path) const;
  // The exact names of a folder's entries, in byte order.
  std::vector<std::string> NamesIn(const std::string& folder) const;

  // Called as each copy is staged, before its source is read: what other
  // programs do between the plan and the copy.
  std::function<void(const std::string& from, const std::string& to)> beforeCopy;
  // Every file the job read or wrote, as the system resolved its path.
  std::vector<std::string> touched;
  // Files owned by another account, which a privileged run refuses.
  std::set<std::string> othersFiles;
  // The process holds root's or an administrator's rights.
  bool privileged = false;

  // The job's view of this file system; it must not outlive it.
  copyjob::FileSystem System();

 private:
  enum class Kind { kFile, kFolder, kOther };
  struct Entry {
    std::string name;
    Kind kind = Kind::kFile;
    std::string content;
    os::FileTime time = 0;
    bool protectedFile = false;
  };
  struct Resolved {
    std::string folder;  // the key of the folder, as the system compares it
    std::string name;
    std::string whole;  // the path as the system resolved it
  };
  class Staged;

  Resolved Resolve(const std::string& path) const;
  std::string Key(const std::string& name) const;
  bool SameName(const std::string& folder, const std::string& a, const std::string& b) const;
  Entry* Find(const Resolved& at);
  const Entry* Find(const Resolved& at) const;
  Entry& Put(const std::string& path, Kind kind);
  os::FolderListing List(const std::string& pattern,
                         const std::function<os::EntryVisit()>& makeVisit);
  std::unique_ptr<copyjob::StagedCopy> Stage(const std::string& from, const std::string& to);
  copyjob::Placed Place(const std::string& to, const Entry& copy, copyjob::Placement placement);
  guard::Facts Facts();

  Semantics semantics_;
  std::map<std::string, std::vector<Entry>> folders_;
  std::set<std::string> byBytes_;  // folder keys
};

// `system` with its plan judging the listed files at once, as where looks
// at them prove as slow as a remote folder's; each look at a target's name
// takes a microsecond at least, so that the first ones prove slow.
copyjob::FileSystem JudgingAtOnce(copyjob::FileSystem system, std::size_t inFlight = 8);

}  // namespace fake
