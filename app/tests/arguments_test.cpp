// The Linux command line, read in the GNU convention.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Invocation.h"

namespace {

using app::Action;

struct ArgumentsCase {
  std::vector<std::string> arguments;
  Action action;
  const char* error;  // for a usage error
};

class ReadArgumentsTest : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(ReadArgumentsTest, ChoosesTheActionOrSaysWhatIsWrong) {
  const app::Invocation invocation = app::ReadArguments(GetParam().arguments);
  EXPECT_EQ(invocation.action, GetParam().action);
  EXPECT_EQ(invocation.error, GetParam().error);
  // What Linux hands over is read the same way.
  os::CommandLine commandLine;
  commandLine.arguments = GetParam().arguments;
  EXPECT_EQ(app::ChooseInvocation(commandLine).action, GetParam().action);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadArgumentsTest,
    testing::Values(
        ArgumentsCase{{}, Action::kJob, ""}, ArgumentsCase{{"--"}, Action::kJob, ""},
        ArgumentsCase{{"-h"}, Action::kHelp, ""}, ArgumentsCase{{"--help"}, Action::kHelp, ""},
        ArgumentsCase{{"--version"}, Action::kVersion, ""},
        ArgumentsCase{{"-n"}, Action::kDryRun, ""},
        ArgumentsCase{{"--dry-run"}, Action::kDryRun, ""},
        ArgumentsCase{{"-v"}, Action::kVerboseJob, ""},
        ArgumentsCase{{"--verbose"}, Action::kVerboseJob, ""},
        ArgumentsCase{{"--dry-run", "--"}, Action::kDryRun, ""},
        ArgumentsCase{{"/c"}, Action::kSettingsDialog, ""},
        ArgumentsCase{{"/C"}, Action::kSettingsDialog, ""},
        ArgumentsCase{{"--bogus"}, Action::kUsageError, "unknown option \"--bogus\""},
        ArgumentsCase{{"-V"}, Action::kUsageError, "unknown option \"-V\""},
        ArgumentsCase{{"-nv"}, Action::kUsageError, "unknown option \"-nv\""},
        ArgumentsCase{{"--help=x"}, Action::kUsageError, "unknown option \"--help=x\""},
        ArgumentsCase{{"x"}, Action::kUsageError, "unexpected argument \"x\""},
        ArgumentsCase{{""}, Action::kUsageError, "unexpected argument \"\""},
        ArgumentsCase{{"-"}, Action::kUsageError, "unexpected argument \"-\""},
        ArgumentsCase{{"/c "}, Action::kUsageError, "unexpected argument \"/c \""},
        ArgumentsCase{{"/c x"}, Action::kUsageError, "unexpected argument \"/c x\""},
        ArgumentsCase{{"\"/c\""}, Action::kUsageError, "unexpected argument \"\"/c\"\""},
        ArgumentsCase{{"-c"}, Action::kUsageError, "unknown option \"-c\""},
        ArgumentsCase{{"/c", "x"}, Action::kUsageError, "unexpected argument \"x\""},
        ArgumentsCase{
            {"/c", "/c"}, Action::kUsageError, "one option at a time, not \"/c\" as well"},
        ArgumentsCase{
            {"-n", "-v"}, Action::kUsageError, "one option at a time, not \"-v\" as well"},
        ArgumentsCase{{"--", "-n"}, Action::kUsageError, "unexpected argument \"-n\""},
        ArgumentsCase{{"-n", "--", "x"}, Action::kUsageError, "unexpected argument \"x\""}));

}  // namespace
