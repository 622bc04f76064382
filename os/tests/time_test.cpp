// Breaking file times down into UTC calendar fields.
#include <gtest/gtest.h>

#include <ostream>

#include "os/os.h"
#include "os/tests/TempFolder.h"

namespace {

// time counts 100-nanosecond ticks from the start of 1601 in UTC, so 10,000 of them make a
// millisecond.
struct BreakDownCase {
  os::FileTime time;
  os::UtcFields fields;
};

std::ostream& operator<<(std::ostream& out, const BreakDownCase& c) {
  return out << c.time;
}

class BreakDownUtcTest : public testing::TestWithParam<BreakDownCase> {};

TEST_P(BreakDownUtcTest, GivesTheCalendarFields) {
  os::UtcFields fields;
  ASSERT_TRUE(os::BreakDownUtc(GetParam().time, fields));
  const os::UtcFields& want = GetParam().fields;
  EXPECT_EQ(fields.year, want.year);
  EXPECT_EQ(fields.month, want.month);
  EXPECT_EQ(fields.day, want.day);
  EXPECT_EQ(fields.hour, want.hour);
  EXPECT_EQ(fields.minute, want.minute);
  EXPECT_EQ(fields.second, want.second);
  EXPECT_EQ(fields.millisecond, want.millisecond);
}

// The 1970 row is 134,774 days of 86,400 seconds, at 10,000,000 ticks a second. In the 2008 rows
// the ticks past the second are 450000 and 459999; divided by 10,000, both give 45. The two rows
// around the year 10000 lie one millisecond apart.
INSTANTIATE_TEST_SUITE_P(
    Times, BreakDownUtcTest,
    testing::Values(BreakDownCase{0, {1601, 1, 1, 0, 0, 0, 0}},
                    BreakDownCase{128684166230450000, {2008, 10, 14, 0, 10, 23, 45}},
                    // Ticks below a millisecond are dropped, never rounded up.
                    BreakDownCase{128684166230459999, {2008, 10, 14, 0, 10, 23, 45}},
                    BreakDownCase{125963423999990000, {2000, 2, 29, 23, 59, 59, 999}},
                    BreakDownCase{116444736000000000, {1970, 1, 1, 0, 0, 0, 0}},
                    BreakDownCase{2650467743999990000, {9999, 12, 31, 23, 59, 59, 999}},
                    BreakDownCase{2650467744000000000, {10000, 1, 1, 0, 0, 0, 0}},
                    BreakDownCase{0x7FFF'FFFF'FFFF'FFFF, {30828, 9, 14, 2, 48, 5, 477}}));

TEST(BreakDownUtc, RefusesTimesBeyondTheSystemsRange) {
  os::UtcFields fields;
  // One tick more than the largest time the table above accepts, and the first with the top bit
  // set.
  EXPECT_FALSE(os::BreakDownUtc(0x8000'0000'0000'0000, fields));
  EXPECT_FALSE(os::BreakDownUtc(~os::FileTime{0}, fields));
}

// Every month's first and last day over four centuries, leap rules included,
// against a plain day count.
TEST(BreakDownUtc, AgreesWithADayCountOverFourCenturies) {
  constexpr unsigned kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The range holds 1700, 1800, 1900, 2100, 2200 and 2300, which have no leap day, and 2000 and
  // 2400, which do.
  for (int year = 1601; year <= 2401; ++year) {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    for (unsigned month = 1; month <= 12; ++month) {
      // The condition adds 0 or 1: February has 28 + 1 = 29 days in 2000 and 28 in 1900.
      const unsigned last = kMonthDays[month - 1] + (month == 2 && leap);
      for (const unsigned day : {1u, last}) {
        os::UtcFields fields;
        // So late in the day, a result two seconds too high already shows as a wrong date. The
        // first mismatch ends the test, which otherwise makes 801 * 12 * 2 = 19,224 rounds.
        ASSERT_TRUE(
            os::BreakDownUtc(testing_fs::MakeFileTime(year, month, day, 23, 59, 58, 7), fields));
        ASSERT_EQ(fields.year, static_cast<unsigned>(year));
        ASSERT_EQ(fields.month, month);
        ASSERT_EQ(fields.day, day) << year << "-" << month;
        ASSERT_EQ(fields.hour, 23u);
        ASSERT_EQ(fields.second, 58u);
        ASSERT_EQ(fields.millisecond, 7u);
      }
    }
  }
}

}  // namespace
