// Ways to make the file system refuse, for the failure tests of the job.
#pragma once

#include <memory>
#include <string>

namespace copyjob_test {

class Blocker {
 public:
  virtual ~Blocker() = default;
};

// While the blocker lives, the file at path stays listed but cannot be opened
// for reading. The file's last-write time may change.
std::unique_ptr<Blocker> MakeUnreadable(const std::string& path);

// While the blocker lives, writing files fails once a few bytes are written;
// nullptr where the system offers no way to do that to one process.
std::unique_ptr<Blocker> MakeWritesFailPartWay();

}  // namespace copyjob_test
