// The job run as root from cron over folders other users fill: what a user
// puts into the source folder must never lead the job outside the target
// folder, give a copy rights the user did not have, or stall the job.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "os/tests/Blockers.h"
#include "os/unique_handles.h"
#include "tests/e2e/Scene.h"

namespace {

namespace fs = std::filesystem;

using testing_fs::ReadFile;

// Made with the system's own call: std::filesystem and the test fixture
// would both take a backslash for what it is not here, a character.
void CreateNamed(const fs::path& folder, const std::string& name, std::time_t seconds) {
  const std::string path = folder.string() + "/" + name;
  os::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644));
  ASSERT_TRUE(fd) << path;
  ASSERT_EQ(::write(fd.Get(), "planted", 7), 7);
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::futimens(fd.Get(), times), 0);
}

class SharedFoldersTest : public testing::Test {
 protected:
  void SetUp() override { scene_.PutSourcesOfThreeAges(); }

  e2e::Scene scene_;
};

// Older than every source file: listed, each would push b.txt and c.txt off
// positions 1 and 2.
TEST_F(SharedFoldersTest, ANameHoldingABackslashIsNeitherListedNorAPath) {
  fs::create_directory(scene_.Out() / "sub");
  for (const char* name : {"..\\escaped.txt", "\\\\doubled.txt", "sub\\inner.txt"}) {
    CreateNamed(scene_.In(), name, 900000000);
  }
  scene_.PutConfig("allways", "<Item>1</Item><Item>2</Item>");
  const e2e::ChildOutcome run = scene_.Run();
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(scene_.TargetNames(), (std::vector<std::string>{"b.txt", "c.txt", "sub"}));
  EXPECT_FALSE(fs::exists(scene_.Root() / "escaped.txt"));
  EXPECT_FALSE(fs::exists(scene_.Out() / "doubled.txt"));
  EXPECT_FALSE(fs::exists(scene_.Out() / "sub" / "inner.txt"));
  EXPECT_EQ(ReadFile(scene_.Out() / "b.txt"), "middle");
}

TEST_F(SharedFoldersTest, OnlyRegularFilesTakePositions) {
  const std::string in = scene_.In().string();
  ASSERT_EQ(::mkfifo((in + "/pipe.txt").c_str(), 0666), 0);
  ASSERT_EQ(::symlink("/dev/zero", (in + "/zeros.txt").c_str()), 0);
  ASSERT_EQ(::symlink((in + "/pipe.txt").c_str(), (in + "/to-pipe.txt").c_str()), 0);
  ASSERT_EQ(::symlink((in + "/a.txt").c_str(), (in + "/to-a.txt").c_str()), 0);
  const timespec oldest[2] = {{900000000, 0}, {900000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (in + "/pipe.txt").c_str(), oldest, 0), 0);
  scene_.PutConfig("allways",
                   "<Item>0</Item><Item>1</Item><Item>2</Item><Item>3</Item>"
                   "<Item>4</Item><Item>5</Item>");
  const e2e::ChildOutcome run = scene_.Run();
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(scene_.TargetNames(),
            (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "to-a.txt"}));
  EXPECT_EQ(ReadFile(scene_.Out() / "a.txt"), "oldest");
}

// Another run writing into the source folder holds its temporary file.
TEST_F(SharedFoldersTest, AnotherRunsTemporaryFileTakesNoPosition) {
  e2e::WriteFileAt(scene_.In() / "~mvc99-abc-1.tmp", "half a copy", 900000000);
  const auto running = testing_fs::HoldLikeARunningJob((scene_.In() / "~mvc99-abc-1.tmp").string());
  scene_.PutConfig("allways", "<Item>0</Item>");
  const e2e::ChildOutcome run = scene_.Run();
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(scene_.TargetNames(), std::vector<std::string>{"a.txt"});
}

// The folder's append-only flag, undone before the scene goes.
class AppendOnly {
 public:
  explicit AppendOnly(const fs::path& folder)
      : folder_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (!folder_ || ::ioctl(folder_.Get(), FS_IOC_GETFLAGS, &flags_) != 0) return;
    const int appendOnly = flags_ | FS_APPEND_FL;
    set_ = ::ioctl(folder_.Get(), FS_IOC_SETFLAGS, &appendOnly) == 0;
  }
  ~AppendOnly() {
    if (set_) ::ioctl(folder_.Get(), FS_IOC_SETFLAGS, &flags_);
  }
  AppendOnly(const AppendOnly&) = delete;
  AppendOnly& operator=(const AppendOnly&) = delete;

  bool IsSet() const { return set_; }

 private:
  os::UniqueFd folder_;
  int flags_ = 0;
  bool set_ = false;
};

TEST_F(SharedFoldersTest, AnAppendOnlyTargetFolderGetsNoTemporaryFiles) {
  e2e::WriteFileAt(scene_.Out() / "b.txt", "old", 900000000);
  const AppendOnly appendOnly(scene_.Out());
  if (!appendOnly.IsSet()) {
    GTEST_SKIP() << "cannot make a folder append-only here (needs root and a file system "
                    "that keeps the flag, such as ext4): "
                 << std::strerror(errno);
  }
  scene_.PutConfig("allways", "<Item>1</Item><Item>2</Item>");
  const auto cannotCopy = [&](const std::string& name) {
    return "morvela-copy: cannot copy \"" + (scene_.In() / name).string() + "\" to \"" +
           (scene_.Out() / name).string() + "\": Operation not permitted\n";
  };
  for (int run = 1; run <= 3; ++run) {
    const e2e::ChildOutcome outcome = scene_.Run();
    EXPECT_EQ(outcome.standardError, cannotCopy("b.txt") + cannotCopy("c.txt"));
    EXPECT_EQ(outcome.exitCode, 2) << "run " << run;
    EXPECT_EQ(scene_.TargetNames(), std::vector<std::string>{"b.txt"}) << "run " << run;
  }
  EXPECT_EQ(ReadFile(scene_.Out() / "b.txt"), "old");
}

// A configuration file that is no regular file is refused before it is
// opened; start-up goes on as for any file that cannot be read.
class ConfigurationFileTest : public testing::TestWithParam<const char*> {
 protected:
  e2e::Scene scene_;
};

TEST_P(ConfigurationFileTest, OnlyARegularFileIsRead) {
  const std::string config = (scene_.Work() / "Kelvra.Config").string();
  const std::string pipe = (scene_.Root() / "pipe").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
  const std::string kind = GetParam();
  if (kind == "pipe") {
    ASSERT_EQ(::rename(pipe.c_str(), config.c_str()), 0);
  } else {
    ASSERT_EQ(::symlink(kind == "link to a pipe" ? pipe.c_str() : "/dev/zero", config.c_str()), 0);
  }
  const e2e::ChildOutcome run = scene_.Run();
  EXPECT_EQ(run.standardError, "morvela-copy: Cannot open file \"" + config +
                                   "\". Not a regular file.\nmorvela-copy: Range check error.\n");
  EXPECT_EQ(run.exitCode, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ConfigurationFileTest,
                         testing::Values("pipe", "link to a pipe", "link to a device"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           std::erase(name, ' ');
                           return name;
                         });

struct Rights {
  mode_t mode;  // with set-id and sticky bits
  uid_t owner;
  gid_t group;
};

Rights RightsOf(const fs::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return {0, 0, 0};
  return {static_cast<mode_t>(status.st_mode & 07777), status.st_uid, status.st_gid};
}

void SetRights(const fs::path& path, const Rights& rights) {
  ASSERT_EQ(::chown(path.c_str(), rights.owner, rights.group), 0) << path;
  ASSERT_EQ(::chmod(path.c_str(), rights.mode), 0) << path;
}

// A user other than the one running the tests; the account need not exist
// for a file to belong to it.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

struct RightsCase {
  const char* name;
  mode_t sourceMode;
  bool targetExists;  // mode 0640, owned by kOtherUser where needsRoot
  mode_t expectedMode;
  bool needsRoot;
};

void PrintTo(const RightsCase& c, std::ostream* out) {
  *out << c.name;
}

class RightsTest : public testing::TestWithParam<RightsCase> {
 protected:
  e2e::Scene scene_;
};

// The umask of the test run, which the job inherits; a fixed one makes the
// expected modes plain.
class UmaskFor {
 public:
  explicit UmaskFor(mode_t mask) : saved_(::umask(mask)) {}
  ~UmaskFor() { ::umask(saved_); }
  UmaskFor(const UmaskFor&) = delete;
  UmaskFor& operator=(const UmaskFor&) = delete;

 private:
  mode_t saved_;
};

TEST_P(RightsTest, ACopyNeverGainsRights) {
  const RightsCase& c = GetParam();
  if (c.needsRoot && ::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  const UmaskFor umask(027);
  e2e::WriteFileAt(scene_.In() / "a.txt", "oldest", 1000000000);
  e2e::WriteFileAt(scene_.In() / "b.txt", "new content", 1100000000);
  SetRights(scene_.In() / "b.txt", {c.sourceMode, ::geteuid(), ::getegid()});
  const Rights before{0640, c.needsRoot ? kOtherUser : ::geteuid(),
                      c.needsRoot ? kOtherGroup : ::getegid()};
  if (c.targetExists) {
    e2e::WriteFileAt(scene_.Out() / "b.txt", "old content", 900000000);
    SetRights(scene_.Out() / "b.txt", before);
  }
  scene_.PutConfig("allways", "<Item>1</Item>");
  const e2e::ChildOutcome run = scene_.Run();
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ReadFile(scene_.Out() / "b.txt"), "new content");
  const Rights after = RightsOf(scene_.Out() / "b.txt");
  EXPECT_EQ(after.mode, c.expectedMode) << std::oct << after.mode;
  // Only a replaced file of the job's own user keeps its rights: another
  // user's would stay readable to them with the new content in it.
  const bool kept = c.targetExists && before.owner == ::geteuid();
  EXPECT_EQ(after.owner, kept ? before.owner : ::geteuid());
  EXPECT_EQ(after.group, kept ? before.group : ::getegid());
  struct stat copied {};
  ASSERT_EQ(::stat((scene_.Out() / "b.txt").c_str(), &copied), 0);
  EXPECT_EQ(copied.st_mtim.tv_sec, 1100000000) << "the last-write time is carried over";
}

INSTANTIATE_TEST_SUITE_P(
    NewAndReplaced, RightsTest,
    testing::Values(
        // A new file: the source's permission bits less the umask (027).
        RightsCase{"NewFromSetUserIdSource", 04755, false, 0750, false},
        RightsCase{"NewFromSetGroupIdStickySource", 03775, false, 0750, false},
        RightsCase{"NewFromReadOnlySource", 0444, false, 0440, false},
        RightsCase{"NewFromPrivateSource", 0600, false, 0600, false},
        // A replaced file of the job's user keeps its rights, whatever the
        // source's; another user's is replaced as a new copy is made.
        RightsCase{"ReplacedBySetUserIdSource", 04755, true, 0640, false},
        RightsCase{"ReplacedFileOfAnotherUserBecomesANewCopy", 04755, true, 0750, true}),
    [](const testing::TestParamInfo<RightsCase>& info) { return std::string(info.param.name); });

}  // namespace
