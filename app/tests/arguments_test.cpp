// The console programs' command line, read by the GNU rules: bundled short
// options, long options shortened to a prefix that names one, "--", the
// folder of -C in every spelling, and what wins when several modes are
// asked for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Invocation.h"

namespace {

using app::Action;

// One command line and the whole result expected from reading it. An argument is one element of
// the vector, so "a b" is a single argument with a blank in it.
struct ArgumentsCase {
  std::vector<std::string> arguments;
  // One action remains however many options are given: check wins over dry run, and dry run over
  // verbose, whatever the order of -n and -v. Help and version end the reading where they stand,
  // so "-n --help --bogus" is help and not an error about "--bogus".
  Action action;
  // Repeated folders are all kept, in the order given: "-C a -C b" gives a, then b. The option
  // takes the next argument whatever it looks like, so "--directory -n" names a folder "-n" and
  // asks for no dry run.
  std::vector<std::string> folders;
  // True only together with check, dry run or verbose; "--json" alone is a usage error, and the
  // flag is then expected to be false.
  bool json;
  // Empty, not null, where no error is expected, because the test compares it as text.
  const char* error;  // for a usage error
};

// GoogleTest finds this function through the namespace of its argument type, so it has to stay
// beside the struct. The brackets keep blanks and empty arguments visible in a failure: {"-C", "a
// b"} prints as [-C][a b].
void PrintTo(const ArgumentsCase& c, std::ostream* out) {
  for (const std::string& argument : c.arguments) *out << '[' << argument << ']';
}

class ReadArgumentsTest : public testing::TestWithParam<ArgumentsCase> {};

// EXPECT rather than ASSERT lets a failing case report all the fields that differ. The error is
// compared word for word, so rewording a message in ReadArguments means changing the cases too.
TEST_P(ReadArgumentsTest, ChoosesTheActionOrSaysWhatIsWrong) {
  const app::Invocation invocation = app::ReadArguments(GetParam().arguments);
  EXPECT_EQ(invocation.action, GetParam().action);
  EXPECT_EQ(invocation.folders, GetParam().folders);
  EXPECT_EQ(invocation.json, GetParam().json);
  EXPECT_EQ(invocation.error, GetParam().error);
}

// No arguments and a lone "--" both mean the ordinary job. "/c" is taken in either case of the
// letter, but only as the sole argument, as the usage errors below show.
INSTANTIATE_TEST_SUITE_P(
    OneOption, ReadArgumentsTest,
    testing::Values(ArgumentsCase{{}, Action::kJob, {}, false, ""},
                    ArgumentsCase{{"--"}, Action::kJob, {}, false, ""},
                    ArgumentsCase{{"-h"}, Action::kHelp, {}, false, ""},
                    ArgumentsCase{{"--help"}, Action::kHelp, {}, false, ""},
                    ArgumentsCase{{"/?"}, Action::kHelp, {}, false, ""},
                    ArgumentsCase{{"--version"}, Action::kVersion, {}, false, ""},
                    ArgumentsCase{{"-n"}, Action::kDryRun, {}, false, ""},
                    ArgumentsCase{{"--dry-run"}, Action::kDryRun, {}, false, ""},
                    ArgumentsCase{{"-v"}, Action::kVerboseJob, {}, false, ""},
                    ArgumentsCase{{"--verbose"}, Action::kVerboseJob, {}, false, ""},
                    ArgumentsCase{{"--check"}, Action::kCheck, {}, false, ""},
                    ArgumentsCase{{"/c"}, Action::kSettingsDialog, {}, false, ""},
                    ArgumentsCase{{"/C"}, Action::kSettingsDialog, {}, false, ""}));

// What getopt_long users type.
INSTANTIATE_TEST_SUITE_P(
    GnuRules, ReadArgumentsTest,
    testing::Values(ArgumentsCase{{"-nv"}, Action::kDryRun, {}, false, ""},
                    ArgumentsCase{{"-vn"}, Action::kDryRun, {}, false, ""},
                    ArgumentsCase{{"--dry"}, Action::kDryRun, {}, false, ""},
                    ArgumentsCase{{"--verb"}, Action::kVerboseJob, {}, false, ""},
                    ArgumentsCase{{"--ch", "--js"}, Action::kCheck, {}, true, ""},
                    ArgumentsCase{{"--check", "-n", "-v"}, Action::kCheck, {}, false, ""},
                    ArgumentsCase{{"-C", "/srv/a"}, Action::kJob, {"/srv/a"}, false, ""},
                    ArgumentsCase{{"-C/srv/a"}, Action::kJob, {"/srv/a"}, false, ""},
                    ArgumentsCase{{"-nC", "a b"}, Action::kDryRun, {"a b"}, false, ""},
                    ArgumentsCase{{"-nCa", "-v"}, Action::kDryRun, {"a"}, false, ""},
                    ArgumentsCase{{"--directory=/srv/a"}, Action::kJob, {"/srv/a"}, false, ""},
                    ArgumentsCase{{"--directory", "-n"}, Action::kJob, {"-n"}, false, ""},
                    ArgumentsCase{{"--dir=x=y"}, Action::kJob, {"x=y"}, false, ""},
                    ArgumentsCase{{"-C", "a", "-C", "b"}, Action::kJob, {"a", "b"}, false, ""},
                    ArgumentsCase{{"-n", "--json", "-C", "a"}, Action::kDryRun, {"a"}, true, ""},
                    ArgumentsCase{{"-v", "--json"}, Action::kVerboseJob, {}, true, ""},
                    ArgumentsCase{{"-n", "--"}, Action::kDryRun, {}, false, ""},
                    // Help and the version answer as they are read, as getopt_long's users do.
                    ArgumentsCase{{"-n", "--help", "--bogus"}, Action::kHelp, {}, false, ""},
                    ArgumentsCase{{"-hx"}, Action::kHelp, {}, false, ""},
                    ArgumentsCase{{"--vers", "x"}, Action::kVersion, {}, false, ""},
                    ArgumentsCase{{"-C", "a", "/?"}, Action::kHelp, {}, false, ""}));

// A prefix must fit one option only: "--ver" fits two and fails, while "--verb" and "--vers" are
// enough. The name is cut at "=" before the lookup, so "--d=x" is reported as "--d". In a bundle
// the message names the letter and the whole argument, as for "-nx". A missing folder is reported
// under the spelling used, an empty one under "-C". After "--" nothing is an option, so "-n" there
// is an unexpected argument. Each case expects no folders and no JSON.
INSTANTIATE_TEST_SUITE_P(
    UsageErrors, ReadArgumentsTest,
    testing::Values(
        ArgumentsCase{{"--bogus"}, Action::kUsageError, {}, false, "unknown option \"--bogus\""},
        ArgumentsCase{{"-V"}, Action::kUsageError, {}, false, "unknown option \"-V\""},
        ArgumentsCase{{"-nx"}, Action::kUsageError, {}, false, "unknown option \"-x\" in \"-nx\""},
        ArgumentsCase{{"-c"}, Action::kUsageError, {}, false, "unknown option \"-c\""},
        ArgumentsCase{{"--ver"},
                      Action::kUsageError,
                      {},
                      false,
                      "option \"--ver\" is ambiguous: --version or --verbose"},
        ArgumentsCase{{"--d=x"},
                      Action::kUsageError,
                      {},
                      false,
                      "option \"--d\" is ambiguous: --dry-run or --directory"},
        ArgumentsCase{{"--="}, Action::kUsageError, {}, false, "unknown option \"--\""},
        ArgumentsCase{
            {"--help=x"}, Action::kUsageError, {}, false, "option \"--help\" takes no value"},
        ArgumentsCase{
            {"--dry=1"}, Action::kUsageError, {}, false, "option \"--dry-run\" takes no value"},
        ArgumentsCase{{"-C"}, Action::kUsageError, {}, false, "option \"-C\" needs a folder"},
        ArgumentsCase{{"-nC"}, Action::kUsageError, {}, false, "option \"-C\" needs a folder"},
        ArgumentsCase{{"--directory"},
                      Action::kUsageError,
                      {},
                      false,
                      "option \"--directory\" needs a folder"},
        ArgumentsCase{{"--directory="},
                      Action::kUsageError,
                      {},
                      false,
                      "option \"-C\" needs a folder, not an empty name"},
        ArgumentsCase{{"--json"},
                      Action::kUsageError,
                      {},
                      false,
                      "option \"--json\" goes with --check, --dry-run or --verbose"},
        ArgumentsCase{{"x"}, Action::kUsageError, {}, false, "unexpected argument \"x\""},
        ArgumentsCase{{""}, Action::kUsageError, {}, false, "unexpected argument \"\""},
        ArgumentsCase{{"-"}, Action::kUsageError, {}, false, "unexpected argument \"-\""},
        ArgumentsCase{{"/c "}, Action::kUsageError, {}, false, "unexpected argument \"/c \""},
        ArgumentsCase{{"\"/c\""}, Action::kUsageError, {}, false, "unexpected argument \"\"/c\"\""},
        ArgumentsCase{{"/c", "x"}, Action::kUsageError, {}, false, "unexpected argument \"/c\""},
        ArgumentsCase{{"/c", "/c"}, Action::kUsageError, {}, false, "unexpected argument \"/c\""},
        ArgumentsCase{{"-n", "/c"}, Action::kUsageError, {}, false, "unexpected argument \"/c\""},
        ArgumentsCase{{"--", "/c"}, Action::kUsageError, {}, false, "unexpected argument \"/c\""},
        ArgumentsCase{{"--", "-n"}, Action::kUsageError, {}, false, "unexpected argument \"-n\""},
        ArgumentsCase{
            {"-n", "--", "x"}, Action::kUsageError, {}, false, "unexpected argument \"x\""}));

}  // namespace
