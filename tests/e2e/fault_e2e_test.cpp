// Faults around the real program on Linux: a full disk while replacing a
// target, targets that cannot be written, two runs over the same folders at
// once, and saving the configuration on a full disk. Full and read-only
// disks are small tmpfs mounts, so these cases need root.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/Exceptions.h"
#include "os/unique_handles.h"
#include "settings/Settings.h"
#include "tests/e2e/Scene.h"

namespace {

namespace fs = std::filesystem;

using os::UniqueFd;
using testing_fs::ReadFile;

std::time_t LastWrite(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_mtim.tv_sec : -1;
}

// Names of temporary files a run leaves in folder.
std::vector<std::string> Leftovers(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("~mvc")) names.push_back(name);
  }
  return names;
}

// A patterned text, so that a mixture or a cut shows as a difference.
std::string Content(char seed, std::size_t size) {
  std::string text(size, ' ');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + (seed + i / 7) % 26);
  return text;
}

// Holds the job the first time it opens or reads one file or folder (a
// fanotify permission event), until Allow() or the gate's end. Declare the job before
// the gate, so that on any way out the gate opens first and the job is
// reaped after.
class FileGate {
 public:
  // Empty when watching; otherwise the reason it cannot, for a skip.
  std::string Watch(const fs::path& file, std::uint64_t event) {
    if (::geteuid() != 0) return "needs root for fanotify permission events";
    watch_ = UniqueFd(::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY));
    if (!watch_) return std::string("fanotify: ") + std::strerror(errno);
    // A folder's own opening is told only when asked for.
    if (fs::is_directory(file)) event |= FAN_ONDIR;
    if (::fanotify_mark(watch_.Get(), FAN_MARK_ADD, event, AT_FDCWD, file.c_str()) != 0) {
      return std::string("fanotify_mark: ") + std::strerror(errno);
    }
    file_ = file;
    event_ = event;
    return {};
  }

  // True once the job is held at the file; false after `milliseconds`.
  bool WaitForTheJob(int milliseconds = 30000) {
    pollfd ready{watch_.Get(), POLLIN, 0};
    if (::poll(&ready, 1, milliseconds) != 1) return false;
    fanotify_event_metadata event{};
    if (::read(watch_.Get(), &event, sizeof event) < static_cast<ssize_t>(sizeof event)) {
      return false;
    }
    held_ = UniqueFd(event.fd);
    return true;
  }

  // Lets the held access go on, and every later one.
  void Allow() { Answer(FAN_ALLOW); }
  // Refuses the held access, as a security module would; later ones go on.
  void Deny() { Answer(FAN_DENY); }
  // Refuses the held access and goes on watching for the next.
  void DenyThisOne() {
    const fanotify_response answer{held_.Get(), FAN_DENY};
    ASSERT_EQ(::write(watch_.Get(), &answer, sizeof answer), static_cast<ssize_t>(sizeof answer));
  }

 private:
  void Answer(std::uint32_t response) {
    ::fanotify_mark(watch_.Get(), FAN_MARK_REMOVE, event_, AT_FDCWD, file_.c_str());
    const fanotify_response answer{held_.Get(), response};
    ASSERT_EQ(::write(watch_.Get(), &answer, sizeof answer), static_cast<ssize_t>(sizeof answer));
  }

  UniqueFd watch_;
  UniqueFd held_;
  fs::path file_;
  std::uint64_t event_ = 0;
};

// A scene for one case; mounts made in it are undone before it goes.
class FaultTest : public testing::Test {
 protected:
  void TearDown() override {
    for (auto mount = mounts_.rbegin(); mount != mounts_.rend(); ++mount)
      EXPECT_EQ(::umount2(mount->c_str(), MNT_DETACH), 0) << *mount << ": " << errno;
  }

  // A tmpfs of the given size over folder; false, with the reason kept for a
  // visible skip, without root or the right to mount.
  bool MountSmallDisk(const fs::path& folder, const std::string& size) {
    if (::geteuid() != 0) {
      mountRefused_ = "not root, uid " + std::to_string(::geteuid());
      return false;
    }
    const std::string options = "size=" + size + ",mode=0755";
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      mountRefused_ = std::strerror(errno);
      return false;
    }
    mounts_.push_back(folder);
    return true;
  }

  static void MakeReadOnly(const fs::path& folder) {
    ASSERT_EQ(::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << errno;
  }

  // Runs the job, holds it at its first open of `file` while `meanwhile`
  // changes the folders, and lets it go on to its end. Empty when the job
  // never opened the file, or when it cannot be held: then the reason is in
  // gateRefused_, for a visible skip.
  std::optional<e2e::ChildOutcome> RunHeldAtOpen(const fs::path& file,
                                                 const std::function<void()>& meanwhile) {
    std::optional<e2e::ChildProgram> job;
    FileGate gate;
    gateRefused_ = gate.Watch(file, FAN_OPEN_PERM);
    if (!gateRefused_.empty()) return std::nullopt;
    job.emplace(scene_.Work(), scene_.Root() / "stderr.txt");
    if (!gate.WaitForTheJob()) return std::nullopt;
    meanwhile();
    gate.Allow();
    return job->Wait();
  }

  // The report's line for a copy of `name` from In() into Out() that failed.
  std::string CannotCopy(const std::string& name, const std::string& reason) const {
    return "morvela-copy: cannot copy \"" + (scene_.In() / name).string() + "\" to \"" +
           (scene_.Out() / name).string() + "\": " + reason + "\n";
  }

  e2e::Scene scene_;
  std::vector<fs::path> mounts_;
  std::string mountRefused_;
  std::string gateRefused_;
};

#define SKIP_WITHOUT_SMALL_DISK(folder, size) \
  if (!MountSmallDisk(folder, size))          \
  GTEST_SKIP() << "needs root to mount a " size " tmpfs: " << mountRefused_

class FullDiskTest : public FaultTest, public testing::WithParamInterface<const char*> {};

TEST_P(FullDiskTest, KeepsTheOldTargetAndCopiesTheOthers) {
  SKIP_WITHOUT_SMALL_DISK(scene_.Out(), "1m");
  e2e::WriteFileAt(scene_.In() / "a.txt", "oldest", 1000000000);
  e2e::WriteFileAt(scene_.In() / "b.txt", Content('b', 3 << 20), 1100000000);  // fills the disk
  e2e::WriteFileAt(scene_.In() / "c.txt", "newest", 1200000000);
  e2e::WriteFileAt(scene_.Out() / "b.txt", "old target", 1050000000);
  scene_.PutConfig(GetParam(), "<Item>1</Item><Item>2</Item>");

  const e2e::ChildOutcome run = scene_.Run();
  EXPECT_EQ(run.standardError, CannotCopy("b.txt", "No space left on device"));
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(ReadFile(scene_.Out() / "b.txt"), "old target");
  EXPECT_EQ(LastWrite(scene_.Out() / "b.txt"), 1050000000);
  EXPECT_EQ(ReadFile(scene_.Out() / "c.txt"), "newest");
  EXPECT_EQ(LastWrite(scene_.Out() / "c.txt"), 1200000000);
  EXPECT_EQ(Leftovers(scene_.Out()), std::vector<std::string>{});
}

std::string ModeName(const testing::TestParamInfo<const char*>& info) {
  return info.param;
}

INSTANTIATE_TEST_SUITE_P(ReplacingModes, FullDiskTest, testing::Values("allways", "ifnewest"),
                         ModeName);

TEST_F(FaultTest, ReadOnlyTargetFolderKeepsItsFilesAndGivesExitCode2) {
  SKIP_WITHOUT_SMALL_DISK(scene_.Out(), "1m");
  e2e::WriteFileAt(scene_.In() / "a.txt", "oldest", 1000000000);
  e2e::WriteFileAt(scene_.In() / "b.txt", "middle", 1100000000);
  e2e::WriteFileAt(scene_.Out() / "a.txt", "old target", 900000000);
  MakeReadOnly(scene_.Out());
  scene_.PutConfig("allways", "<Item>0</Item><Item>1</Item>");

  const e2e::ChildOutcome run = scene_.Run();
  EXPECT_EQ(run.standardError, CannotCopy("a.txt", "Read-only file system") +
                                   CannotCopy("b.txt", "Read-only file system"));
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(ReadFile(scene_.Out() / "a.txt"), "old target");
  EXPECT_FALSE(fs::exists(scene_.Out() / "b.txt"));
}

// A read-only file in a writable folder is replaced like any other: the copy
// arrives whole through a rename in the folder, which the file's own
// permission bits do not govern.
TEST_F(FaultTest, ReadOnlyTargetFileIsReplacedWhole) {
  e2e::WriteFileAt(scene_.In() / "a.txt", "oldest", 1000000000);
  e2e::WriteFileAt(scene_.Out() / "a.txt", "old target", 900000000);
  fs::permissions(scene_.Out() / "a.txt", fs::perms::owner_read | fs::perms::group_read);
  scene_.PutConfig("allways", "<Item>0</Item>");

  const e2e::ChildOutcome run = scene_.Run();
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ReadFile(scene_.Out() / "a.txt"), "oldest");
  EXPECT_EQ(LastWrite(scene_.Out() / "a.txt"), 1000000000);
  EXPECT_EQ(Leftovers(scene_.Out()), std::vector<std::string>{});
}

class DirectoryTargetTest : public FaultTest, public testing::WithParamInterface<const char*> {};

TEST_P(DirectoryTargetTest, StaysAndTheOtherFileIsCopied) {
  e2e::WriteFileAt(scene_.In() / "a.txt", "oldest", 1000000000);
  e2e::WriteFileAt(scene_.In() / "b.txt", "middle", 1100000000);
  fs::create_directory(scene_.Out() / "a.txt");
  e2e::WriteFileAt(scene_.Out() / "a.txt" / "inside", "kept", 900000000);
  scene_.PutConfig(GetParam(), "<Item>0</Item><Item>1</Item>");

  const e2e::ChildOutcome run = scene_.Run();
  EXPECT_EQ(run.standardError, CannotCopy("a.txt", "a folder stands under the target's name"));
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(ReadFile(scene_.Out() / "a.txt" / "inside"), "kept");
  EXPECT_EQ(ReadFile(scene_.Out() / "b.txt"), "middle");
  EXPECT_EQ(Leftovers(scene_.Out()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EveryMode, DirectoryTargetTest,
                         testing::Values("no", "allways", "ifnewest"), ModeName);

// The file's immutable flag, undone before the scene goes.
class Immutable {
 public:
  explicit Immutable(const fs::path& file) : file_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (!file_ || ::ioctl(file_.Get(), FS_IOC_GETFLAGS, &flags_) != 0) return;
    const int immutable = flags_ | FS_IMMUTABLE_FL;
    set_ = ::ioctl(file_.Get(), FS_IOC_SETFLAGS, &immutable) == 0;
  }
  ~Immutable() {
    if (set_) ::ioctl(file_.Get(), FS_IOC_SETFLAGS, &flags_);
  }
  Immutable(const Immutable&) = delete;
  Immutable& operator=(const Immutable&) = delete;

  bool IsSet() const { return set_; }

 private:
  UniqueFd file_;
  int flags_ = 0;
  bool set_ = false;
};

TEST_F(FaultTest, ImmutableTargetStaysAndTheOtherFileIsCopied) {
  e2e::WriteFileAt(scene_.In() / "a.txt", "oldest", 1000000000);
  e2e::WriteFileAt(scene_.In() / "b.txt", "middle", 1100000000);
  e2e::WriteFileAt(scene_.Out() / "a.txt", "old target", 900000000);
  const Immutable immutable(scene_.Out() / "a.txt");
  if (!immutable.IsSet()) {
    GTEST_SKIP() << "cannot make a file immutable here (needs root and a file system that "
                    "keeps the flag): "
                 << std::strerror(errno);
  }
  scene_.PutConfig("allways", "<Item>0</Item><Item>1</Item>");

  const e2e::ChildOutcome run = scene_.Run();
  EXPECT_EQ(run.standardError, CannotCopy("a.txt", "Operation not permitted"));
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(ReadFile(scene_.Out() / "a.txt"), "old target");
  EXPECT_EQ(ReadFile(scene_.Out() / "b.txt"), "middle");
  EXPECT_EQ(Leftovers(scene_.Out()), std::vector<std::string>{});
}

// A source the job may not read: without root its permission bits say so;
// root passes over them, so a fanotify permission event refuses the job's
// open as a security module would.
TEST_F(FaultTest, UnreadableSourceFileFailsAloneWithTheSystemsReason) {
  e2e::WriteFileAt(scene_.In() / "a.txt", "oldest", 1000000000);
  e2e::WriteFileAt(scene_.In() / "b.txt", "middle", 1100000000);
  scene_.PutConfig("allways", "<Item>0</Item><Item>1</Item>");
  std::optional<e2e::ChildOutcome> run;
  std::string reason;
  if (::geteuid() != 0) {
    fs::permissions(scene_.In() / "a.txt", fs::perms::none);
    run = scene_.Run();
    reason = "Permission denied";
  } else {
    std::optional<e2e::ChildProgram> job;
    FileGate gate;
    const std::string refused = gate.Watch(scene_.In() / "a.txt", FAN_OPEN_PERM);
    if (!refused.empty()) GTEST_SKIP() << refused;
    job.emplace(scene_.Work(), scene_.Root() / "stderr.txt");
    ASSERT_TRUE(gate.WaitForTheJob()) << "the job never opened a.txt";
    // A copy refused while written ahead is written once more at its turn:
    // the refusal lasts, as a security module's would.
    do {
      gate.DenyThisOne();
    } while (gate.WaitForTheJob(2000));
    run = job->Wait();
    reason = "Operation not permitted";
  }
  EXPECT_EQ(run->standardError, CannotCopy("a.txt", reason));
  EXPECT_EQ(run->exitCode, 2);
  EXPECT_FALSE(fs::exists(scene_.Out() / "a.txt"));
  EXPECT_EQ(ReadFile(scene_.Out() / "b.txt"), "middle");
  EXPECT_EQ(Leftovers(scene_.Out()), std::vector<std::string>{});
}

// Schedules that overlap: two runs over the same folders, started together
// again and again; whichever replaces last, every target is one whole source.
TEST_F(FaultTest, TwoRunsAtOnceLeaveWholeTargets) {
  const std::vector<std::string> names{"a.txt", "b.txt", "c.txt", "d.txt"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    e2e::WriteFileAt(scene_.In() / names[i], Content(static_cast<char>(i), (256 << 10) * (i + 1)),
                     1000000000 + static_cast<std::time_t>(i));
  }
  scene_.PutConfig("allways", "<Item>0</Item><Item>1</Item><Item>2</Item><Item>3</Item>");
  constexpr int kRounds = 25;
  for (int round = 0; round < kRounds; ++round) {
    if (round % 2 == 1) fs::remove_all(scene_.Out()), fs::create_directory(scene_.Out());
    e2e::ChildProgram first(scene_.Work(), scene_.Root() / "stderr1.txt");
    e2e::ChildProgram second(scene_.Work(), scene_.Root() / "stderr2.txt");
    const e2e::ChildOutcome one = first.Wait();
    const e2e::ChildOutcome two = second.Wait();
    ASSERT_EQ(one.exitCode, 0) << "round " << round << ": " << one.standardError;
    ASSERT_EQ(two.exitCode, 0) << "round " << round << ": " << two.standardError;
    for (const std::string& name : names) {
      ASSERT_EQ(ReadFile(scene_.Out() / name), ReadFile(scene_.In() / name))
          << "round " << round << ", " << name;
    }
    ASSERT_EQ(Leftovers(scene_.Out()), std::vector<std::string>{}) << "round " << round;
  }
}

// SIGKILL while a large file is being copied over an existing target, at
// growing moments after its temporary file appears: the target is always the
// old file or the new one, whole, and the next run cleans up.
TEST_F(FaultTest, KilledWhileCopyingLeavesTheOldOrTheNewTarget) {
  const std::string source = Content('s', 48 << 20);
  e2e::WriteFileAt(scene_.In() / "a.txt", source, 1000000000);
  scene_.PutConfig("allways", "<Item>0</Item>");
  int killedBeforeReplacing = 0;
  std::size_t leftBehind = 0;
  for (int round = 0; round < 12; ++round) {
    fs::remove_all(scene_.Out());
    fs::create_directory(scene_.Out());
    e2e::WriteFileAt(scene_.Out() / "a.txt", "old target", 900000000);
    e2e::ChildProgram job(scene_.Work(), scene_.Root() / "stderr.txt");
    const auto started = std::chrono::steady_clock::now();
    while (Leftovers(scene_.Out()).empty() &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(20)) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(round * round));
    job.Kill();
    job.Wait();
    const std::string target = ReadFile(scene_.Out() / "a.txt").value_or("(no file)");
    if (target == "old target") {
      ++killedBeforeReplacing;
      leftBehind += Leftovers(scene_.Out()).size();
    } else {
      ASSERT_EQ(target.size(), source.size()) << "round " << round;
      ASSERT_TRUE(target == source) << "round " << round;
    }
    // The next run takes the killed run's temporary file away, and nothing
    // else: the user's look-alike stays.
    e2e::WriteFileAt(scene_.Out() / "~mvc-mine.tmp", "the user's", 900000000);
    const e2e::ChildOutcome next = scene_.Run();
    ASSERT_EQ(next.exitCode, 0) << "round " << round << ": " << next.standardError;
    ASSERT_TRUE(ReadFile(scene_.Out() / "a.txt") == source) << "round " << round;
    ASSERT_EQ(Leftovers(scene_.Out()), std::vector<std::string>{"~mvc-mine.tmp"})
        << "round " << round;
  }
  RecordProperty("killed_before_replacing", killedBeforeReplacing);
  RecordProperty("temporary_files_left_by_kills", static_cast<int>(leftBehind));
  // The earliest kills land while the copy is running, and leave its file.
  EXPECT_GT(killedBeforeReplacing, 0);
  EXPECT_GT(leftBehind, 0u);
}

// A run that starts while another is half-way through a copy into the same
// target folder leaves that run's temporary file alone: the first run is
// held inside its copy (a fanotify permission event on reading the source)
// while the second runs to its end.
TEST_F(FaultTest, ASecondRunNeverTakesARunningCopysTemporaryFile) {
  const std::string source = Content('s', 1 << 20);
  e2e::WriteFileAt(scene_.In() / "a.txt", source, 1000000000);
  e2e::WriteFileAt(scene_.Out() / "a.txt", "old target", 900000000);
  scene_.PutConfig("allways", "<Item>0</Item>");
  fs::create_directory(scene_.Root() / "work2");
  e2e::ConfigFile keeping = scene_.Config();
  keeping.items = "<Item>0</Item>";
  testing_fs::WriteFile(scene_.Root() / "work2" / "Kelvra.Config", keeping.Text());

  std::optional<e2e::ChildProgram> first;
  FileGate gate;
  const std::string refused = gate.Watch(scene_.In() / "a.txt", FAN_ACCESS_PERM);
  if (!refused.empty()) GTEST_SKIP() << refused;

  first.emplace(scene_.Work(), scene_.Root() / "stderr.txt");
  ASSERT_TRUE(gate.WaitForTheJob()) << "the first run never read a.txt";
  const std::vector<std::string> held = Leftovers(scene_.Out());
  ASSERT_EQ(held.size(), 1u);

  const e2e::ChildOutcome second = e2e::RunChildProgram(scene_.Root() / "work2");
  EXPECT_EQ(second.exitCode, 0) << second.standardError;
  EXPECT_EQ(Leftovers(scene_.Out()), held);

  gate.Allow();
  const e2e::ChildOutcome run = first->Wait();
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(ReadFile(scene_.Out() / "a.txt") == source);
  EXPECT_EQ(Leftovers(scene_.Out()), std::vector<std::string>{});
}

// Source files that change after the listing: when the job first opens the
// target folder, after the listing and before any copy (the copies' data is
// written several at a time), a fanotify permission event holds it while the
// second is deleted and the third cut to half. The deleted one fails alone; the cut
// one arrives as it now stands, whole; nothing temporary stays behind.
TEST_F(FaultTest, SourcesDeletedOrTruncatedAfterListing) {
  const std::string third = Content('d', 1 << 20);
  e2e::WriteFileAt(scene_.In() / "a.txt", "oldest", 1000000000);
  e2e::WriteFileAt(scene_.In() / "b.txt", "middle", 1100000000);
  e2e::WriteFileAt(scene_.In() / "c.txt", "deleted after listing", 1200000000);
  e2e::WriteFileAt(scene_.In() / "d.txt", third, 1300000000);
  scene_.PutConfig("allways", "<Item>1</Item><Item>2</Item><Item>3</Item>");

  const auto run = RunHeldAtOpen(scene_.Out(), [&] {
    fs::remove(scene_.In() / "c.txt");
    fs::resize_file(scene_.In() / "d.txt", third.size() / 2);
  });
  if (!gateRefused_.empty()) GTEST_SKIP() << gateRefused_;
  ASSERT_TRUE(run) << "the job never opened the target folder";

  EXPECT_EQ(run->standardError, CannotCopy("c.txt", "No such file or directory"));
  EXPECT_EQ(run->exitCode, 2);
  EXPECT_EQ(ReadFile(scene_.Out() / "b.txt"), "middle");
  EXPECT_FALSE(fs::exists(scene_.Out() / "c.txt"));
  EXPECT_EQ(ReadFile(scene_.Out() / "d.txt"), third.substr(0, third.size() / 2));
  EXPECT_EQ(Leftovers(scene_.Out()), std::vector<std::string>{});
}

// A file another program makes under the target's name after the plan,
// while the job writes its copy (held as it opens the source for that): the
// rules that keep an existing target keep it, "allways" replaces it.
class TargetMadeMeanwhileTest : public FaultTest,
                                public testing::WithParamInterface<const char*> {};

TEST_P(TargetMadeMeanwhileTest, IsKeptWhereTheRuleKeepsATarget) {
  e2e::WriteFileAt(scene_.In() / "a.txt", "source", 1000000000);
  scene_.PutConfig(GetParam(), "<Item>0</Item>");

  const auto run = RunHeldAtOpen(scene_.In() / "a.txt", [&] {
    e2e::WriteFileAt(scene_.Out() / "a.txt", "theirs", 1100000000);
  });
  if (!gateRefused_.empty()) GTEST_SKIP() << gateRefused_;
  ASSERT_TRUE(run) << "the job never opened a.txt";

  EXPECT_EQ(run->standardError, "");
  EXPECT_EQ(run->exitCode, 0);
  EXPECT_EQ(ReadFile(scene_.Out() / "a.txt"),
            std::string(GetParam()) == "allways" ? "source" : "theirs");
  EXPECT_EQ(Leftovers(scene_.Out()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EveryMode, TargetMadeMeanwhileTest,
                         testing::Values("no", "allways", "ifnewest"), ModeName);

// "If newest" with a source that vanishes after the listing: its time can no
// longer be read, so the job cannot tell which file is newer. It keeps the
// target and says so with exit code 2 rather than skipping it quietly. The
// job is held when it first opens a target, to read its time, while the
// other source is deleted.
TEST_F(FaultTest, IfNewestCountsASourceGoneAfterListingAsFailed) {
  e2e::WriteFileAt(scene_.In() / "a.txt", "oldest", 1000000000);
  e2e::WriteFileAt(scene_.In() / "b.txt", "middle", 1100000000);
  e2e::WriteFileAt(scene_.In() / "c.txt", "deleted after listing", 1200000000);
  e2e::WriteFileAt(scene_.Out() / "b.txt", "old b", 900000000);
  e2e::WriteFileAt(scene_.Out() / "c.txt", "old c", 900000000);
  scene_.PutConfig("ifnewest", "<Item>1</Item><Item>2</Item>");

  const auto run =
      RunHeldAtOpen(scene_.Out() / "b.txt", [&] { fs::remove(scene_.In() / "c.txt"); });
  if (!gateRefused_.empty()) GTEST_SKIP() << gateRefused_;
  ASSERT_TRUE(run) << "the job never opened the target b.txt";

  EXPECT_EQ(run->standardError,
            CannotCopy("c.txt",
                       "\"If Newest\" cannot tell which file is newer: the source's time could "
                       "not be read"));
  EXPECT_EQ(run->exitCode, 2);
  EXPECT_EQ(ReadFile(scene_.Out() / "b.txt"), "middle");
  EXPECT_EQ(ReadFile(scene_.Out() / "c.txt"), "old c");
  EXPECT_EQ(LastWrite(scene_.Out() / "c.txt"), 900000000);
}

// Saving the settings where the disk is full leaves the old file byte for byte.
TEST_F(FaultTest, SavingOnAFullDiskKeepsTheOldFile) {
  SKIP_WITHOUT_SMALL_DISK(scene_.Out(), "64k");
  const fs::path file = scene_.Out() / "Kelvra.Config";
  e2e::ConfigFile config = scene_.Config();
  config.items = "<Item>1</Item>";
  const std::string old = config.Text();
  e2e::WriteFileAt(file, old, 1000000000);
  {
    std::ofstream filler(scene_.Out() / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
  }
  settings::Settings settings;
  settings.sourceFolder = (scene_.In()).string();
  settings.sourceMask = std::string(8192, 'm');
  settings.targetFolder = (scene_.Out()).string();
  EXPECT_THROW(settings::Save(file.string(), settings), fw::FileCreateError);
  EXPECT_EQ(ReadFile(file), old);
  EXPECT_EQ(LastWrite(file), 1000000000);
  EXPECT_EQ(Leftovers(scene_.Out()), std::vector<std::string>{});
}

}  // namespace
