#include <windows.h>

#include <gtest/gtest.h>

#include "copyjob/tests/Blockers.h"
#include "framework/UniqueResource.h"

namespace copyjob_test {
namespace {

struct FilePolicy {
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle handle) { ::CloseHandle(handle); }
};
using UniqueFile = fw::UniqueResource<FilePolicy>;

// The file held open without sharing: every other open for reading fails
// with a sharing violation, while the directory search still lists it.
class ExclusiveOpen : public Blocker {
 public:
  explicit ExclusiveOpen(const std::string& path)
      : file_(::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {
    EXPECT_TRUE(file_.IsValid()) << "cannot hold " << path << " open: " << ::GetLastError();
  }

 private:
  UniqueFile file_;
};

}  // namespace

std::unique_ptr<Blocker> MakeUnreadable(const std::string& path) {
  return std::make_unique<ExclusiveOpen>(path);
}

std::unique_ptr<Blocker> MakeWritesFailPartWay() {
  return nullptr;
}

}  // namespace copyjob_test
