// Another user's FUSE mount is that user's, and never asked: such a file
// system says what it likes of owners and modes, and may never answer. Its
// own test program, since the mounts are read once per process, at the first
// look at any entry. The mount has no daemon behind it: a look that asked it
// anything would be refused, which fails the test instead of hanging it.
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "os/facts.h"
#include "os/tests/TempFolder.h"
#include "os/unique_handles.h"

namespace {

std::string Native(std::string path) {
  for (char& c : path) c = c == '\\' ? '/' : c;
  return path;
}

TEST(FuseMountFactsTest, AnotherUsersMountIsTheirsUnasked) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a file system for another user needs root";
  testing_fs::TempFolder temp;
  // A blank, which mountinfo writes as an octal escape.
  const std::string point = temp / "mounted here";
  testing_fs::MakeFolder(point);
  const os::UniqueFd device(::open("/dev/fuse", O_RDWR | O_CLOEXEC));
  ASSERT_TRUE(device.IsValid()) << "/dev/fuse: " << std::strerror(errno);
  const std::string options =
      "fd=" + std::to_string(device.Get()) + ",rootmode=40000,user_id=4242,group_id=4343";
  ASSERT_EQ(::mount("morvela-test", Native(point).c_str(), "fuse.morvela-test", 0, options.c_str()),
            0)
      << std::strerror(errno);

  const os::EntryFacts facts = os::LookAtEntry(point);
  ::umount2(Native(point).c_str(), MNT_DETACH);
  EXPECT_EQ(facts.error, "");
  EXPECT_EQ(facts.kind, os::EntryKind::kFolder);
  ASSERT_EQ(facts.holders.size(), 1u);
  EXPECT_EQ(facts.holders[0].who.id, os::AccountId::User(4242));
  EXPECT_EQ(facts.holders[0].rights, os::right::kAll);
  EXPECT_EQ(facts.holders[0].grant, os::Grant::kOwner);
}

}  // namespace
