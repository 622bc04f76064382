// Ways to make the file system refuse, for failure tests. Each lasts as long
// as the returned blocker lives. They work for root too, and under Wine.
#pragma once

#include <memory>
#include <string>

namespace testing_fs {

class Blocker {
 public:
  virtual ~Blocker() = default;
};

// The entry at path (created if missing) stays listed and counts as a file,
// with the last-write time it had, but cannot be opened for reading.
std::unique_ptr<Blocker> MakeUnopenable(const std::string& path);

// Writing files fails once a few bytes are written; nullptr where the system
// offers no way to do that to one process.
std::unique_ptr<Blocker> MakeWritesFailPartWay();

// Saving a new version of the file at path, through a temporary file that
// replaces it, fails.
std::unique_ptr<Blocker> MakeUnreplaceable(const std::string& path);

// Holds the file at path the way a running job holds its temporary file
// while it copies into it and moves it over the target.
std::unique_ptr<Blocker> HoldLikeARunningJob(const std::string& path);

}  // namespace testing_fs
