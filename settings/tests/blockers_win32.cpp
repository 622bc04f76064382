#include <windows.h>

#include <gtest/gtest.h>

#include "framework/UniqueResource.h"
#include "settings/tests/blockers.h"

namespace settings_test {
namespace {

struct HandlePolicy {
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle handle) { ::CloseHandle(handle); }
};
using UniqueHandle = fw::UniqueResource<HandlePolicy>;

// The file held open without sharing: others can neither open it (sharing
// violation) nor move anything over it (access denied).
class ExclusiveOpen : public Blocker {
 public:
  explicit ExclusiveOpen(const std::string& name)
      : file_(::CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {
    EXPECT_TRUE(file_.IsValid()) << ::GetLastError();
  }

 private:
  UniqueHandle file_;
};

}  // namespace

std::unique_ptr<Blocker> MakeUnopenable(const std::string& name) {
  return std::make_unique<ExclusiveOpen>(name);
}

std::unique_ptr<Blocker> MakeUnreplaceable(const std::string& name) {
  return std::make_unique<ExclusiveOpen>(name);
}

}  // namespace settings_test
