// The job's file system on the running system's own calls.
#include <memory>
#include <string>
#include <utility>

#include "copyjob/FileSystem.h"
#include "copyjob/LastWrite.h"

namespace copyjob {
namespace {

class SystemStagedCopy final : public StagedCopy {
 public:
  SystemStagedCopy(std::string from, std::string to) : from_(std::move(from)), to_(std::move(to)) {}

  Placed PutInPlace(Placement placement, os::ReplaceBudget& budget) override {
    if (placement == Placement::kKeepExisting && os::FileExists(to_)) return Placed::kNameTaken;
    os::ReplaceWithCopy(from_, to_, budget);
    return Placed::kPlaced;
  }

 private:
  std::string from_;
  std::string to_;
};

Standing WhatStands(const std::string& path) {
  return os::FileExists(path) ? Standing::kFile : Standing::kNothing;
}

}  // namespace

FileSystem SystemFileSystem() {
  FileSystem system;
  system.listFolder = SystemLister();
  system.lastWrite = LastWrite;
  system.whatStands = WhatStands;
  system.isSameFile = os::IsSameFile;
  system.stageCopy = [](const std::string& from, const std::string& to) {
    return std::unique_ptr<StagedCopy>(std::make_unique<SystemStagedCopy>(from, to));
  };
  system.flushFolder = os::FlushFolder;
  system.removeAbandonedTemporary = os::RemoveAbandonedTemporary;
  system.facts = guard::SystemFacts();
  return system;
}

}  // namespace copyjob
