// Who made a mount, read from the texts of the kernel's mount table and of
// mount(8)'s record of user mounts, as Linux writes them.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "os/facts_posix.h"

namespace {

struct Case {
  const char* name;
  std::string mountinfo;
  std::string utab;
  std::string point;
  std::optional<uid_t> userId;
  std::string userName;
  std::string loopDevice;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

// One mountinfo line for a mount of `type` from `source` on `point`.
std::string Line(const std::string& point, const std::string& type, const std::string& source,
                 const std::string& options = "rw") {
  return "36 25 7:0 / " + point + " rw,nosuid,relatime shared:1 - " + type + " " + source + " " +
         options + "\n";
}

const std::string kRoot = Line("/", "ext4", "/dev/vda1", "rw,errors=remount-ro");

class MountMakersTest : public testing::TestWithParam<Case> {};

TEST_P(MountMakersTest, TellsWhoMadeTheMount) {
  const Case& c = GetParam();
  const std::map<std::string, os::MountMaker> makers = os::MountMakers(kRoot + c.mountinfo, c.utab);
  ASSERT_EQ(makers.count("/"), 1u);
  EXPECT_FALSE(makers.at("/").userId);
  EXPECT_EQ(makers.at("/").userName, "");
  const auto found = makers.find(c.point);
  ASSERT_NE(found, makers.end());
  EXPECT_EQ(found->second.userId, c.userId);
  EXPECT_EQ(found->second.userName, c.userName);
  EXPECT_EQ(found->second.loopDevice, c.loopDevice);
}

INSTANTIATE_TEST_SUITE_P(
    Mounts, MountMakersTest,
    testing::Values(
        Case{"FuseMountOfAUser",
             Line("/srv/her", "fuse.sshfs", "her@host:", "rw,user_id=1001,group_id=1001"), "",
             "/srv/her", 1001u, "", ""},
        Case{"FuseMountWithoutAUserId", Line("/srv/fs", "fuse", "x", "rw,allow_other"), "",
             "/srv/fs", std::nullopt, "", ""},
        // An fstab line with "user": mount(8) records who mounted it.
        Case{"UserMountOfAnImage", Line("/mnt/her\\040image", "ext4", "/dev/loop3"),
             "SRC=/dev/loop3 TARGET=/mnt/her\\040image ROOT=/ OPTS=user=alice,loop\n",
             "/mnt/her image", std::nullopt, "alice", "loop3"},
        // A record of a mount no longer there names no maker of another.
        Case{"StaleRecordOfAnotherPoint", Line("/mnt/x", "ext4", "/dev/sdb1"),
             "SRC=/dev/sdb1 TARGET=/mnt/y ROOT=/ OPTS=user=alice\n", "/mnt/x", std::nullopt, "",
             ""},
        Case{"RemovableMediaMountedForAUser", Line("/media/bob/STICK", "vfat", "/dev/sdb1"), "",
             "/media/bob/STICK", std::nullopt, "bob", ""},
        Case{"RemovableMediaUnderRunMedia", Line("/run/media/bob/CARD", "exfat", "/dev/sdc1"), "",
             "/run/media/bob/CARD", std::nullopt, "bob", ""},
        // Debian's fstab puts optical drives straight below /media.
        Case{"MediaFolderOfNoUser", Line("/media/cdrom0", "iso9660", "/dev/sr0"), "",
             "/media/cdrom0", std::nullopt, "", ""},
        Case{"PartitionOfALoopDevice", Line("/mnt/p", "ext4", "/dev/loop12p1"), "", "/mnt/p",
             std::nullopt, "", "loop12"},
        // The table's last line needs no line end to count.
        Case{"LastLineWithoutItsEnd", "37 25 0:40 / /srv/last rw - fuse.x x user_id=1002", "",
             "/srv/last", 1002u, "", ""},
        // The last mount on a point is the one seen there.
        Case{"MountOverAnother",
             Line("/srv/in", "fuse.x", "x", "user_id=1001") + Line("/srv/in", "ext4", "/dev/sdd1"),
             "", "/srv/in", std::nullopt, "", ""}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
