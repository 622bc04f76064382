// A file's last-write time as the listing and a look at the file give it:
// the same number, of any year the file system holds, rounded down.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <vector>

#include "os/os.h"
#include "os/tests/TempFolder.h"

namespace {

using testing_fs::MakeFileTime;

struct TimeCase {
  const char* what;
  os::FileTime set;
  unsigned nanoseconds;  // beyond `set`
  os::FileTime read;
};

std::ostream& operator<<(std::ostream& out, const TimeCase& c) {
  return out << c.what;
}

class LastWriteTimeTest : public testing::TestWithParam<TimeCase> {};

// Every way the backend reads a time gives the same one.
TEST_P(LastWriteTimeTest, IsTheSameInTheListingAndOnTheFile) {
#ifdef _WIN32
  testing_fs::TempFolder folder;
#else
  testing_fs::TempFolder folder(testing_fs::MemoryFileSystem());
#endif
  testing_fs::WriteFile(folder / "a.txt", "a");
  testing_fs::SetLastWrite(folder / "a.txt", GetParam().set, GetParam().nanoseconds);

  std::vector<os::FileTime> listed;
  os::ListFolder(folder / "*.txt", [&](const os::FolderEntry& entry) {
    listed.push_back(entry.lastWrite);
    return true;
  });
  EXPECT_EQ(listed, std::vector<os::FileTime>{GetParam().read});
  EXPECT_EQ(os::RecordedLastWrite(folder / "a.txt"), GetParam().read);
  EXPECT_EQ(os::OpenedFileLastWrite(folder / "a.txt"), GetParam().read);
}

const os::FileTime k2008 = MakeFileTime(2008, 10, 14, 0, 10, 23, 45);

INSTANTIATE_TEST_SUITE_P(
    Times, LastWriteTimeTest,
    testing::Values(TimeCase{"2008", k2008, 0, k2008},
                    TimeCase{"2008 and 0.9 ms, rounded down", k2008, 900'000, k2008},
                    TimeCase{"1980", MakeFileTime(1980, 1, 1), 0, MakeFileTime(1980, 1, 1)},
                    TimeCase{"2100", MakeFileTime(2100, 2, 28, 23, 59, 59, 999), 0,
                             MakeFileTime(2100, 2, 28, 23, 59, 59, 999)}
#ifndef _WIN32
                    ,
                    TimeCase{"1500", MakeFileTime(1500, 6, 1), 0, MakeFileTime(1500, 6, 1)},
                    TimeCase{"1601", 0, 0, 0},
                    TimeCase{"0.1 ms before 1601, rounded down", -1, 900'000, -1},
                    TimeCase{"0.1 ms after 1601, rounded down", 0, 100'000, 0},
                    TimeCase{"10000", MakeFileTime(10000, 1, 1), 0, MakeFileTime(10000, 1, 1)},
                    TimeCase{"30828", MakeFileTime(30828, 9, 14, 2, 48, 5, 478), 0,
                             MakeFileTime(30828, 9, 14, 2, 48, 5, 478)},
                    TimeCase{"33658", MakeFileTime(33658, 1, 1), 0, MakeFileTime(33658, 1, 1)}
#endif
                    ));

// The days the times count, against the calendar: what a file dated by a
// test says is what the date says.
TEST(MakeFileTime, CountsDaysOfTheCalendar) {
  EXPECT_EQ(MakeFileTime(1601, 1, 1), 0);
  EXPECT_EQ(MakeFileTime(1970, 1, 1), 11'644'473'600'000);
  EXPECT_EQ(MakeFileTime(2008, 10, 14, 0, 10, 23, 45), 12'868'416'623'045);
  EXPECT_EQ(MakeFileTime(1600, 12, 31, 23, 59, 59, 999), -1);
  EXPECT_EQ(MakeFileTime(1600, 3, 1) - MakeFileTime(1600, 2, 28), 2 * 86'400'000);
  EXPECT_EQ(MakeFileTime(2001, 1, 1) - MakeFileTime(1601, 1, 1), 146'097LL * 86'400'000);
  EXPECT_EQ(MakeFileTime(1201, 1, 1) - MakeFileTime(1601, 1, 1), -146'097LL * 86'400'000);
}

}  // namespace
