// Without a window system the exception display writes one line per error to
// standard error; these cases read that line.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "application/Application.h"
#include "framework/Exceptions.h"

namespace {

struct GuardCase {
  const char* name;
  std::function<void()> step;
  std::string line;  // what standard error shows, "" when nothing is shown
};

// Test names and failure reports show the case by its name.
void PrintTo(const GuardCase& c, std::ostream* out) {
  *out << c.name;
}

class GuardTest : public testing::TestWithParam<GuardCase> {};

TEST_P(GuardTest, ShowsWhatEscapesOnce) {
  application::Application application;
  application.SetTitle("Morvela Copy");
  application.Initialize();
  testing::internal::CaptureStderr();
  const bool finished = application.Guard(GetParam().step);
  const std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_EQ(shown, GetParam().line);
  EXPECT_EQ(finished, GetParam().line.empty());
  EXPECT_EQ(application.ErrorsShown(), GetParam().line.empty() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GuardTest,
    testing::Values(GuardCase{"Nothing", [] {}, ""},
                    GuardCase{"RangeError", [] { throw fw::RangeError(); }, "Range check error.\n"},
                    GuardCase{"ListIndex", [] { throw fw::ListIndexError(-2); },
                              "List index out of bounds (-2)\n"},
                    GuardCase{"EmptyFamilyMessage", [] { throw fw::Exception(""); }, "\n"},
                    GuardCase{"LineBreaksBecomeBlanks",
                              [] { throw fw::Exception("Bad tag\r\nLine: 3\r\n<Config>\n<x"); },
                              "Bad tag Line: 3 <Config> <x.\n"},
                    // Outside the family the message is not shown at all.
                    GuardCase{"StdException", [] { throw std::runtime_error("secret"); }, "\n"},
                    GuardCase{"Int", [] { throw 42; }, "\n"}),
    [](const testing::TestParamInfo<GuardCase>& info) { return std::string(info.param.name); });

TEST(ApplicationTest, CountsEveryErrorShown) {
  application::Application application;
  testing::internal::CaptureStderr();
  application.ShowException("first");
  application.Guard([] { throw fw::RangeError(); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "first.\nRange check error.\n");
  EXPECT_EQ(application.ErrorsShown(), 2);
}

TEST(ApplicationTest, HandleExceptionOutsideACatchShowsNothing) {
  application::Application application;
  testing::internal::CaptureStderr();
  application.HandleException();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(application.ErrorsShown(), 0);
}

}  // namespace
