#include <gtest/gtest.h>

#include <string>

#include "application/Application.h"

namespace {

struct PeriodCase {
  std::string message;
  std::string shown;
};

class WithClosingPeriodTest : public testing::TestWithParam<PeriodCase> {};

TEST_P(WithClosingPeriodTest, AppendsAPeriodAfterCharactersAboveIt) {
  EXPECT_EQ(fw::WithClosingPeriod(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WithClosingPeriodTest,
    testing::Values(PeriodCase{"Range check error", "Range check error."},
                    PeriodCase{"List index out of bounds (-2)", "List index out of bounds (-2)"},
                    PeriodCase{"", ""}, PeriodCase{"Done.", "Done."}, PeriodCase{"Stop!", "Stop!"},
                    PeriodCase{"a-", "a-"},                           // '-' is below '.'
                    PeriodCase{"a,", "a,"}, PeriodCase{"a/", "a/."},  // '/' is above '.'
                    PeriodCase{"Line 7", "Line 7."}, PeriodCase{"x ", "x "},
                    PeriodCase{"two\r\n", "two\r\n"}, PeriodCase{"x:", "x:."},
                    // Bytes above 127 count as unsigned: a last accented letter
                    // gets its period like any other letter.
                    PeriodCase{"caf\xC3\xA9", "caf\xC3\xA9."}, PeriodCase{"\xE9", "\xE9."}));

}  // namespace
