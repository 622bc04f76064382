#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "os/tests/Blockers.h"
#include "os/unique_handles.h"

namespace testing_fs {
namespace {

using os::UniqueFd;

// A socket in the file's place, with the file's last-write time: stat sees
// a non-folder entry, while open() fails with ENXIO for everyone, root
// included.
class SocketInPlace : public Blocker {
 public:
  explicit SocketInPlace(std::string path) : socket_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    std::replace(path.begin(), path.end(), '\\', '/');
    struct stat file {};
    const bool existed = ::stat(path.c_str(), &file) == 0;
    EXPECT_TRUE(::unlink(path.c_str()) == 0 || errno == ENOENT) << std::strerror(errno);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_TRUE(socket_.IsValid());
    EXPECT_EQ(::bind(socket_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
        << std::strerror(errno);
    const timespec times[2] = {file.st_atim, file.st_mtim};
    if (existed) {
      EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << std::strerror(errno);
    }
  }

 private:
  UniqueFd socket_;
};

// A file size limit of a few bytes: writes beyond it fail with EFBIG, which
// binds root as well.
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

std::unique_ptr<Blocker> MakeUnopenable(const std::string& path) {
  return std::make_unique<SocketInPlace>(path);
}

std::unique_ptr<Blocker> MakeWritesFailPartWay() {
  return std::make_unique<FileSizeLimit>();
}

// Rename cannot be refused to root; the temporary file's write can.
std::unique_ptr<Blocker> MakeUnreplaceable(const std::string&) {
  return std::make_unique<FileSizeLimit>();
}

std::unique_ptr<Blocker> HoldLikeARunningJob(const std::string& path) {
  class Locked : public Blocker {
   public:
    explicit Locked(std::string path) {
      std::replace(path.begin(), path.end(), '\\', '/');
      fd_ = UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
      EXPECT_TRUE(fd_.IsValid()) << std::strerror(errno);
      EXPECT_EQ(::flock(fd_.Get(), LOCK_EX), 0) << std::strerror(errno);
    }

   private:
    UniqueFd fd_;
  };
  return std::make_unique<Locked>(path);
}

}  // namespace testing_fs
