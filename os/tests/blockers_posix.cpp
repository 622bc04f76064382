#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "os/tests/Blockers.h"
#include "os/unique_handles.h"

namespace testing_fs {
namespace {

using os::UniqueFd;

// A regular file without permission bits. Root reads it all the same unless
// its overriding capabilities are lowered: they leave this thread's effective
// set while the blocker lives and stay permitted, to be raised again after.
class UnreadableFile : public Blocker {
 public:
  explicit UnreadableFile(std::string path) : path_(std::move(path)) {
    std::replace(path_.begin(), path_.end(), '\\', '/');
    EXPECT_TRUE(UniqueFd(::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644)).IsValid())
        << std::strerror(errno);
    EXPECT_EQ(::chmod(path_.c_str(), 0), 0) << std::strerror(errno);
    EXPECT_EQ(::syscall(SYS_capget, &header_, saved_), 0) << std::strerror(errno);
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~(1U << CAP_DAC_OVERRIDE | 1U << CAP_DAC_READ_SEARCH);
    EXPECT_EQ(::syscall(SYS_capset, &header_, lowered), 0) << std::strerror(errno);
  }
  ~UnreadableFile() override {
    EXPECT_EQ(::syscall(SYS_capset, &header_, saved_), 0) << std::strerror(errno);
    ::chmod(path_.c_str(), 0644);
  }

 private:
  std::string path_;
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2] = {};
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
  return std::make_unique<UnreadableFile>(path);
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
