// Reading the last-write time "If Newest" compares a file by.
#include <gtest/gtest.h>

#include "copyjob/LastWrite.h"
#include "os/tests/Blockers.h"
#include "os/tests/TempFolder.h"

namespace {

using copyjob::LastWrite;

const os::FileTime kWritten = testing_fs::MakeFileTime(2008, 10, 14, 0, 10, 23, 45);

TEST(LastWrite, ReadsTheLastWriteTimeOfAFile) {
  testing_fs::TempFolder folder;
  testing_fs::WriteFile(folder / "a.txt", "a");
  testing_fs::SetLastWrite(folder / "a.txt", kWritten);
  EXPECT_EQ(LastWrite(folder / "a.txt"), kWritten);
}

// Held open by another program without sharing, or readable by nobody.
TEST(LastWrite, ReadsTheRecordedTimeOfAFileThatCannotBeOpened) {
  testing_fs::TempFolder folder;
  testing_fs::WriteFile(folder / "a.txt", "a");
  testing_fs::SetLastWrite(folder / "a.txt", kWritten);
  const auto blocker = testing_fs::MakeUnopenable(folder / "a.txt");
  EXPECT_EQ(LastWrite(folder / "a.txt"), kWritten);
}

TEST(LastWrite, IsEmptyWhenThereIsNoFile) {
  testing_fs::TempFolder folder;
  testing_fs::MakeFolder(folder / "sub");
  EXPECT_EQ(LastWrite(folder / "missing.txt"), std::nullopt);
  EXPECT_EQ(LastWrite(folder / "sub"), std::nullopt);
}

}  // namespace
