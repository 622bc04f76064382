// What the Windows facts reader finds on real entries and in this process,
// as far as Wine keeps them: Wine makes a file's descriptor from its Unix
// owner and mode (SYSTEM and the owner with full access, Everyone from the
// "others" bits, the group bits not at all) and keeps none that it is given;
// a Unix link to a folder reads as a reparse point leading to the folder.
// Only the facts are checked here; what they mean is the guard's.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/facts.h"
#include "os/tests/TempFolder.h"

namespace {

namespace right = os::right;
using os::EntryKind;
using os::Grant;

constexpr char kSystem[] = "S-1-5-18";
constexpr char kEveryone[] = "S-1-1-0";
constexpr os::Rights kFolderFull = right::kAddEntries | right::kRemoveEntries |
                                   right::kDeleteOrRename | right::kWriteAttributes |
                                   right::kChangePermissions | right::kTakeOwnership;
constexpr os::Rights kFileFull = right::kWrite | right::kDeleteOrRename | right::kWriteAttributes |
                                 right::kChangePermissions | right::kTakeOwnership;

struct Held {
  std::string id;
  os::Rights rights;
  Grant grant;
  bool operator==(const Held&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Held& held) {
  return out << held.id << " rights=0x" << std::hex << held.rights << std::dec
             << " grant=" << static_cast<int>(held.grant);
}

std::vector<Held> HoldersOf(const os::EntryFacts& facts) {
  std::vector<Held> held;
  for (const os::Holder& holder : facts.holders) {
    held.push_back({holder.who.id.Text(), holder.rights, holder.grant});
  }
  return held;
}

// Whom Wine runs every program as: the owner of what the Unix user owns.
std::string Me() {
  return os::LookAtProcess().self.id.Text();
}

TEST(WineFactsTest, ProcessRunsAsAnAdministratorOfItsOwn) {
  const os::ProcessFacts process = os::LookAtProcess();
  EXPECT_EQ(process.right, os::ProcessRight::kAdministrator);
  EXPECT_EQ(process.self.id.Text().rfind("S-1-5-21-", 0), 0u) << process.self.id.Text();
  EXPECT_EQ(process.self.kind, os::AccountKind::kUser);
  EXPECT_FALSE(process.localSystem);
  EXPECT_FALSE(process.elevated);
}

TEST(WineFactsTest, OwnFolderAndFile) {
  testing_fs::TempFolder temp;
  testing_fs::MakeFolder(temp / "folder");
  testing_fs::WriteFile(temp / "file.txt", "x");

  const os::EntryFacts folder = os::LookAtEntry(temp / "folder");
  EXPECT_EQ(folder.error, "");
  EXPECT_EQ(folder.kind, EntryKind::kFolder);
  EXPECT_EQ(folder.linkText, "");
  EXPECT_EQ(HoldersOf(folder), (std::vector<Held>{{Me(), right::kAll, Grant::kOwner},
                                                  {kSystem, kFolderFull, Grant::kEntry},
                                                  {Me(), kFolderFull, Grant::kEntry}}));

  const os::EntryFacts file = os::LookAtEntry(temp / "file.txt");
  EXPECT_EQ(file.kind, EntryKind::kFile);
  EXPECT_EQ(HoldersOf(file), (std::vector<Held>{{Me(), right::kAll, Grant::kOwner},
                                                {kSystem, kFileFull, Grant::kEntry},
                                                {Me(), kFileFull, Grant::kEntry}}));
}

// /tmp is mode 1777 on every Linux: its others may add and delete names.
TEST(WineFactsTest, AFolderEveryoneMayWrite) {
  const os::EntryFacts facts = os::LookAtEntry("Z:\\tmp");
  EXPECT_EQ(facts.kind, EntryKind::kFolder);
  const std::vector<Held> holders = HoldersOf(facts);
  ASSERT_FALSE(holders.empty());
  EXPECT_EQ(holders.back(), (Held{kEveryone,
                                  right::kAddEntries | right::kRemoveEntries |
                                      right::kDeleteOrRename | right::kWriteAttributes,
                                  Grant::kEntry}));
}

// Debian's /bin is a link to usr/bin.
TEST(WineFactsTest, AUnixLinkLeadsWhereItPoints) {
  const os::EntryFacts facts = os::LookAtEntry("Z:\\bin");
  EXPECT_EQ(facts.error, "");
  EXPECT_EQ(facts.kind, EntryKind::kLink);
  EXPECT_EQ(facts.linkText, "Z:\\usr\\bin");
}

TEST(WineFactsTest, MissingAndUnreachable) {
  testing_fs::TempFolder temp;
  testing_fs::WriteFile(temp / "file.txt", "x");
  const os::EntryFacts missing = os::LookAtEntry(temp / "missing");
  EXPECT_EQ(missing.kind, EntryKind::kMissing);
  EXPECT_EQ(missing.error, "");
  EXPECT_TRUE(missing.holders.empty());
  // Below a file is no path at all: not there either, as the system says.
  const os::EntryFacts below = os::LookAtEntry(temp / "file.txt\\below");
  EXPECT_EQ(below.kind, EntryKind::kMissing);
  EXPECT_EQ(below.error, "");
}

}  // namespace
