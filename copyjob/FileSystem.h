// Everything the job asks of the system, as one value built by whoever runs
// the job (SystemFileSystem for a real run) and passed down, so that the
// planner and the copy can be tried on an in-memory file system of either
// system's kind: one that compares names without case, holds names that are
// no valid text, or changes between the plan and the copy.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "copyjob/FilesInOrder.h"
#include "guard/Guard.h"
#include "os/listing.h"
#include "os/os.h"

namespace copyjob {

// What stands at a name, not following a link there (a link counts as what
// it leads to for kFile and kFolder; a dangling one is kOther).
enum class Standing {
  kNothing,  // the folder holds no entry of that name, by its own comparison of names
  kFile,     // a regular file
  kFolder,   // a folder, which no copy may replace
  kOther,    // anything else: a dangling link, a device, a pipe
  // A file the run refuses to replace: on Windows a read-only or hidden one,
  // which the user protected or hid.
  kProtectedFile,
};

// How a folder compares the names it holds, as far as the system can tell.
enum class NameComparison {
  kExact,         // by their bytes
  kIgnoringCase,  // without regard to letter case (Windows, vfat, an ext4 casefold folder)
  kUnknown,       // the file system decides and does not say how (a network share, FUSE)
};

// How a staged copy takes its target's name.
enum class Placement {
  kReplace,       // whatever file holds the name is replaced in one step
  kKeepExisting,  // the name must be free at that moment, as the target folder compares names
};

// What putting a staged copy in place came to.
enum class Placed {
  kPlaced,     // the target now holds the copy
  kNameTaken,  // kKeepExisting found the name taken: nothing changed
};

// A copy whose content, attributes and time are written into a temporary
// file beside its target, held by this run until it is put in place; one
// dropped before that is removed, leaving the target as it was.
class StagedCopy {
 public:
  StagedCopy() = default;
  StagedCopy(const StagedCopy&) = delete;
  StagedCopy& operator=(const StagedCopy&) = delete;
  virtual ~StagedCopy() = default;

  // Puts the copy on the disk; copies flushed together share the file
  // system's commit. Throws fw::Exception with the system's text. Called,
  // as stageCopy is, on another thread than PutInPlace where the system
  // stages concurrently.
  virtual void Flush() = 0;
  // The size of the copy's content.
  virtual std::uint64_t Bytes() const = 0;
  // Moves the copy to its target's name in one step, flushing it first
  // where Flush has not. Throws fw::Exception with the system's text when
  // that fails; the target is then as it was.
  virtual Placed PutInPlace(Placement placement, os::ReplaceBudget& budget) = 0;
};

struct FileSystem {
  FolderLister listFolder;
  // A file's last-write time, read through the opened file or else from
  // the folder's record; empty when neither gives one.
  std::function<std::optional<os::FileTime>(const std::string& path)> lastWrite;
  std::function<Standing(const std::string& path)> whatStands;
  // As os::IsSameFile: a link at `b` itself is no file.
  std::function<bool(const std::string& a, const std::string& b)> isSameFile;
  // Writes a copy of `from` beside `to`, to be flushed and put in place. Throws
  // fw::Exception with the system's text. Called from several threads at
  // once, and while the job's own thread puts earlier copies in place and
  // reads their targets' times, where stagesConcurrently says it may be.
  std::function<std::unique_ptr<StagedCopy>(const std::string& from, const std::string& to)>
      stageCopy;
  bool stagesConcurrently = false;
  // Makes the names put into a folder durable; throws fw::Exception.
  std::function<void(const std::string& folder)> flushFolder;
  // As os::RemoveAbandonedTemporary: false when held, gone or not removable.
  std::function<bool(const std::string& path)> removeAbandonedTemporary;
  std::function<NameComparison(const std::string& folder)> namesCompare;
  // The characters the system reads as the end of a name in a path it
  // opens: a listed name holding one is no single name.
  std::string separators;
  // What the guard of a privileged run judges.
  guard::Facts facts;
  // How many of the listed files the plan may look at at once, by the
  // listing's rule for a slow folder: one at a time unless set. Where it
  // lets them, lastWrite, whatStands, isSameFile and the guard's facts are
  // called from several threads at once.
  os::ListingThreads threads;
};

// The running system's own calls.
FileSystem SystemFileSystem();

}  // namespace copyjob
