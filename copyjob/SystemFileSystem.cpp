// The job's file system on the running system's own calls.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "copyjob/FileSystem.h"
#include "copyjob/LastWrite.h"
#include "os/listing.h"

namespace copyjob {
namespace {

// Owns the staged file and passes the job's calls on to it, translating only the placement and the
// answer.
class SystemStagedCopy final : public StagedCopy {
 public:
  explicit SystemStagedCopy(os::StagedFile staged) : staged_(std::move(staged)) {}

  void Flush() override { staged_.Flush(); }
  std::uint64_t Bytes() const override { return staged_.Bytes(); }

  // A false answer means that the name was already taken, which the job treats as an outcome and
  // not as an error.
  Placed PutInPlace(Placement placement, os::ReplaceBudget& budget) override {
    return staged_.PutInPlace(OsPlacement(placement), budget) ? Placed::kPlaced
                                                              : Placed::kNameTaken;
  }

 private:
  static os::StagedFile::Placement OsPlacement(Placement placement) {
    switch (placement) {
      case Placement::kReplace:
        return os::StagedFile::Placement::kReplace;
      case Placement::kKeepExisting:
        return os::StagedFile::Placement::kKeepExisting;
    }
    // Reaching this is undefined behaviour, so a new Placement needs its own case above. The same
    // holds for the two translations below.
    __builtin_unreachable();
  }

  os::StagedFile staged_;
};

Standing WhatStands(const std::string& path) {
  switch (os::WhatHoldsName(path)) {
    case os::Holding::kNothing:
      return Standing::kNothing;
    case os::Holding::kFile:
      return Standing::kFile;
    case os::Holding::kFolder:
      return Standing::kFolder;
    case os::Holding::kOther:
      return Standing::kOther;
    case os::Holding::kProtectedFile:
      return Standing::kProtectedFile;
  }
  __builtin_unreachable();
}

NameComparison NamesCompare(const std::string& folder) {
  switch (os::HowFolderComparesNames(folder)) {
    case os::NameCase::kExact:
      return NameComparison::kExact;
    case os::NameCase::kIgnoringCase:
      return NameComparison::kIgnoringCase;
    case os::NameCase::kUnknown:
      return NameComparison::kUnknown;
  }
  __builtin_unreachable();
}

}  // namespace

// Fills in each call the job makes on the system, so that the job itself names none of them and
// can be run on another FileSystem.
FileSystem SystemFileSystem() {
  FileSystem system;
  system.listFolder = SystemLister();
  system.lastWrite = LastWrite;
  system.whatStands = WhatStands;
  system.isSameFile = os::IsSameFile;
  // The result is converted to the base pointer by hand, so that the lambda returns the type the
  // job holds.
  system.stageCopy = [](const std::string& from, const std::string& to) {
    return std::unique_ptr<StagedCopy>(std::make_unique<SystemStagedCopy>(os::StageCopy(from, to)));
  };
  // Lets StageInOrder call stageCopy from several threads at once, so the lambda above must keep
  // no state of its own.
  system.stagesConcurrently = true;
  system.flushFolder = os::FlushFolder;
  system.removeAbandonedTemporary = os::RemoveAbandonedTemporary;
  system.namesCompare = NamesCompare;
  system.separators = std::string(os::NameSeparators());
  system.facts = guard::SystemFacts();
  system.threads = os::ListingThreadsHere();
  return system;
}

}  // namespace copyjob
