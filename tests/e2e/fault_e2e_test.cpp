// Faults around the real program on Linux: a full disk while replacing a
// target, targets that cannot be written, two runs over the same folders at
// once, and saving the configuration on a full disk. Full and read-only
// disks are small tmpfs mounts, so these cases need root.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/Exceptions.h"
#include "settings/DM_Settings.h"
#include "tests/e2e/ChildProgram.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFileAt(const fs::path& path, const std::string& bytes, std::time_t seconds) {
  std::ofstream(path, std::ios::binary) << bytes;
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::time_t LastWrite(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_mtim.tv_sec : -1;
}

std::string Config(const fs::path& source, const fs::path& target, const std::string& overwrite,
                   const std::string& items) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Config><Source><Folder>" +
         source.string() + "/</Folder><Mask>*.txt</Mask></Source><Target><Folder>" +
         target.string() + "/</Folder></Target><Options><Overwrite>" + overwrite +
         "</Overwrite><Position>" + items + "</Position></Options></Config>\r\n";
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

// A folder for one case; mounts made under it are undone first.
class FaultTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "morvela-fault-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    for (const char* folder : {"work", "in", "out"}) fs::create_directory(root_ / folder);
  }
  void TearDown() override {
    for (auto mount = mounts_.rbegin(); mount != mounts_.rend(); ++mount)
      EXPECT_EQ(::umount2(mount->c_str(), MNT_DETACH), 0) << *mount << ": " << errno;
    fs::remove_all(root_);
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

  void PutConfig(const std::string& overwrite, const std::string& items) {
    std::ofstream(root_ / "work" / "Kelvra.Config", std::ios::binary)
        << Config(root_ / "in", root_ / "out", overwrite, items);
  }

  e2e::ChildOutcome Run() { return e2e::RunChildProgram(root_ / "work"); }

  fs::path root_;
  std::vector<fs::path> mounts_;
  std::string mountRefused_;
};

#define SKIP_WITHOUT_SMALL_DISK(folder, size) \
  if (!MountSmallDisk(folder, size))          \
  GTEST_SKIP() << "needs root to mount a " size " tmpfs: " << mountRefused_

class FullDiskTest : public FaultTest, public testing::WithParamInterface<const char*> {};

TEST_P(FullDiskTest, KeepsTheOldTargetAndCopiesTheOthers) {
  SKIP_WITHOUT_SMALL_DISK(root_ / "out", "1m");
  WriteFileAt(root_ / "in" / "a.txt", "oldest", 1000000000);
  WriteFileAt(root_ / "in" / "b.txt", Content('b', 3 << 20), 1100000000);  // fills the disk
  WriteFileAt(root_ / "in" / "c.txt", "newest", 1200000000);
  WriteFileAt(root_ / "out" / "b.txt", "old target", 1050000000);
  PutConfig(GetParam(), "<Item>1</Item><Item>2</Item>");

  const e2e::ChildOutcome run = Run();
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(ReadFile(root_ / "out" / "b.txt"), "old target");
  EXPECT_EQ(LastWrite(root_ / "out" / "b.txt"), 1050000000);
  EXPECT_EQ(ReadFile(root_ / "out" / "c.txt"), "newest");
  EXPECT_EQ(LastWrite(root_ / "out" / "c.txt"), 1200000000);
  EXPECT_EQ(Leftovers(root_ / "out"), std::vector<std::string>{});
}

std::string ModeName(const testing::TestParamInfo<const char*>& info) {
  return info.param;
}

INSTANTIATE_TEST_SUITE_P(ReplacingModes, FullDiskTest, testing::Values("allways", "ifnewest"),
                         ModeName);

TEST_F(FaultTest, ReadOnlyTargetFolderKeepsItsFilesAndGivesExitCode2) {
  SKIP_WITHOUT_SMALL_DISK(root_ / "out", "1m");
  WriteFileAt(root_ / "in" / "a.txt", "oldest", 1000000000);
  WriteFileAt(root_ / "in" / "b.txt", "middle", 1100000000);
  WriteFileAt(root_ / "out" / "a.txt", "old target", 900000000);
  MakeReadOnly(root_ / "out");
  PutConfig("allways", "<Item>0</Item><Item>1</Item>");

  const e2e::ChildOutcome run = Run();
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(ReadFile(root_ / "out" / "a.txt"), "old target");
  EXPECT_FALSE(fs::exists(root_ / "out" / "b.txt"));
}

// A read-only file in a writable folder is replaced like any other: the copy
// arrives whole through a rename in the folder, which the file's own
// permission bits do not govern.
TEST_F(FaultTest, ReadOnlyTargetFileIsReplacedWhole) {
  WriteFileAt(root_ / "in" / "a.txt", "oldest", 1000000000);
  WriteFileAt(root_ / "out" / "a.txt", "old target", 900000000);
  fs::permissions(root_ / "out" / "a.txt", fs::perms::owner_read | fs::perms::group_read);
  PutConfig("allways", "<Item>0</Item>");

  const e2e::ChildOutcome run = Run();
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ReadFile(root_ / "out" / "a.txt"), "oldest");
  EXPECT_EQ(LastWrite(root_ / "out" / "a.txt"), 1000000000);
  EXPECT_EQ(Leftovers(root_ / "out"), std::vector<std::string>{});
}

class DirectoryTargetTest : public FaultTest, public testing::WithParamInterface<const char*> {};

TEST_P(DirectoryTargetTest, StaysAndTheOtherFileIsCopied) {
  WriteFileAt(root_ / "in" / "a.txt", "oldest", 1000000000);
  WriteFileAt(root_ / "in" / "b.txt", "middle", 1100000000);
  fs::create_directory(root_ / "out" / "a.txt");
  WriteFileAt(root_ / "out" / "a.txt" / "inside", "kept", 900000000);
  PutConfig(GetParam(), "<Item>0</Item><Item>1</Item>");

  const e2e::ChildOutcome run = Run();
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(ReadFile(root_ / "out" / "a.txt" / "inside"), "kept");
  EXPECT_EQ(ReadFile(root_ / "out" / "b.txt"), "middle");
  EXPECT_EQ(Leftovers(root_ / "out"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EveryMode, DirectoryTargetTest,
                         testing::Values("no", "allways", "ifnewest"), ModeName);

// Schedules that overlap: two runs over the same folders, started together
// again and again; whichever replaces last, every target is one whole source.
TEST_F(FaultTest, TwoRunsAtOnceLeaveWholeTargets) {
  const std::vector<std::string> names{"a.txt", "b.txt", "c.txt", "d.txt"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    WriteFileAt(root_ / "in" / names[i], Content(static_cast<char>(i), (256 << 10) * (i + 1)),
                1000000000 + static_cast<std::time_t>(i));
  }
  PutConfig("allways", "<Item>0</Item><Item>1</Item><Item>2</Item><Item>3</Item>");
  constexpr int kRounds = 25;
  for (int round = 0; round < kRounds; ++round) {
    if (round % 2 == 1) fs::remove_all(root_ / "out"), fs::create_directory(root_ / "out");
    e2e::ChildProgram first(root_ / "work", root_ / "stderr1.txt");
    e2e::ChildProgram second(root_ / "work", root_ / "stderr2.txt");
    const e2e::ChildOutcome one = first.Wait();
    const e2e::ChildOutcome two = second.Wait();
    ASSERT_EQ(one.exitCode, 0) << "round " << round << ": " << one.standardError;
    ASSERT_EQ(two.exitCode, 0) << "round " << round << ": " << two.standardError;
    for (const std::string& name : names) {
      ASSERT_EQ(ReadFile(root_ / "out" / name), ReadFile(root_ / "in" / name))
          << "round " << round << ", " << name;
    }
    ASSERT_EQ(Leftovers(root_ / "out"), std::vector<std::string>{}) << "round " << round;
  }
}

// SIGKILL while a large file is being copied over an existing target, at
// growing moments after its temporary file appears: the target is always the
// old file or the new one, whole.
TEST_F(FaultTest, KilledWhileCopyingLeavesTheOldOrTheNewTarget) {
  const std::string source = Content('s', 48 << 20);
  WriteFileAt(root_ / "in" / "a.txt", source, 1000000000);
  PutConfig("allways", "<Item>0</Item>");
  int killedBeforeReplacing = 0;
  for (int round = 0; round < 12; ++round) {
    fs::remove_all(root_ / "out");
    fs::create_directory(root_ / "out");
    WriteFileAt(root_ / "out" / "a.txt", "old target", 900000000);
    e2e::ChildProgram job(root_ / "work", root_ / "stderr.txt");
    const auto started = std::chrono::steady_clock::now();
    while (Leftovers(root_ / "out").empty() &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(20)) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(round * round));
    job.Kill();
    job.Wait();
    const std::string target = ReadFile(root_ / "out" / "a.txt");
    if (target == "old target") {
      ++killedBeforeReplacing;
    } else {
      ASSERT_EQ(target.size(), source.size()) << "round " << round;
      ASSERT_TRUE(target == source) << "round " << round;
    }
  }
  RecordProperty("killed_before_replacing", killedBeforeReplacing);
  // The earliest kills land while the copy is running.
  EXPECT_GT(killedBeforeReplacing, 0);
}

// Saving the settings where the disk is full leaves the old file byte for byte.
TEST_F(FaultTest, SavingOnAFullDiskKeepsTheOldFile) {
  SKIP_WITHOUT_SMALL_DISK(root_ / "out", "64k");
  const fs::path file = root_ / "out" / "Kelvra.Config";
  const std::string old = Config(root_ / "in", root_ / "out", "no", "<Item>1</Item>");
  WriteFileAt(file, old, 1000000000);
  {
    std::ofstream filler(root_ / "out" / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
  }
  TDataModule_Settings settings;
  settings.ConfigFileName = file.string();
  settings.SourceFolder = (root_ / "in").string();
  settings.SourceMask = std::string(8192, 'm');
  settings.TargetFolder = (root_ / "out").string();
  EXPECT_THROW(settings.SaveSettings(), fw::FileCreateError);
  EXPECT_EQ(ReadFile(file), old);
  EXPECT_EQ(LastWrite(file), 1000000000);
  EXPECT_EQ(Leftovers(root_ / "out"), std::vector<std::string>{});
}

}  // namespace
