// What the POSIX backend reads of real entries and of a real process: mode
// bits, access lists set with setfacl, the sticky bit, link text, the
// credentials and capabilities of a process set up in a child. Only the
// facts are checked here; what they mean is the guard's.
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "os/facts.h"
#include "os/tests/ProcessDescription.h"
#include "os/tests/TempFolder.h"

namespace {

namespace right = os::right;
using os::EntryKind;
using os::Grant;

constexpr os::Rights kFileWrite = right::kWrite | right::kWriteAttributes;
constexpr os::Rights kFolderWrite = right::kAddEntries | right::kRemoveEntries;

// An account the test machine need not know: the reader names it by number.
constexpr unsigned kStranger = 4242;
constexpr unsigned kStrangers = 4343;

struct Held {
  std::string id;
  os::Rights rights;
  Grant grant;
  bool throughAccessList;
  bool operator==(const Held&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Held& held) {
  return out << held.id << " rights=0x" << std::hex << held.rights << std::dec
             << " grant=" << static_cast<int>(held.grant)
             << (held.throughAccessList ? " (access list)" : "");
}

std::vector<Held> HoldersOf(const os::EntryFacts& facts) {
  std::vector<Held> held;
  for (const os::Holder& holder : facts.holders) {
    held.push_back({holder.who.id.Text(), holder.rights, holder.grant, holder.throughAccessList});
  }
  return held;
}

std::string Native(std::string path) {
  for (char& c : path) c = c == '\\' ? '/' : c;
  return path;
}

std::string Me() {
  return "u:" + std::to_string(::geteuid());
}

std::string MyGroup() {
  return "g:" + std::to_string(::getegid());
}

Held Owner(const std::string& id) {
  return {id, right::kAll, Grant::kOwner, false};
}

// The entry a case judges: a folder or a small file.
void MakeEntry(const std::string& entry, bool folder) {
  if (folder) {
    testing_fs::MakeFolder(entry);
  } else {
    testing_fs::WriteFile(entry, "x");
  }
}

void RunCommand(const std::string& command) {
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// ---- Mode bits and the sticky bit ----------------------------------------------

struct ModeCase {
  const char* name;
  bool folder;
  mode_t mode;
  std::vector<Held> holders;  // after the owner
  bool sticky;
};

std::ostream& operator<<(std::ostream& out, const ModeCase& c) {
  return out << c.name;
}

class ModeTest : public testing::TestWithParam<ModeCase> {};

TEST_P(ModeTest, GivesOwnerThenWhoeverMayWrite) {
  const ModeCase& c = GetParam();
  testing_fs::TempFolder temp;
  const std::string entry = temp / "entry";
  MakeEntry(entry, c.folder);
  ASSERT_EQ(::chmod(Native(entry).c_str(), c.mode), 0) << std::strerror(errno);

  const os::EntryFacts facts = os::LookAtEntry(entry);
  EXPECT_EQ(facts.error, "");
  EXPECT_EQ(facts.kind, c.folder ? EntryKind::kFolder : EntryKind::kFile);
  EXPECT_EQ(facts.sticky, c.sticky);
  std::vector<Held> expected = {Owner(Me())};
  for (Held held : c.holders) {
    if (held.id == "group") held.id = MyGroup();
    expected.push_back(held);
  }
  EXPECT_EQ(HoldersOf(facts), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ModeTest,
    testing::Values(
        ModeCase{"PrivateFile", false, 0644, {}, false},
        ModeCase{
            "GroupWritesFile", false, 0664, {{"group", kFileWrite, Grant::kEntry, false}}, false},
        ModeCase{"OthersWriteFile",
                 false,
                 0606,
                 {{"everyone", kFileWrite, Grant::kEntry, false}},
                 false},
        // The owner's own bits say nothing: the owner may change them.
        ModeCase{"ReadOnlyFile", false, 0444, {}, false},
        ModeCase{"GroupWritesFolder",
                 true,
                 0775,
                 {{"group", kFolderWrite, Grant::kEntry, false}},
                 false},
        ModeCase{"EveryoneWritesFolder",
                 true,
                 0777,
                 {{"group", kFolderWrite, Grant::kEntry, false},
                  {"everyone", kFolderWrite, Grant::kEntry, false}},
                 false},
        ModeCase{"StickyFolder",
                 true,
                 01777,
                 {{"group", kFolderWrite, Grant::kEntry, false},
                  {"everyone", kFolderWrite, Grant::kEntry, false}},
                 true},
        // The bit means nothing on a file.
        ModeCase{"StickyBitOnAFile", false, 01644, {}, false}),
    [](const testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// ---- Access lists ------------------------------------------------------------------

struct AccessListCase {
  const char* name;
  bool folder;
  const char* entries;        // for setfacl -m
  std::vector<Held> holders;  // after the owner; "group" is the owning group
};

std::ostream& operator<<(std::ostream& out, const AccessListCase& c) {
  return out << c.name;
}

class AccessListTest : public testing::TestWithParam<AccessListCase> {};

TEST_P(AccessListTest, GivesEveryEntryThatMayWrite) {
  const AccessListCase& c = GetParam();
  testing_fs::TempFolder temp;
  const std::string entry = temp / "entry";
  MakeEntry(entry, c.folder);
  ASSERT_EQ(::chmod(Native(entry).c_str(), c.folder ? 0755 : 0644), 0);
  RunCommand(std::string("setfacl -m '") + c.entries + "' '" + Native(entry) + "'");

  const os::EntryFacts facts = os::LookAtEntry(entry);
  EXPECT_EQ(facts.error, "");
  std::vector<Held> expected = {Owner(Me())};
  for (Held held : c.holders) {
    if (held.id == "group") held.id = MyGroup();
    expected.push_back(held);
  }
  EXPECT_EQ(HoldersOf(facts), expected);
}

const std::string kUser = "u:" + std::to_string(kStranger);
const std::string kGroup = "g:" + std::to_string(kStrangers);

INSTANTIATE_TEST_SUITE_P(
    Entries, AccessListTest,
    testing::Values(AccessListCase{"NamedUserWritesFile",
                                   false,
                                   "u:4242:rw",
                                   {{kUser, kFileWrite, Grant::kEntry, true}}},
                    AccessListCase{"NamedGroupWritesFolder",
                                   true,
                                   "g:4343:rwx",
                                   {{kGroup, kFolderWrite, Grant::kEntry, true}}},
                    AccessListCase{"NamedUserMayOnlyRead", false, "u:4242:r", {}},
                    // The mask caps every named entry and the owning group, never others.
                    AccessListCase{"MaskTakesWritingAway",
                                   false,
                                   "u:4242:rw,g::rw,m::r,o::rw",
                                   {{"everyone", kFileWrite, Grant::kEntry, false}}},
                    AccessListCase{"OwningGroupUnderAMask",
                                   false,
                                   "u:4242:r,g::rw",
                                   {{"group", kFileWrite, Grant::kEntry, false}}},
                    AccessListCase{"EveryKindOfEntry",
                                   true,
                                   "u:4242:rwx,g:4343:rwx,g::rwx,o::rwx",
                                   {{kUser, kFolderWrite, Grant::kEntry, true},
                                    {"group", kFolderWrite, Grant::kEntry, false},
                                    {kGroup, kFolderWrite, Grant::kEntry, true},
                                    {"everyone", kFolderWrite, Grant::kEntry, false}}}),
    [](const testing::TestParamInfo<AccessListCase>& info) {
      return std::string(info.param.name);
    });

// ---- Kinds, links, errors -----------------------------------------------------------

TEST(EntryFactsTest, LinkGivesItsTextAndOwnerOnly) {
  testing_fs::TempFolder temp;
  // A link's own mode is 0777 on Linux: were it read, everyone would hold it.
  for (const std::string text : {"../elsewhere/b.txt", "/srv/in", "dangling \\ name"}) {
    const std::string link = temp / "link";
    ASSERT_EQ(::symlink(text.c_str(), Native(link).c_str()), 0) << std::strerror(errno);
    const os::EntryFacts facts = os::LookAtEntry(link);
    EXPECT_EQ(facts.kind, EntryKind::kLink) << text;
    EXPECT_EQ(facts.linkText, text);
    EXPECT_EQ(facts.error, "");
    EXPECT_EQ(HoldersOf(facts), std::vector<Held>{Owner(Me())}) << text;
    ASSERT_EQ(::unlink(Native(link).c_str()), 0);
  }
}

TEST(EntryFactsTest, KindsAndWhatCannotBeLookedAt) {
  testing_fs::TempFolder temp;
  testing_fs::WriteFile(temp / "file", "x");
  ASSERT_EQ(::mkfifo(Native(temp / "pipe").c_str(), 0600), 0) << std::strerror(errno);

  const os::EntryFacts missing = os::LookAtEntry(temp / "missing");
  EXPECT_EQ(missing.kind, EntryKind::kMissing);
  EXPECT_EQ(missing.error, "");
  EXPECT_TRUE(missing.holders.empty());

  const os::EntryFacts pipe = os::LookAtEntry(temp / "pipe");
  EXPECT_EQ(pipe.kind, EntryKind::kOther);
  EXPECT_EQ(HoldersOf(pipe), std::vector<Held>{Owner(Me())});

  // Through a file: not missing, and the system's words say why.
  const os::EntryFacts through = os::LookAtEntry(temp / "file\\below");
  EXPECT_EQ(through.kind, EntryKind::kMissing);
  EXPECT_EQ(through.error, std::strerror(ENOTDIR));
}

// Another owner and group, as root gives them.
TEST(EntryFactsTest, OwnerAndGroupAreTheEntrysOwn) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file away needs root";
  testing_fs::TempFolder temp;
  const std::string file = temp / "file";
  testing_fs::WriteFile(file, "x");
  ASSERT_EQ(::chown(Native(file).c_str(), kStranger, kStrangers), 0) << std::strerror(errno);
  ASSERT_EQ(::chmod(Native(file).c_str(), 0664), 0);
  EXPECT_EQ(HoldersOf(os::LookAtEntry(file)),
            (std::vector<Held>{Owner(kUser), {kGroup, kFileWrite, Grant::kEntry, false}}));
}

// ---- The process ----------------------------------------------------------------------

// The process facts of a child that first runs `become` (false when it could
// not); the parent never looks at its own, which are read once per process.
// With a `program`, the child runs it and it tells its own.
std::string ProcessFactsOfChild(const std::function<bool()>& become,
                                const std::string& program = "") {
  int ends[2];
  if (::pipe(ends) != 0) return std::string("pipe: ") + std::strerror(errno);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    std::string said;
    if (!become()) {
      said = std::string("could not set up: ") + std::strerror(errno);
    } else if (!program.empty()) {
      ::dup2(ends[1], STDOUT_FILENO);
      ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      said = program + ": " + std::strerror(errno);
    } else {
      said = testing_fs::ProcessDescription(os::LookAtProcess());
    }
    const ssize_t written = ::write(ends[1], said.data(), said.size());
    ::_exit(written == static_cast<ssize_t>(said.size()) ? 0 : 1);
  }
  ::close(ends[1]);
  std::string said;
  char buffer[256];
  for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;) said.append(buffer, got);
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return said;
}

std::string Described(os::ProcessRight right, const std::string& self) {
  return "right " + std::to_string(static_cast<int>(right)) + ", self " + self;
}

// Leaves root for kStranger, keeping of the capabilities only `kept`, and
// `dormant` as permitted alone, not in effect.
bool BecomeStrangerWith(std::vector<int> kept, std::vector<int> dormant = {}) {
  if (::prctl(PR_SET_KEEPCAPS, 1) != 0) return false;
  if (::setresgid(kStrangers, kStrangers, kStrangers) != 0) return false;
  if (::setresuid(kStranger, kStranger, kStranger) != 0) return false;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3] = {};
  for (const int capability : kept) {
    sets[capability / 32].effective |= 1U << (capability % 32);
    sets[capability / 32].permitted |= 1U << (capability % 32);
  }
  for (const int capability : dormant) sets[capability / 32].permitted |= 1U << (capability % 32);
  return ::syscall(SYS_capset, &header, sets) == 0;
}

class ProcessFactsTest : public testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "setting up another account's process needs root";
  }
};

TEST_F(ProcessFactsTest, RootIsRoot) {
  EXPECT_EQ(ProcessFactsOfChild([] { return true; }), Described(os::ProcessRight::kRoot, "u:0"));
}

TEST_F(ProcessFactsTest, EachCapabilityThatPassesPermissions) {
  const struct {
    int capability;
    os::ProcessRight right;
  } cases[] = {
      {CAP_DAC_OVERRIDE, os::ProcessRight::kDacOverride},
      {CAP_DAC_READ_SEARCH, os::ProcessRight::kDacReadSearch},
      {CAP_FOWNER, os::ProcessRight::kFowner},
      {CAP_CHOWN, os::ProcessRight::kChown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProcessFactsOfChild([&] { return BecomeStrangerWith({c.capability}); }),
              Described(c.right, kUser))
        << "capability " << c.capability;
  }
  // Of several, the first in the order of the right's values.
  EXPECT_EQ(ProcessFactsOfChild([] {
              return BecomeStrangerWith({CAP_CHOWN, CAP_FOWNER});
            }),
            Described(os::ProcessRight::kFowner, kUser));
}

TEST_F(ProcessFactsTest, CapabilitiesThatPassNoPermissionAreNoRight) {
  EXPECT_EQ(ProcessFactsOfChild([] { return BecomeStrangerWith({}); }),
            Described(os::ProcessRight::kNone, kUser));
  EXPECT_EQ(ProcessFactsOfChild([] {
              return BecomeStrangerWith({CAP_NET_BIND_SERVICE, CAP_KILL});
            }),
            Described(os::ProcessRight::kNone, kUser));
  // Permitted but not in effect: the process would have to raise it first.
  EXPECT_EQ(ProcessFactsOfChild([] { return BecomeStrangerWith({}, {CAP_DAC_OVERRIDE}); }),
            Described(os::ProcessRight::kNone, kUser));
}

// Root's rights that came with a set-user-id program file, started by
// another user: the kernel says so (AT_SECURE).
TEST_F(ProcessFactsTest, RightFromASetUserIdProgram) {
  testing_fs::TempFolder temp;
  ASSERT_EQ(::chmod(Native(temp.Path()).c_str(), 0755), 0);
  const std::string probe = Native(temp / "probe");
  std::filesystem::copy_file(MORVELA_PROCESS_FACTS_PROBE, probe);
  ASSERT_EQ(::chown(probe.c_str(), 0, 0), 0) << std::strerror(errno);
  ASSERT_EQ(::chmod(probe.c_str(), 04755), 0) << std::strerror(errno);
  EXPECT_EQ(ProcessFactsOfChild([] { return BecomeStrangerWith({}); }, probe),
            Described(os::ProcessRight::kRoot, "u:0") + ", from the program file");
  // The same program as a plain file: the stranger's own facts.
  ASSERT_EQ(::chmod(probe.c_str(), 0755), 0);
  EXPECT_EQ(ProcessFactsOfChild([] { return BecomeStrangerWith({}); }, probe),
            Described(os::ProcessRight::kNone, kUser));
}

}  // namespace
