#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>

#include "framework/UniqueResource.h"
#include "settings/tests/blockers.h"

namespace settings_test {
namespace {

struct FdPolicy {
  using Handle = int;
  static constexpr Handle Invalid() { return -1; }
  static void Close(Handle fd) { ::close(fd); }
};
using UniqueFd = fw::UniqueResource<FdPolicy>;

// A socket in the file system: stat sees a non-folder entry, open() fails
// with ENXIO for everyone.
class SocketEntry : public Blocker {
 public:
  explicit SocketEntry(const std::string& name) : socket_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, name.c_str(), sizeof address.sun_path - 1);
    EXPECT_TRUE(socket_.IsValid());
    EXPECT_EQ(::bind(socket_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
        << std::strerror(errno);
  }

 private:
  UniqueFd socket_;
};

// A file size limit below any configuration file: the write of the
// temporary file fails with EFBIG, which binds root as well.
class FileSizeLimit : public Blocker {
 public:
  FileSizeLimit() {
    previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &previous_), 0);
    rlimit small = previous_;
    small.rlim_cur = 16;
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0) << std::strerror(errno);
  }
  ~FileSizeLimit() override {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    ::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  sighandler_t previousHandler_ = SIG_DFL;
};

}  // namespace

std::unique_ptr<Blocker> MakeUnopenable(const std::string& name) {
  return std::make_unique<SocketEntry>(name);
}

std::unique_ptr<Blocker> MakeUnreplaceable(const std::string&) {
  return std::make_unique<FileSizeLimit>();
}

}  // namespace settings_test
