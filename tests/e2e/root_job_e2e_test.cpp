// The job run by root over folders other users control: it refuses what
// another user could swap under it, and nothing another user does to the
// target folder makes a run read for them, hang, or fail.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "guard/tests/ShellReading.h"
#include "os/tests/Blockers.h"
#include "os/unique_handles.h"
#include "tests/e2e/Scene.h"

namespace {

namespace fs = std::filesystem;

// One pair of accounts per test process: ctest runs the cases of this file
// in processes of their own, side by side.
const std::string kUser = "mvctest" + std::to_string(::getpid());
const std::string kGroup = "mvcstaff" + std::to_string(::getpid());
// A second ordinary user, who runs the job with a capability.
const std::string kSecondUser = "mvcsecond" + std::to_string(::getpid());

// Retried while another process holds the account files locked (exit 10).
int RunAccountTool(const std::string& command) {
  int code = 0;
  for (int attempt = 0; attempt < 50; ++attempt) {
    code = std::system(command.c_str());
    if (!WIFEXITED(code) || WEXITSTATUS(code) != 10) return code;
    ::usleep(100'000);
  }
  return code;
}

// A user who is a member of a group, made for these tests and removed after
// them. The tests need root; without the tools to make accounts they fail.
class ThrowawayAccount {
 public:
  static void Create() {
    ASSERT_EQ(RunAccountTool("groupadd " + kGroup), 0) << "groupadd";
    ASSERT_EQ(
        RunAccountTool("useradd -M -N -g nogroup -G " + kGroup + " -s /usr/sbin/nologin " + kUser),
        0)
        << "useradd";
    ASSERT_EQ(RunAccountTool("useradd -M -N -g nogroup -s /usr/sbin/nologin " + kSecondUser), 0)
        << "useradd";
  }
  static void Remove() {
    static_cast<void>(RunAccountTool("userdel " + kUser + " 2>/dev/null"));
    static_cast<void>(RunAccountTool("userdel " + kSecondUser + " 2>/dev/null"));
    static_cast<void>(RunAccountTool("groupdel " + kGroup + " 2>/dev/null"));
  }
  static uid_t Uid() { return ::getpwnam(kUser.c_str())->pw_uid; }
  static gid_t Gid() { return ::getpwnam(kUser.c_str())->pw_gid; }
  static gid_t StaffGid() { return ::getgrnam(kGroup.c_str())->gr_gid; }
  static uid_t SecondUid() { return ::getpwnam(kSecondUser.c_str())->pw_uid; }
};

void GiveToOtherUser(const fs::path& path) {
  ASSERT_EQ(::chown(path.c_str(), ThrowawayAccount::Uid(), ThrowawayAccount::Gid()), 0) << path;
}

void GiveLinkToOtherUser(const fs::path& link) {
  ASSERT_EQ(::lchown(link.c_str(), ThrowawayAccount::Uid(), ThrowawayAccount::Gid()), 0) << link;
}

// Runs setfacl; the tests need the acl package.
void SetAccessList(const std::string& entry, const fs::path& path) {
  ASSERT_EQ(std::system(("setfacl -m " + entry + " '" + path.string() + "'").c_str()), 0)
      << "setfacl -m " << entry << " " << path;
}

class RootJobTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { ThrowawayAccount::Create(); }
  static void TearDownTestSuite() { ThrowawayAccount::Remove(); }

  void SetUp() override {
    if (::geteuid() != 0) GTEST_FAIL() << "these tests run the job as root; run them as root";
    ASSERT_NE(::getpwnam(kUser.c_str()), nullptr);
    // The other user may look into the scene, as into any shared server folder.
    fs::permissions(scene_.Root(), fs::perms(0755));
    scene_.PutSourcesOfThreeAges();
  }

  // Runs `act` in a child process as the other user; its exit code.
  int AsOtherUser(const std::function<int()>& act) {
    const pid_t child = ::fork();
    if (child == 0) {
      if (::initgroups(kUser.c_str(), ThrowawayAccount::Gid()) != 0 ||
          ::setgid(ThrowawayAccount::Gid()) != 0 || ::setuid(ThrowawayAccount::Uid()) != 0) {
        ::_exit(127);
      }
      ::_exit(act());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  e2e::Scene scene_;
};

// ---- Folders another user controls -----------------------------------------

struct Layout {
  const char* name;
  // Lays the folders out; gives the folder the refusal must name, or an
  // empty path where the job must run.
  std::function<fs::path(e2e::Scene&, e2e::ConfigFile&)> prepare;
  // What the refusal calls what it names.
  const char* noun = "folder";
  // Changes the settings file once it is written.
  std::function<void(e2e::Scene&, const fs::path&)> changeSettingsFile = nullptr;
};

void PrintTo(const Layout& layout, std::ostream* out) {
  *out << layout.name;
}

class FolderLayoutTest : public RootJobTest, public testing::WithParamInterface<Layout> {};

TEST_P(FolderLayoutTest, FoldersOthersControlAreRefusedBeforeAnythingIsTouched) {
  e2e::ConfigFile config = scene_.Config();
  config.overwrite = "allways";
  config.items = "<Item>0</Item><Item>1</Item>";
  const fs::path refused = GetParam().prepare(scene_, config);
  const fs::path target = config.targetFolder;
  // A leftover in the target: a run that reads and writes nothing leaves it.
  const bool targetThere = fs::is_directory(target);
  if (targetThere) e2e::WriteFileAt(target / "~mvc1-a-1.tmp", "left over", 900000000);
  scene_.PutConfig(e2e::Parts([&](e2e::ConfigFile& written) { written = config; }));
  if (GetParam().changeSettingsFile) {
    ASSERT_NO_FATAL_FAILURE(GetParam().changeSettingsFile(scene_, scene_.Work() / "Kelvra.Config"));
  }
  const e2e::ChildOutcome run = scene_.Run();
  if (refused.empty()) {
    EXPECT_EQ(run.standardError, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(testing_fs::ReadFile(target / "a.txt"), "oldest");
    EXPECT_FALSE(fs::exists(target / "~mvc1-a-1.tmp"));
    return;
  }
  EXPECT_EQ(run.exitCode, 1);
  const std::string named = "Run as root, the job refuses to read or write anything: the " +
                            std::string(GetParam().noun) + " \"" + refused.string() + "\"";
  EXPECT_NE(run.standardError.find(named), std::string::npos) << run.standardError;
  // Only another folder than the one named is on the way to it.
  const bool isNamed = refused == config.sourceFolder || refused == target ||
                       refused == scene_.Work() || refused == scene_.Work() / "Kelvra.Config";
  if (isNamed) {
    EXPECT_EQ(run.standardError.find(named + " (on the way to"), std::string::npos)
        << run.standardError;
  }
  EXPECT_NE(run.standardError.find("the job as"), std::string::npos) << run.standardError;
  EXPECT_EQ(fs::exists(target / "~mvc1-a-1.tmp"), targetThere);
  EXPECT_FALSE(fs::exists(target / "a.txt"));
  EXPECT_FALSE(fs::exists(target / "b.txt"));
}

fs::path MadeFolder(const fs::path& path, mode_t mode) {
  fs::create_directories(path);
  ::chmod(path.c_str(), mode);
  return path;
}

INSTANTIATE_TEST_SUITE_P(Layouts, FolderLayoutTest,
                         testing::
                             Values(Layout{"SourceOwnedByAnotherUser",
                                           [](e2e::Scene& scene, e2e::ConfigFile&) {
                                             GiveToOtherUser(scene.In());
                                             return scene.In();
                                           }},
                                    Layout{"TargetOwnedByAnotherUser",
                                           [](e2e::Scene& scene, e2e::ConfigFile&) {
                                             GiveToOtherUser(scene.Out());
                                             return scene.Out();
                                           }},
                                    Layout{"ParentOfTargetOwnedByAnotherUser",
                                           [](e2e::Scene& scene, e2e::ConfigFile& config) {
                                             const fs::path parent =
                                                 MadeFolder(scene.Root() / "shared", 0755);
                                             config.targetFolder =
                                                 MadeFolder(parent / "out", 0755).string();
                                             GiveToOtherUser(parent);
                                             return parent;
                                           }},
                                    Layout{"TargetLinkedIntoAnotherUsersFolder",
                                           [](e2e::Scene& scene, e2e::ConfigFile& config) {
                                             const fs::path theirs =
                                                 MadeFolder(scene.Root() / "theirs", 0755);
                                             GiveToOtherUser(theirs);
                                             fs::create_directory_symlink(theirs,
                                                                          scene.Root() / "link");
                                             config.targetFolder = (scene.Root() / "link").string();
                                             return theirs;
                                           }},
                                    // Her link in place of the target leads to a folder only
                                    // root may write (a cron folder, say): the folder holding
                                    // the link is hers.
                                    Layout{"TargetSwappedForALinkToARootOnlyFolder",
                                           [](e2e::Scene& scene, e2e::ConfigFile& config) {
                                             const fs::path parent =
                                                 MadeFolder(scene.Root() / "shared", 0755);
                                             const fs::path rootOnly =
                                                 MadeFolder(scene.Root() / "cron", 0700);
                                             fs::create_directory_symlink(rootOnly, parent / "out");
                                             ::lchown((parent / "out").c_str(),
                                                      ThrowawayAccount::Uid(),
                                                      ThrowawayAccount::Gid());
                                             GiveToOtherUser(parent);
                                             config.targetFolder = (parent / "out").string();
                                             return parent;
                                           }},
                                    Layout{"MissingTargetInAnotherUsersFolder",
                                           [](e2e::Scene& scene, e2e::ConfigFile& config) {
                                             const fs::path theirs =
                                                 MadeFolder(scene.Root() / "theirs", 0755);
                                             GiveToOtherUser(theirs);
                                             config.targetFolder = (theirs / "new").string();
                                             return theirs;
                                           }},
                                    Layout{"WorkingDirectoryOwnedByAnotherUser",
                                           [](e2e::Scene& scene, e2e::ConfigFile&) {
                                             GiveToOtherUser(scene.Work());
                                             return scene.Work();
                                           }},
                                    Layout{"SourceWritableByAGroup",
                                           [](e2e::Scene& scene, e2e::ConfigFile&) {
                                             ::chown(scene.In().c_str(), 0,
                                                     ThrowawayAccount::StaffGid());
                                             ::chmod(scene.In().c_str(), 0775);
                                             return scene.In();
                                           }},
                                    Layout{"MaskLeadingIntoAnotherUsersFolder",
                                           [](e2e::Scene& scene, e2e::ConfigFile& config) {
                                             const fs::path theirs =
                                                 MadeFolder(scene.Root() / "theirs", 0755);
                                             fs::copy_file(scene.In() / "a.txt", theirs / "a.txt");
                                             GiveToOtherUser(theirs);
                                             config.mask = "..\\theirs\\*.txt";
                                             return theirs;
                                           }},
                                    Layout{"ParentOfTargetWritableByEveryone",
                                           [](e2e::Scene& scene, e2e::ConfigFile& config) {
                                             const fs::path open =
                                                 MadeFolder(scene.Root() / "open", 0777);
                                             config.targetFolder =
                                                 MadeFolder(open / "out", 0755).string();
                                             return open;
                                           }},
                                    Layout{"StickyTargetFolderItself",
                                           [](e2e::Scene& scene, e2e::ConfigFile& config) {
                                             config.targetFolder =
                                                 MadeFolder(scene.Root() / "drop", 01777).string();
                                             return scene.Root() / "drop";
                                           }},
                                    Layout{"EmptyTargetIsAWorkingDirectoryEveryoneWrites",
                                           [](e2e::Scene& scene, e2e::ConfigFile& config) {
                                             ::chmod(scene.Work().c_str(), 0777);
                                             config.targetFolder = scene.Work().string();
                                             return scene.Work();
                                           }},
                                    Layout{"SettingsFileOwnedByAnotherUser",
                                           [](e2e::Scene& scene, e2e::ConfigFile&) {
                                             return scene.Work() / "Kelvra.Config";
                                           },
                                           "file",
                                           [](e2e::Scene&, const fs::path& settings) {
                                             GiveToOtherUser(settings);
                                           }},
                                    Layout{"SettingsFileEveryoneMayWrite",
                                           [](e2e::Scene& scene, e2e::ConfigFile&) {
                                             return scene.Work() / "Kelvra.Config";
                                           },
                                           "file",
                                           [](e2e::Scene&, const fs::path& settings) {
                                             ::chmod(settings.c_str(), 0666);
                                           }},
                                    Layout{"SettingsFileAnotherUserMayWriteThroughItsAccessList",
                                           [](e2e::Scene& scene, e2e::ConfigFile&) {
                                             return scene.Work() / "Kelvra.Config";
                                           },
                                           "file",
                                           [](e2e::Scene&, const fs::path& settings) {
                                             SetAccessList("u:" + kUser + ":rw", settings);
                                           }},
                                    // Root's link, her file in her folder: she writes what the
                                    // job does.
                                    Layout{
                                        "SettingsFileARootLinkToAnotherUsersFile",
                                        [](e2e::Scene& scene, e2e::ConfigFile&) {
                                          return MadeFolder(scene.Root() / "theirs", 0755);
                                        },
                                        "folder",
                                        [](e2e::Scene& scene, const fs::path& settings) {
                                          const fs::path theirs =
                                              scene.Root() / "theirs" / "Kelvra.Config";
                                          fs::rename(settings, theirs);
                                          GiveToOtherUser(theirs);
                                          GiveToOtherUser(theirs.parent_path());
                                          fs::create_symlink(theirs, settings);
                                        }},
                                    Layout{
                                        "SettingsFileARootLinkToRootsFile",
                                        [](e2e::Scene& scene, e2e::ConfigFile&) {
                                          MadeFolder(scene.Root() / "etc", 0700);
                                          return fs::path();
                                        },
                                        "folder",
                                        [](e2e::Scene& scene, const fs::path& settings) {
                                          fs::rename(settings,
                                                     scene.Root() / "etc" / "Kelvra.Config");
                                          fs::create_symlink(scene.Root() / "etc" / "Kelvra.Config",
                                                             settings);
                                        }},
                                    Layout{"SourceAnotherUserMayWriteThroughItsAccessList",
                                           [](e2e::Scene& scene, e2e::ConfigFile&) {
                                             SetAccessList("u:" + kUser + ":rwx", scene.In());
                                             return scene.In();
                                           }},
                                    Layout{"TargetAnotherUserMayWriteThroughItsAccessList",
                                           [](e2e::Scene& scene, e2e::ConfigFile&) {
                                             SetAccessList("u:" + kUser + ":rwx", scene.Out());
                                             return scene.Out();
                                           }},
                                    Layout{"TargetAGroupMayWriteThroughItsAccessList",
                                           [](e2e::Scene& scene, e2e::ConfigFile&) {
                                             SetAccessList("g:" + kGroup + ":rwx", scene.Out());
                                             return scene.Out();
                                           }},
                                    Layout{"SourceAnotherUserMayReadThroughItsAccessList",
                                           [](e2e::Scene& scene, e2e::ConfigFile&) {
                                             SetAccessList("u:" + kUser + ":rx", scene.In());
                                             return fs::path();
                                           }},
                                    Layout{"TargetAnotherUserMayReadThroughItsAccessList",
                                           [](e2e::Scene& scene, e2e::ConfigFile&) {
                                             SetAccessList("u:" + kUser + ":rx", scene.Out());
                                             return fs::path();
                                           }},
                                    // Her entry would let her write, but the list's mask takes
                                    // that away.
                                    Layout{"AccessListWriteMaskedOff",
                                           [](e2e::Scene& scene, e2e::ConfigFile&) {
                                             SetAccessList("u:" + kUser + ":rwx", scene.Out());
                                             SetAccessList("m::rx", scene.Out());
                                             return fs::path();
                                           }},
                                    // Nobody else may replace her link in a sticky folder, but
                                    // she could point it elsewhere at any time.
                                    Layout{"AnotherUsersLinkInAStickyFolderOnTheWayToARootFolder",
                                           [](e2e::Scene& scene, e2e::ConfigFile& config) {
                                             const fs::path sticky =
                                                 MadeFolder(scene.Root() / "sticky", 01777);
                                             const fs::path rootOnly =
                                                 MadeFolder(scene.Root() / "cron", 0700);
                                             fs::create_directory_symlink(rootOnly, sticky / "out");
                                             GiveLinkToOtherUser(sticky / "out");
                                             config.targetFolder = (sticky / "out").string();
                                             return sticky / "out";
                                           },
                                           "link"},
                                    // Below a sticky folder everyone writes (as /tmp, where
                                    // the scene is), root's own folders stay root's: the job
                                    // runs.
                                    Layout{"RootFoldersBelowAStickyFolder",
                                           [](e2e::Scene& scene, e2e::ConfigFile& config) {
                                             const fs::path sticky =
                                                 MadeFolder(scene.Root() / "sticky", 01777);
                                             config.targetFolder =
                                                 MadeFolder(sticky / "out", 0755).string();
                                             return fs::path();
                                           }},
                                    Layout{"RootOnlyFolders",
                                           [](e2e::Scene& scene, e2e::ConfigFile&) {
                                             ::chmod(scene.In().c_str(), 0700);
                                             ::chmod(scene.Out().c_str(), 0700);
                                             return fs::path();
                                           }},
                                    Layout{"FoldersRootsGroupMayWrite",
                                           [](e2e::Scene& scene, e2e::ConfigFile&) {
                                             ::chown(scene.Out().c_str(), 0, 0);
                                             ::chmod(scene.Out().c_str(), 0775);
                                             return fs::path();
                                           }}),
                         [](const testing::TestParamInfo<Layout>& info) {
                           return std::string(info.param.name);
                         });

// ---- Listed links ------------------------------------------------------------

struct ListedLink {
  const char* name;
  // Puts a link at b.txt, the file at position 1; gives the folder or link
  // the refusal must name, or an empty path where the copy must be made.
  std::function<fs::path(e2e::Scene&)> prepare;
  const char* noun = "folder";
};

void PrintTo(const ListedLink& link, std::ostream* out) {
  *out << link.name;
}

class ListedLinkTest : public RootJobTest, public testing::WithParamInterface<ListedLink> {};

// The other copies go on: only the link's own copy fails.
TEST_P(ListedLinkTest, IsCopiedOnlyThroughWhatOnlyRootControls) {
  const fs::path refused = GetParam().prepare(scene_);
  scene_.PutConfig("allways", "<Item>0</Item><Item>1</Item>");
  const e2e::ChildOutcome run = scene_.Run();
  EXPECT_EQ(testing_fs::ReadFile(scene_.Out() / "a.txt"), "oldest");
  if (refused.empty()) {
    EXPECT_EQ(run.standardError, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(testing_fs::ReadFile(scene_.Out() / "b.txt"), "root's");
    return;
  }
  EXPECT_EQ(run.exitCode, 2);
  const std::string listed = (scene_.In() / "b.txt").string();
  const std::string named = "Run as root, the job refuses to copy \"" + listed + "\": the " +
                            GetParam().noun + " \"" + refused.string() + "\"";
  EXPECT_NE(run.standardError.find(named), std::string::npos) << run.standardError;
  EXPECT_NE(run.standardError.find("run the job as that user"), std::string::npos)
      << run.standardError;
  EXPECT_FALSE(fs::exists(scene_.Out() / "b.txt"));
}

// A file only root may read, of b.txt's age: copied, the copy would be
// root's words where the link's controller chose.
fs::path RootOnlyFile(const e2e::Scene& scene) {
  const fs::path folder = MadeFolder(scene.Root() / "root-only", 0700);
  e2e::WriteFileAt(folder / "b.txt", "root's", 1100000000);
  return folder / "b.txt";
}

void ReplaceWithLink(const fs::path& target, const fs::path& link) {
  fs::remove(link);
  fs::create_symlink(target, link);
}

INSTANTIATE_TEST_SUITE_P(
    Links, ListedLinkTest,
    testing::Values(
        // She swaps the file in her folder for a link to root's at any time.
        ListedLink{"RootsLinkIntoAnotherUsersFolder",
                   [](e2e::Scene& scene) {
                     const fs::path theirs = MadeFolder(scene.Root() / "theirs", 0755);
                     fs::create_symlink(RootOnlyFile(scene), theirs / "b.txt");
                     GiveLinkToOtherUser(theirs / "b.txt");
                     GiveToOtherUser(theirs);
                     ReplaceWithLink(theirs / "b.txt", scene.In() / "b.txt");
                     return theirs;
                   }},
        // As cp -a, rsync -a or tar bring a user's link in with its owner.
        ListedLink{"AnotherUsersLinkCopiedWithItsOwner",
                   [](e2e::Scene& scene) {
                     ReplaceWithLink(RootOnlyFile(scene), scene.In() / "b.txt");
                     GiveLinkToOtherUser(scene.In() / "b.txt");
                     return scene.In() / "b.txt";
                   },
                   "link"},
        // Root's link, and another user's link on the way.
        ListedLink{"RootsLinkThroughAnotherUsersLink",
                   [](e2e::Scene& scene) {
                     const fs::path shared = MadeFolder(scene.Root() / "shared", 0755);
                     fs::create_symlink(RootOnlyFile(scene), shared / "hers.txt");
                     GiveLinkToOtherUser(shared / "hers.txt");
                     ReplaceWithLink(shared / "hers.txt", scene.In() / "b.txt");
                     return shared / "hers.txt";
                   },
                   "link"},
        ListedLink{"RootsLinkToRootsFile",
                   [](e2e::Scene& scene) {
                     ReplaceWithLink(RootOnlyFile(scene), scene.In() / "b.txt");
                     return fs::path();
                   }},
        ListedLink{"RootsRelativeLinkToRootsFile",
                   [](e2e::Scene& scene) {
                     RootOnlyFile(scene);
                     ReplaceWithLink("../root-only/./b.txt", scene.In() / "b.txt");
                     return fs::path();
                   }}),
    [](const testing::TestParamInfo<ListedLink>& info) { return std::string(info.param.name); });

// Root's listed link leads into a team folder (sticky, its group may write:
// the kernel's protected_symlinks leaves it alone) where b.txt is hers. She
// swaps her file and her own link to a file only root may read, back and
// forth in one step, while the job runs again and again: no run may copy
// root's file where she can read it.
TEST_F(RootJobTest, AFileSwappedInAStickyTeamFolderNeverLeaksRootsFile) {
  constexpr int kRuns = 200;
  const fs::path team = MadeFolder(scene_.Root() / "team", 0755);
  ASSERT_EQ(::chown(team.c_str(), 0, ThrowawayAccount::StaffGid()), 0);
  ASSERT_EQ(::chmod(team.c_str(), 03775), 0);
  const fs::path hers = team / "b.txt";
  const fs::path swap = team / "swap";
  e2e::WriteFileAt(hers, "hers", 1100000000);
  GiveToOtherUser(hers);
  fs::create_symlink(RootOnlyFile(scene_), swap);
  GiveLinkToOtherUser(swap);
  ReplaceWithLink(hers, scene_.In() / "b.txt");
  scene_.PutConfig("allways", "<Item>1</Item>");
  const pid_t swapper = ::fork();
  if (swapper == 0) {
    if (::initgroups(kUser.c_str(), ThrowawayAccount::Gid()) != 0 ||
        ::setgid(ThrowawayAccount::Gid()) != 0 || ::setuid(ThrowawayAccount::Uid()) != 0) {
      ::_exit(127);
    }
    for (;;) {
      ::syscall(SYS_renameat2, AT_FDCWD, hers.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE);
    }
  }
  int leaks = 0;
  for (int run = 0; run < kRuns; ++run) {
    fs::remove(scene_.Out() / "b.txt");
    static_cast<void>(scene_.Run());
    if (testing_fs::ReadFile(scene_.Out() / "b.txt") == std::optional<std::string>("root's")) {
      ++leaks;
    }
  }
  ::kill(swapper, SIGKILL);
  ::waitpid(swapper, nullptr, 0);
  EXPECT_EQ(leaks, 0) << leaks << " of " << kRuns << " runs copied root's file";
}

// Names in root's own source folder swapped between a link to a file and a
// link to a device node or a pipe while the job runs: whatever the listing
// saw, a name that is no regular file when the copy comes is never opened
// (opening a device can act on it). Each run copies every name that stayed
// a file, or fails that copy.
TEST_F(RootJobTest, ANameSwappedForADeviceOrAPipeIsNeverOpened) {
  constexpr int kNames = 20;
  constexpr int kRuns = 100;
  const fs::path files = MadeFolder(scene_.Root() / "files", 0755);
  const fs::path device = scene_.Root() / "null";
  const fs::path pipe = scene_.Root() / "pipe";
  ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0) << std::strerror(errno);
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
  std::string items;
  for (int n = 0; n < kNames; ++n) {
    const std::string name = "s" + std::to_string(n) + ".txt";
    e2e::WriteFileAt(files / name, "file", 1300000000 + n);
    fs::create_symlink(files / name, scene_.In() / name);
    items += "<Item>" + std::to_string(n + 3) + "</Item>";
  }
  const os::UniqueFd watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  ASSERT_TRUE(watch);
  ASSERT_GE(::inotify_add_watch(watch.Get(), device.c_str(), IN_OPEN), 0);
  ASSERT_GE(::inotify_add_watch(watch.Get(), pipe.c_str(), IN_OPEN), 0);
  const pid_t swapper = ::fork();
  if (swapper == 0) {
    for (int round = 0;; ++round) {
      for (int n = 0; n < kNames; ++n) {
        const std::string name = (scene_.In() / ("s" + std::to_string(n) + ".txt")).string();
        const std::string next = name + ".next";
        const fs::path file = files / ("s" + std::to_string(n) + ".txt");
        const bool toFile = (round + n) % 2 == 0;
        const std::string target = toFile ? file.string() : (n % 2 == 0 ? device : pipe).string();
        static_cast<void>(::symlink(target.c_str(), next.c_str()));
        static_cast<void>(::rename(next.c_str(), name.c_str()));
      }
    }
  }
  scene_.PutConfig("allways", items);
  int opened = 0;
  for (int run = 0; run < kRuns; ++run) {
    const e2e::ChildOutcome outcome = scene_.Run();  // a hang ends in SIGALRM (exit 142)
    EXPECT_TRUE(outcome.exitCode == 0 || outcome.exitCode == 2) << outcome.exitCode;
    alignas(inotify_event) char events[4096];
    if (::read(watch.Get(), events, sizeof events) > 0) ++opened;
  }
  ::kill(swapper, SIGKILL);
  ::waitpid(swapper, nullptr, 0);
  EXPECT_EQ(opened, 0) << "runs that opened the device or the pipe, of " << kRuns;
  for (const std::string& name : scene_.TargetNames()) {
    if (name[0] == 's') {
      EXPECT_EQ(testing_fs::ReadFile(scene_.Out() / name), "file") << name;
    }
  }
}

// ---- Rights that bypass permissions, for an ordinary user --------------------

// The program run by the second user with CAP_DAC_READ_SEARCH in its
// ambient set, as systemd's AmbientCapabilities= gives it; a copy of the
// program lies in the scene, where that user may run it.
e2e::ChildOutcome RunWithCapability(const e2e::Scene& scene) {
  const fs::path program = scene.Root() / "morvela-copy";
  fs::copy_file(MORVELA_PROGRAM, program, fs::copy_options::overwrite_existing);
  ::chmod(program.c_str(), 0755);
  const fs::path errors = scene.Root() / "capable-stderr.txt";
  const std::string user = "--reuid=" + std::to_string(ThrowawayAccount::SecondUid());
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::dup2(fd, 2) < 0 || ::chdir(scene.Work().c_str()) != 0) ::_exit(127);
    ::alarm(60);
    ::execlp("setpriv", "setpriv", user.c_str(), "--regid=nogroup", "--clear-groups",
             "--inh-caps=+dac_read_search", "--ambient-caps=+dac_read_search", "--",
             program.c_str(), static_cast<char*>(nullptr));
    ::_exit(126);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  e2e::ChildOutcome outcome;
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  outcome.standardError = testing_fs::ReadFile(errors).value_or("");
  return outcome;
}

void GiveToSecondUser(const fs::path& path) {
  ASSERT_EQ(::chown(path.c_str(), ThrowawayAccount::SecondUid(), ThrowawayAccount::Gid()), 0)
      << path;
}

// -C names the working folder the guard judges, not the one the run was
// started in: settings in a folder every user may change are refused.
TEST_F(RootJobTest, TheFolderOfDashCIsJudgedAsTheWorkingFolder) {
  const fs::path open = scene_.Root() / "open";
  fs::create_directory(open);
  fs::permissions(open, fs::perms(0777));
  scene_.PutConfig("allways", "<Item>1</Item>");
  fs::rename(scene_.Work() / "Kelvra.Config", open / "Kelvra.Config");
  const e2e::ChildOutcome run = scene_.Run({"-C", "../open"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.standardError.find("refuses to read or write anything: the folder \"" +
                                   open.string() + "\""),
            std::string::npos)
      << run.standardError;
  EXPECT_TRUE(scene_.TargetNames().empty());
}

TEST_F(RootJobTest, ACapableUserIsRefusedAnotherUsersFolder) {
  GiveToOtherUser(scene_.In());
  GiveToSecondUser(scene_.Out());
  GiveToSecondUser(scene_.Work());
  scene_.PutConfig("allways", "<Item>1</Item>");
  const e2e::ChildOutcome run = RunWithCapability(scene_);
  EXPECT_EQ(run.exitCode, 1) << run.standardError;
  EXPECT_NE(run.standardError.find("Run with CAP_DAC_READ_SEARCH, the job refuses to read or write "
                                   "anything: the folder \"" +
                                   scene_.In().string() + "\" is owned by user " + kUser),
            std::string::npos)
      << run.standardError;
  EXPECT_EQ(scene_.TargetNames(), std::vector<std::string>{});
}

TEST_F(RootJobTest, ACapableUserRunsOverHisOwnFolders) {
  for (const fs::path& folder : {scene_.In(), scene_.Out(), scene_.Work()}) {
    GiveToSecondUser(folder);
  }
  scene_.PutConfig("allways", "<Item>1</Item>");
  GiveToSecondUser(scene_.Work() / "Kelvra.Config");
  const e2e::ChildOutcome run = RunWithCapability(scene_);
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(testing_fs::ReadFile(scene_.Out() / "b.txt"), "middle");
}

// ---- What a refusal shows ------------------------------------------------------

// The line on standard error ends with the advised command, which sh runs
// as printed; a name that would forge a line is shown escaped, with no
// command to paste.
TEST_F(RootJobTest, ARefusalShowsNamesEscapedAndEndsWithACommandThatRunsAsPrinted) {
  e2e::ConfigFile config = scene_.Config();
  config.items = "<Item>1</Item>";
  config.targetFolder = MadeFolder(scene_.Root() / "it's $HOME", 0755).string();
  GiveToOtherUser(config.targetFolder);
  scene_.PutConfig(e2e::Parts([&](e2e::ConfigFile& written) { written = config; }));
  const e2e::ChildOutcome quoted = scene_.Run();
  EXPECT_EQ(quoted.exitCode, 1);
  ASSERT_EQ(quoted.standardError.back(), '\n');
  const std::size_t command = quoted.standardError.rfind("as root: ");
  ASSERT_NE(command, std::string::npos) << quoted.standardError;
  const std::string pasted = quoted.standardError.substr(command + 9);
  EXPECT_EQ(guard_test::WordsAsShReads(pasted.substr(0, pasted.size() - 1)),
            (std::vector<std::string>{"chown", "root:root", config.targetFolder}));

  // Her file, oldest of all, which no position reaches.
  const fs::path forging = scene_.In() / "0\n<0>\x1b[2K.txt";
  e2e::WriteFileAt(forging, "early", 1000);
  GiveToOtherUser(forging);
  config = scene_.Config();
  config.items = "<Item>2</Item>";
  scene_.PutConfig(e2e::Parts([&](e2e::ConfigFile& written) { written = config; }));
  const e2e::ChildOutcome escaped = scene_.Run();
  EXPECT_EQ(escaped.exitCode, 1);
  EXPECT_EQ(escaped.standardError.find('\x1b'), std::string::npos) << escaped.standardError;
  EXPECT_EQ(escaped.standardError.find('\n'), escaped.standardError.size() - 1);
  EXPECT_NE(escaped.standardError.find("/0\\n<0>\\x1b[2K.txt\" is owned by user"),
            std::string::npos)
      << escaped.standardError;
  EXPECT_NE(escaped.standardError.find("no command is given to paste"), std::string::npos);
}

// ---- Matched files no position reaches ----------------------------------------------

// Her file in root's source folder, dated oldest, moves every position by
// one though none reaches it; a file of root's that her group may write
// does as much; one of root's that only root may change does not.
TEST_F(RootJobTest, AMatchedFileAnotherUserControlsRefusesTheRunThoughNoPositionReachesIt) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> give;
    bool refused;
  } kCases[] = {
      {"hers", [](const fs::path& file) { GiveToOtherUser(file); }, true},
      {"her group's to write",
       [](const fs::path& file) {
         ASSERT_EQ(::chown(file.c_str(), 0, ThrowawayAccount::StaffGid()), 0);
         ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
       },
       true},
      {"every user's to write", [](const fs::path& file) { ::chmod(file.c_str(), 0666); }, true},
      {"root's, read by all", [](const fs::path& file) { ::chmod(file.c_str(), 0644); }, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path early = scene_.In() / "0.txt";
    e2e::WriteFileAt(early, "early", 1000);
    c.give(early);
    scene_.PutConfig("allways", "<Item>2</Item>");
    const e2e::ChildOutcome run = scene_.Run();
    fs::remove(early);
    if (!c.refused) {
      EXPECT_EQ(run.exitCode, 0) << run.standardError;
      EXPECT_EQ(testing_fs::ReadFile(scene_.Out() / "b.txt"), "middle");
      fs::remove(scene_.Out() / "b.txt");
      continue;
    }
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.standardError.find(
                  "Run as root, the job refuses to read or write anything: 1 file the mask "
                  "matches but no position reaches may be changed by another user, who could "
                  "re-time it and so choose which files stand at the positions; the file \"" +
                  early.string() + "\""),
              std::string::npos)
        << run.standardError;
    EXPECT_EQ(scene_.TargetNames(), std::vector<std::string>{});
  }
}

// ---- File systems other users made ----------------------------------------------

// Her own ext4 image, its inodes root's (made from root's source folder),
// mounted from a loop device over the source folder: whatever its owners
// claim, she could have written any of them, and the folder is hers.
TEST_F(RootJobTest, AFileSystemOnAnImageAnotherUserOwnsCountsAsHers) {
  const fs::path image = scene_.Root() / "her.img";
  ASSERT_EQ(
      std::system(
          ("mkfs.ext4 -q -d '" + scene_.In().string() + "' '" + image.string() + "' 4M").c_str()),
      0)
      << "mkfs.ext4 (e2fsprogs)";
  GiveToOtherUser(image);
  ASSERT_EQ(std::system(("mount -o loop,nosuid,nodev '" + image.string() + "' '" +
                         scene_.In().string() + "'")
                            .c_str()),
            0)
      << "mount -o loop";
  scene_.PutConfig("allways", "<Item>1</Item>");
  const e2e::ChildOutcome run = scene_.Run();
  ASSERT_EQ(::umount(scene_.In().c_str()), 0) << std::strerror(errno);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.standardError.find("the folder \"" + scene_.In().string() + "\" is owned by user " +
                                   kUser),
            std::string::npos)
      << run.standardError;
  EXPECT_EQ(scene_.TargetNames(), std::vector<std::string>{});
}

// ---- Group root ----------------------------------------------------------------

// Group root may write the settings: harmless while root is its only
// member, refused once another user is one.
TEST_F(RootJobTest, GroupRootCountsAsRootsOnlyWhileRootIsItsOnlyMember) {
  scene_.PutConfig("allways", "<Item>1</Item>");
  const fs::path settings = scene_.Work() / "Kelvra.Config";
  ASSERT_EQ(::chown(settings.c_str(), 0, 0), 0);
  ASSERT_EQ(::chmod(settings.c_str(), 0664), 0);
  const e2e::ChildOutcome alone = scene_.Run();
  EXPECT_EQ(alone.standardError, "");
  EXPECT_EQ(alone.exitCode, 0);
  // A listed member, and an account whose primary group it is.
  const struct {
    std::string join;
    std::string leave;
  } kMembers[] = {
      {"usermod -aG root " + kUser, "gpasswd -d " + kUser + " root >/dev/null"},
      {"usermod -g root " + kSecondUser, "usermod -g nogroup " + kSecondUser},
  };
  for (const auto& member : kMembers) {
    SCOPED_TRACE(member.join);
    ASSERT_EQ(RunAccountTool(member.join), 0);
    const e2e::ChildOutcome withMember = scene_.Run();
    static_cast<void>(RunAccountTool(member.leave));
    EXPECT_EQ(withMember.exitCode, 1);
    EXPECT_NE(withMember.standardError.find("the file \"" + settings.string() +
                                            "\" may be written by group root (gid 0), whose "
                                            "members could change what it tells the job to do"),
              std::string::npos)
        << withMember.standardError;
  }
}

// ---- Rights that come with the program file ------------------------------------

// A copy of the program in the scene, made a right-giving file by `give`,
// started by the other user in root's job folder over root's settings.
e2e::ChildOutcome RunRightGivingCopy(const e2e::Scene& scene, const std::string& give) {
  const fs::path program = scene.Root() / "morvela-copy";
  fs::copy_file(MORVELA_PROGRAM, program, fs::copy_options::overwrite_existing);
  // Root's copy, group root: a set-group-id one runs with group root.
  EXPECT_EQ(::chown(program.c_str(), 0, 0), 0);
  EXPECT_EQ(std::system((give + " '" + program.string() + "'").c_str()), 0) << give;
  const fs::path errors = scene.Root() / "right-giving-stderr.txt";
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0 || ::dup2(fd, 2) < 0 || ::chdir(scene.Work().c_str()) != 0 ||
        ::initgroups(kUser.c_str(), ThrowawayAccount::Gid()) != 0 ||
        ::setgid(ThrowawayAccount::Gid()) != 0 || ::setuid(ThrowawayAccount::Uid()) != 0) {
      ::_exit(127);
    }
    ::alarm(60);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(126);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  e2e::ChildOutcome outcome;
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  outcome.standardError = testing_fs::ReadFile(errors).value_or("");
  return outcome;
}

// Whoever may start such a copy holds its right: a root-only file must not
// come out as hers (file capabilities), nor a file group root alone may
// read reach her (set-group-id to root, which holds no right the walk asks
// about).
TEST_F(RootJobTest, ACopyGivingRightsWithTheProgramFileRefusesToStart) {
  // Each command is completed by the copy's path.
  for (const char* give : {"setcap cap_dac_override+ep", "chmod 2755"}) {
    SCOPED_TRACE(give);
    ASSERT_EQ(::chmod((scene_.In() / "b.txt").c_str(), 0600), 0);
    scene_.PutConfig("allways", "<Item>1</Item>");
    const e2e::ChildOutcome run = RunRightGivingCopy(scene_, give);
    EXPECT_EQ(run.exitCode, 1) << run.standardError;
    // The program's one line; a sanitizer's leak checker, which cannot run
    // in such a process, says so on lines after it.
    EXPECT_EQ(run.standardError.substr(0, run.standardError.find('\n') + 1),
              "morvela-copy: Started with rights the program file gives (set-user-id, "
              "set-group-id or file capabilities), the job refuses to run: every user who may "
              "start it would hold them. Run the job as root, or give an ordinary user's job the "
              "right with AmbientCapabilities= in a systemd service with User=.\n");
    EXPECT_EQ(scene_.TargetNames(), std::vector<std::string>{});
  }
}

// ---- What the walk cannot see ---------------------------------------------------

// Two links, each well within the system's limits, lead to another user's
// folder whose path is longer than PATH_MAX: the system follows them, a
// walk that takes every failure to look for "not there yet" passed them.
TEST_F(RootJobTest, APathTheWalkCannotLookAtIsRefused) {
  const std::string first(200, 'a');
  const std::string second(200, 'b');
  fs::path outer = scene_.Root() / "deep";
  for (int n = 0; n < 10; ++n) outer /= first;
  fs::create_directories(outer);
  std::string inner;
  {
    os::UniqueFd at(::open(outer.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(at);
    for (int n = 0; n < 12; ++n) {
      ASSERT_EQ(::mkdirat(at.Get(), second.c_str(), 0755), 0) << std::strerror(errno);
      at = os::UniqueFd(::openat(at.Get(), second.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      ASSERT_TRUE(at);
      inner += second + "/";
    }
    ASSERT_EQ(::mkdirat(at.Get(), "theirs", 0755), 0);
    ASSERT_EQ(::fchownat(at.Get(), "theirs", ThrowawayAccount::Uid(), ThrowawayAccount::Gid(), 0),
              0);
  }
  fs::create_directory_symlink(inner + "theirs", outer / "inner");
  fs::create_directory_symlink(outer / "inner", scene_.Root() / "target");
  ASSERT_GT((outer.string() + "/" + inner).size(), std::size_t{PATH_MAX});
  scene_.PutConfig(e2e::Parts([&](e2e::ConfigFile& config) {
    config.targetFolder = (scene_.Root() / "target").string();
    config.overwrite = "allways";
    config.items = "<Item>1</Item>";
  }));
  const e2e::ChildOutcome run = scene_.Run();
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.standardError.find("could not be looked at: File name too long."),
            std::string::npos)
      << run.standardError;
  os::UniqueFd theirs(::open((scene_.Root() / "target").c_str(), O_RDONLY | O_DIRECTORY));
  ASSERT_TRUE(theirs);
  EXPECT_NE(::faccessat(theirs.Get(), "b.txt", F_OK, 0), 0) << "copied into her folder";
}

// ---- The temporary file ----------------------------------------------------

// A user who may only read the target folder watches it, and opens and
// shared-locks every temporary file the moment it appears, as a job waiting
// for its lock would have to wait for hers.
TEST_F(RootJobTest, AReaderOfTheTargetFolderNeitherOpensNorBlocksATemporaryFile) {
  std::string items;
  for (int n = 0; n < 40; ++n) {
    e2e::WriteFileAt(scene_.In() / ("f" + std::to_string(n) + ".txt"), std::string(4096, 'x'),
                     1000000000 + n);
    items += "<Item>" + std::to_string(n + 3) + "</Item>";
  }
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const fs::path out = scene_.Out();
  const pid_t locker = ::fork();
  if (locker == 0) {
    if (::initgroups(kUser.c_str(), ThrowawayAccount::Gid()) != 0 ||
        ::setgid(ThrowawayAccount::Gid()) != 0 || ::setuid(ThrowawayAccount::Uid()) != 0) {
      ::_exit(127);
    }
    const int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, out.c_str(), IN_CREATE) < 0) ::_exit(126);
    static_cast<void>(::write(ready[1], "r", 1));
    alignas(inotify_event) char events[4096];
    for (;;) {
      const ssize_t got = ::read(watch, events, sizeof events);
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        const int fd = ::open((out / event->name).c_str(), O_RDONLY | O_NONBLOCK);
        // Kept open and locked for good: the job must never wait for it.
        if (fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) == 0) {
          static_cast<void>(::write(ready[1], "L", 1));
        }
      }
    }
  }
  ::close(ready[1]);
  char signal = 0;
  ASSERT_EQ(::read(ready[0], &signal, 1), 1);
  ASSERT_EQ(signal, 'r');
  scene_.PutConfig("allways", items);
  const e2e::ChildOutcome run = scene_.Run();  // a hang ends in SIGALRM (exit 142)
  ::kill(locker, SIGKILL);
  ::waitpid(locker, nullptr, 0);
  const int flags = ::fcntl(ready[0], F_GETFL);
  ::fcntl(ready[0], F_SETFL, flags | O_NONBLOCK);
  EXPECT_EQ(::read(ready[0], &signal, 1), 0) << "the other user locked a temporary file";
  ::close(ready[0]);
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(scene_.TargetNames().size(), 40u);
}

// Another job (in another process id namespace, say) holds the very name
// this run draws first; the copy goes to a fresh name.
TEST_F(RootJobTest, ATakenTemporaryNameIsPassedOver) {
  const fs::path taken = scene_.Out() / "~mvc4242-0-1.tmp";
  e2e::WriteFileAt(taken, "another job's copy", 900000000);
  const auto held = testing_fs::HoldLikeARunningJob(taken.string());
  scene_.PutConfig("allways", "<Item>1</Item>");
  ::setenv("LD_PRELOAD", MORVELA_FIXED_NAME_PRELOAD, 1);
  ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
  const e2e::ChildOutcome run = scene_.Run();
  ::unsetenv("LD_PRELOAD");
  ::unsetenv("ASAN_OPTIONS");
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(testing_fs::ReadFile(scene_.Out() / "b.txt"), "middle");
  EXPECT_EQ(testing_fs::ReadFile(taken), "another job's copy");
}

// ---- What a copy becomes ----------------------------------------------------

TEST_F(RootJobTest, ALinkToTheSourceUnderTheTargetsNameIsReplaced) {
  fs::create_symlink(scene_.In() / "b.txt", scene_.Out() / "b.txt");
  scene_.PutConfig("allways", "<Item>1</Item>");
  const e2e::ChildOutcome run = scene_.Run();
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(scene_.Out() / "b.txt")));
  EXPECT_EQ(testing_fs::ReadFile(scene_.Out() / "b.txt"), "middle");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(scene_.In() / "b.txt")));
}

// A set-group-id target folder gives every new file its group; a copy of a
// file that group could not read must not become readable to it.
TEST_F(RootJobTest, AMemberOfASetGroupIdFoldersGroupCannotReadACopy) {
  ASSERT_EQ(::chown(scene_.Out().c_str(), 0, ThrowawayAccount::StaffGid()), 0);
  ASSERT_EQ(::chmod(scene_.Out().c_str(), 02750), 0);
  ASSERT_EQ(::chmod((scene_.In() / "b.txt").c_str(), 0640), 0);
  scene_.PutConfig("allways", "<Item>1</Item>");
  const e2e::ChildOutcome run = scene_.Run();
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(testing_fs::ReadFile(scene_.Out() / "b.txt"), "middle");
  struct stat copied {};
  ASSERT_EQ(::stat((scene_.Out() / "b.txt").c_str(), &copied), 0);
  EXPECT_EQ(copied.st_gid, ThrowawayAccount::StaffGid());
  EXPECT_EQ(copied.st_mode & 07777, 0600u);
  const std::string copy = (scene_.Out() / "b.txt").string();
  const std::string folder = scene_.Out().string();
  EXPECT_EQ(AsOtherUser([&] {
              if (::open(folder.c_str(), O_RDONLY | O_DIRECTORY) < 0) return 2;  // not in group
              return ::open(copy.c_str(), O_RDONLY) < 0 && errno == EACCES ? 0 : 1;
            }),
            0);
}

// A replaced target of root's keeps its group, but root's run gives it no
// reader its source lacked: a 0644 target of a 0600 source becomes 0600,
// and a target of another group than the source's gives that group nothing.
TEST_F(RootJobTest, AReplacedTargetGetsNoReaderItsSourceLacks) {
  const struct {
    mode_t source;
    mode_t target;
    bool targetInStaff;
    mode_t copy;
  } kCases[] = {
      {0600, 0644, false, 0600},
      {0640, 0664, false, 0640},
      {0644, 0600, false, 0600},
      // The owner, the job's user, keeps the right to write it.
      {0444, 0644, false, 0644},
      {0640, 0640, true, 0600},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.source << " over " << c.target
                                    << (c.targetInStaff ? " of her group" : ""));
    const fs::path target = scene_.Out() / "b.txt";
    e2e::WriteFileAt(target, "old", 900000000);
    ASSERT_EQ(::chown(target.c_str(), 0, c.targetInStaff ? ThrowawayAccount::StaffGid() : 0), 0);
    ASSERT_EQ(::chmod(target.c_str(), c.target), 0);
    ASSERT_EQ(::chmod((scene_.In() / "b.txt").c_str(), c.source), 0);
    scene_.PutConfig("allways", "<Item>1</Item>");
    const e2e::ChildOutcome run = scene_.Run();
    EXPECT_EQ(run.standardError, "");
    EXPECT_EQ(run.exitCode, 0);
    struct stat copied {};
    ASSERT_EQ(::stat(target.c_str(), &copied), 0);
    EXPECT_EQ(testing_fs::ReadFile(target), "middle");
    EXPECT_EQ(copied.st_mode & 07777, c.copy);
    EXPECT_EQ(copied.st_gid, c.targetInStaff ? ThrowawayAccount::StaffGid() : 0u);
  }
}

// A default access list on the target folder names her: a copy of a file
// she could not read must not become one she can.
TEST_F(RootJobTest, ADefaultAccessListOfTheTargetGivesNoRightOnACopy) {
  ASSERT_EQ(
      std::system(("setfacl -d -m u:" + kUser + ":rwx '" + scene_.Out().string() + "'").c_str()),
      0);
  ASSERT_EQ(::chmod((scene_.In() / "b.txt").c_str(), 0640), 0);
  scene_.PutConfig("allways", "<Item>1</Item>");
  const e2e::ChildOutcome run = scene_.Run();
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(testing_fs::ReadFile(scene_.Out() / "b.txt"), "middle");
  const std::string copy = (scene_.Out() / "b.txt").string();
  EXPECT_EQ(
      AsOtherUser([&] { return ::open(copy.c_str(), O_RDONLY) < 0 && errno == EACCES ? 0 : 1; }),
      0);
}

// The folder that holds the tmpfs mount, undone before the scene goes.
class Mounted {
 public:
  Mounted(const fs::path& at, const char* options) : at_(at) {
    mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", 0, options) == 0;
  }
  ~Mounted() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  Mounted(const Mounted&) = delete;
  Mounted& operator=(const Mounted&) = delete;
  bool Done() const { return mounted_; }

 private:
  fs::path at_;
  bool mounted_ = false;
};

TEST_F(RootJobTest, ASparseSourceStaysSparse) {
  const Mounted small(scene_.Out(), "size=64m,mode=0755");
  ASSERT_TRUE(small.Done()) << std::strerror(errno);
  constexpr std::uintmax_t kTebibyte = std::uintmax_t{1} << 40;
  const fs::path source = scene_.In() / "b.txt";
  ASSERT_EQ(::truncate(source.c_str(), kTebibyte), 0);
  {
    os::UniqueFd fd(::open(source.c_str(), O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(fd);
    ASSERT_EQ(::pwrite(fd.Get(), "data in the middle", 18, 1 << 30), 18);
    const timespec times[2] = {{1100000000, 0}, {1100000000, 0}};  // keeps its position
    ASSERT_EQ(::futimens(fd.Get(), times), 0);
  }
  scene_.PutConfig("allways", "<Item>1</Item>");
  const e2e::ChildOutcome run = scene_.Run();
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(run.exitCode, 0);
  struct stat copied {};
  ASSERT_EQ(::stat((scene_.Out() / "b.txt").c_str(), &copied), 0);
  EXPECT_EQ(static_cast<std::uintmax_t>(copied.st_size), kTebibyte);
  EXPECT_LE(copied.st_blocks * 512, 1 << 20) << "the holes were written out";
  os::UniqueFd fd(::open((scene_.Out() / "b.txt").c_str(), O_RDONLY | O_CLOEXEC));
  char middle[18] = {};
  ASSERT_EQ(::pread(fd.Get(), middle, sizeof middle, 1 << 30), 18);
  EXPECT_EQ(std::string(middle, 18), "data in the middle");
}

}  // namespace
