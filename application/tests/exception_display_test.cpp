#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/Application.h"
#include "framework/Exceptions.h"

namespace {

struct PeriodCase {
  std::string message;
  std::string shown;
};

class WithClosingPeriodTest : public testing::TestWithParam<PeriodCase> {};

TEST_P(WithClosingPeriodTest, AppendsAPeriodAfterCharactersAboveIt) {
  EXPECT_EQ(application::WithClosingPeriod(GetParam().message), GetParam().shown);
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

// What the display asked of the system, recorded instead of done.
struct OutletCalls {
  std::vector<std::string> boxes;  // "caption|text"
  std::vector<std::string> logs;   // "source|text"
};

application::ErrorOutlets Recording(OutletCalls& calls, bool interactive) {
  application::ErrorOutlets outlets;
  outlets.sessionIsInteractive = [interactive] { return interactive; };
  outlets.showErrorBox = [&calls](os::WindowHandle, const std::string& text,
                                  const std::string& caption) {
    calls.boxes.push_back(caption + "|" + text);
  };
  outlets.logError = [&calls](const std::string& text, const std::string& source) {
    calls.logs.push_back(source + "|" + text);
  };
  return outlets;
}

struct OutletCase {
  const char* name;
  bool interactive;
  std::vector<std::string> boxes;
  std::vector<std::string> logs;
};

class ErrorOutletTest : public testing::TestWithParam<OutletCase> {};

// A box where nobody can press OK would hold a scheduled run for good: there
// the same text, period and all, goes to the log, and still counts as shown.
TEST_P(ErrorOutletTest, SendsEachErrorWhereItCanBeSeen) {
  OutletCalls calls;
  application::Application application(Recording(calls, GetParam().interactive));
  application.SetTitle("Morvela Copy");
  application.Guard([] { throw fw::RangeError(); });
  application.ShowException("List index out of bounds (-2)");
  EXPECT_EQ(calls.boxes, GetParam().boxes);
  EXPECT_EQ(calls.logs, GetParam().logs);
  EXPECT_EQ(application.ErrorsShown(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, ErrorOutletTest,
    testing::Values(OutletCase{"Interactive",
                               true,
                               {"Morvela Copy|Range check error.",
                                "Morvela Copy|List index out of bounds (-2)"},
                               {}},
                    OutletCase{"NobodyToSeeIt",
                               false,
                               {},
                               {"Morvela Copy|Range check error.",
                                "Morvela Copy|List index out of bounds (-2)"}}),
    [](const testing::TestParamInfo<OutletCase>& info) { return std::string(info.param.name); });

}  // namespace
