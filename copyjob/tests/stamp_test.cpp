// Stamp texts, zero padding, comparing stamps, path joining and reading a
// file's stamp.
#include <gtest/gtest.h>

#include <ostream>

#include "copyjob/Stamp.h"
#include "os/tests/Blockers.h"
#include "os/tests/TempFolder.h"

namespace {

using copyjob::FileStamp;
using copyjob::PadLeftZeros;
using copyjob::StampText;

// Checks the text form of file times from its parts up to reading it from a file on disk. Tables
// of cases cover zero padding, the written form and the comparison; the remaining tests set a
// known write time on a temporary file and expect the same fields back as text. An empty stamp
// links the two halves: reading gives it for a missing file, and the comparison treats it as older
// than any real stamp in the table.
struct PadCase {
  const char* text;
  std::size_t width;
  const char* padded;
};

// The quotes keep an empty text visible in a failure message, as in "" to 2.
std::ostream& operator<<(std::ostream& out, const PadCase& c) {
  return out << '"' << c.text << "\" to " << c.width;
}

class PadLeftZerosTest : public testing::TestWithParam<PadCase> {};

TEST_P(PadLeftZerosTest, PadsButNeverCuts) {
  EXPECT_EQ(PadLeftZeros(GetParam().text, GetParam().width), GetParam().padded);
}

// The width is a minimum: "7" to 4 gains three zeros, while "123" to 2 stays whole. An empty text
// becomes all zeros, or stays empty at width 0.
INSTANTIATE_TEST_SUITE_P(Texts, PadLeftZerosTest,
                         testing::Values(PadCase{"123", 2, "123"}, PadCase{"", 2, "00"},
                                         PadCase{"7", 4, "0007"}, PadCase{"12", 2, "12"},
                                         PadCase{"5", 0, "5"}, PadCase{"", 0, ""}));

// The fields run from year down to millisecond, in the order the text shows them.
struct StampCase {
  os::UtcFields fields;
  const char* stamp;
};

std::ostream& operator<<(std::ostream& out, const StampCase& c) {
  return out << c.stamp;
}

class StampTextTest : public testing::TestWithParam<StampCase> {};

TEST_P(StampTextTest, WritesTheFixedForm) {
  EXPECT_EQ(StampText(GetParam().fields), GetParam().stamp);
}

// Milliseconds take four digits, so 45 is written 0045, while month, day and clock fields take
// two. The year may grow to five digits.
INSTANTIATE_TEST_SUITE_P(
    Fields, StampTextTest,
    testing::Values(StampCase{{2008, 10, 14, 0, 10, 23, 45}, "2008-10-14 00:10:23:0045"},
                    StampCase{{2011, 3, 9, 4, 5, 6, 7}, "2011-03-09 04:05:06:0007"},
                    StampCase{{2011, 12, 31, 23, 59, 59, 0}, "2011-12-31 23:59:59:0000"},
                    StampCase{{1601, 1, 1, 0, 0, 0, 999}, "1601-01-01 00:00:00:0999"},
                    StampCase{{10000, 1, 1, 0, 0, 0, 0}, "10000-01-01 00:00:00:0000"}));

// Ten characters of date, a space, eight of time, a colon and four of milliseconds make 24; code
// that relies on a fixed length would break from the year 10000 on.
TEST(StampText, IsTwentyFourCharactersForFourDigitYearsAndOneMoreForFive) {
  EXPECT_EQ(StampText({9999, 12, 31, 23, 59, 59, 999}).size(), 24u);
  EXPECT_EQ(StampText({10000, 1, 1, 0, 0, 0, 0}).size(), 25u);
}

// The flag tells whether source is strictly newer than target; equal stamps expect false.
struct NewerCase {
  const char* source;
  const char* target;
  bool newer;
};

std::ostream& operator<<(std::ostream& out, const NewerCase& c) {
  return out << '"' << c.source << "\" over \"" << c.target << '"';
}

class StampIsNewerTest : public testing::TestWithParam<NewerCase> {};

TEST_P(StampIsNewerTest, ComparesStamps) {
  EXPECT_EQ(copyjob::StampIsNewer(GetParam().source, GetParam().target), GetParam().newer);
}

// An empty target loses to any real source, an empty source does not win, and two empty stamps
// count as equal. The last two cases rule out a plain text comparison, which would put "10000"
// before "9999".
INSTANTIATE_TEST_SUITE_P(
    Stamps, StampIsNewerTest,
    testing::Values(NewerCase{"2008-10-14 00:10:23:0046", "2008-10-14 00:10:23:0045", true},
                    NewerCase{"2008-10-14 00:10:23:0045", "2008-10-14 00:10:23:0045", false},
                    NewerCase{"2008-10-14 00:10:23:0045", "2009-01-01 00:00:00:0000", false},
                    NewerCase{"2008-10-14 00:10:23:0045", "", true},
                    NewerCase{"", "2008-10-14 00:10:23:0045", false}, NewerCase{"", "", false},
                    NewerCase{"10000-01-01 00:00:00:0000", "9999-12-31 23:59:59:0999", true},
                    NewerCase{"9999-12-31 23:59:59:0999", "10000-01-01 00:00:00:0000", false}));

TEST(FileStamp, ReadsTheLastWriteTimeOfAFile) {
  testing_fs::TempFolder folder;
  testing_fs::WriteFile(folder / "a.txt", "a");
  testing_fs::SetLastWrite(folder / "a.txt", testing_fs::MakeFileTime(2008, 10, 14, 0, 10, 23, 45));
  EXPECT_EQ(FileStamp(folder / "a.txt"), "2008-10-14 00:10:23:0045");
}

// Held open by another program without sharing, or readable by nobody.
TEST(FileStamp, ReadsTheRecordedTimeOfAFileThatCannotBeOpened) {
  testing_fs::TempFolder folder;
  testing_fs::WriteFile(folder / "a.txt", "a");
  testing_fs::SetLastWrite(folder / "a.txt", testing_fs::MakeFileTime(2008, 10, 14, 0, 10, 23, 45));
  // Blocking comes after the file is written and dated, since those steps need access to it. The
  // result is kept in a variable so that it lives through the read below; a discarded one would be
  // destroyed at once.
  const auto blocker = testing_fs::MakeUnopenable(folder / "a.txt");
  EXPECT_EQ(FileStamp(folder / "a.txt"), "2008-10-14 00:10:23:0045");
}

TEST(FileStamp, IsEmptyWhenThereIsNoFile) {
  testing_fs::TempFolder folder;
  testing_fs::MakeFolder(folder / "sub");
  EXPECT_EQ(FileStamp(folder / "missing.txt"), "");
  // A folder exists and has a write time too, yet it must give the same empty stamp as a missing
  // file.
  EXPECT_EQ(FileStamp(folder / "sub"), "");
}

}  // namespace
