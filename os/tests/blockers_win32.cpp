#include <windows.h>

#include <gtest/gtest.h>

#include "os/tests/Blockers.h"
#include "os/unique_handles.h"
#include "os/win32_wide.h"

namespace testing_fs {
namespace {

using os::UniqueFile;

// The file held open without sharing: others can neither open it (sharing
// violation) nor move anything over it (access denied), while a directory
// search still lists it.
class ExclusiveOpen : public Blocker {
 public:
  explicit ExclusiveOpen(const std::string& path)
      : file_(::CreateFileW(os::SystemPath(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {
    EXPECT_TRUE(file_.IsValid()) << "cannot hold " << path << " open: " << ::GetLastError();
  }

 private:
  UniqueFile file_;
};

}  // namespace

std::unique_ptr<Blocker> MakeUnopenable(const std::string& path) {
  return std::make_unique<ExclusiveOpen>(path);
}

std::unique_ptr<Blocker> MakeWritesFailPartWay() {
  return nullptr;
}

std::unique_ptr<Blocker> MakeUnreplaceable(const std::string& path) {
  return std::make_unique<ExclusiveOpen>(path);
}

std::unique_ptr<Blocker> HoldLikeARunningJob(const std::string& path) {
  class Held : public Blocker {
   public:
    explicit Held(const std::string& path)
        : file_(::CreateFileW(os::SystemPath(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {
      EXPECT_TRUE(file_.IsValid()) << "cannot hold " << path << ": " << ::GetLastError();
    }

   private:
    UniqueFile file_;
  };
  return std::make_unique<Held>(path);
}

}  // namespace testing_fs
