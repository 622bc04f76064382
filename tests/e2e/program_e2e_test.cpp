// Runs the real program in fresh temporary folders and checks what a
// scheduler sees: standard error, the exit code, and the files copied.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing::Eq;
using testing::MatchesRegex;

// The configuration file as the program writes it; {SRC}, {DST} and {MISSING}
// stand for the source folder, the target folder and a folder that is not there.
std::string Config(const std::string& overwrite, const std::string& items,
                   const std::string& target = "{DST}") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Config><Source><Folder>{SRC}/</Folder>"
         "<Mask>*.txt</Mask></Source><Target><Folder>" +
         target + "/</Folder></Target><Options><Overwrite>" + overwrite + "</Overwrite><Position>" +
         items + "</Position></Options></Config>\r\n";
}

const std::string kPositions12 = "<Item>1</Item><Item>2</Item>";

struct ProgramCase {
  const char* name;
  std::vector<std::string> args;
  const char* config;  // nullptr: no configuration file in the working folder
  testing::Matcher<std::string> standardError;
  int exitCode;
  std::vector<std::string> inTarget;  // the target folder afterwards, sorted
};

// Test names and failure reports show the case by its name.
void PrintTo(const ProgramCase& c, std::ostream* out) {
  *out << c.name;
}

struct Outcome {
  std::string standardError;
  int exitCode = -1;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// A file with a given last-write time, seconds since 1970 UTC.
void WriteFileAt(const fs::path& path, const std::string& bytes, std::time_t seconds) {
  WriteFile(path, bytes);
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

class ProgramTest : public testing::TestWithParam<ProgramCase> {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "morvela-e2e-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "work");
    fs::create_directories(root_ / "in");
    fs::create_directories(root_ / "out");
    // Written newest first, so that neither name nor creation order is age.
    WriteFileAt(root_ / "in" / "a.txt", "oldest", 1000000000);
    WriteFileAt(root_ / "in" / "c.txt", "newest", 1200000000);
    WriteFileAt(root_ / "in" / "b.txt", "middle", 1100000000);
    WriteFileAt(root_ / "in" / "z.log", "not matched", 900000000);
  }
  void TearDown() override { fs::remove_all(root_); }

  void PutConfig(std::string config) {
    ReplaceAll(config, "{SRC}", (root_ / "in").string());
    ReplaceAll(config, "{DST}", (root_ / "out").string());
    ReplaceAll(config, "{MISSING}", (root_ / "missing").string());
    WriteFile(root_ / "work" / "Kelvra.Config", config);
  }

  Outcome RunProgram(const std::vector<std::string>& args) {
    const fs::path errors = root_ / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, (root_ / "work").c_str());
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<char*> argv{const_cast<char*>(MORVELA_PROGRAM)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned =
        ::posix_spawn(&child, MORVELA_PROGRAM, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Outcome run;
    if (spawned != 0) return run;
    int status = 0;
    ::waitpid(child, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.standardError = ReadFile(errors);
    return run;
  }

  std::vector<std::string> TargetNames() const {
    std::vector<std::string> names;
    if (!fs::is_directory(root_ / "out")) return names;
    for (const auto& entry : fs::directory_iterator(root_ / "out"))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_;
};

TEST_P(ProgramTest, ReportsThroughStandardErrorAndExitCode) {
  const ProgramCase& c = GetParam();
  if (c.config) PutConfig(c.config);
  const Outcome run = RunProgram(c.args);
  EXPECT_THAT(run.standardError, c.standardError);
  EXPECT_EQ(run.exitCode, c.exitCode);
  EXPECT_EQ(TargetNames(), c.inTarget);
}

const std::string kMalformed = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Config><Source>";
// Reading stops at the second item: the first position is kept, the error shown.
const std::string kBadSecondItem = Config("no", "<Item>1</Item><Item><x/></Item>", "{MISSING}");
const std::string kSuccess = Config("no", kPositions12);
const std::string kTargetMissing = Config("no", kPositions12, "{MISSING}");
const std::string kNegative = Config("no", "<Item>1</Item><Item>-2</Item>");
const std::string kBeyond = Config("no", "<Item>3</Item><Item>45</Item>");
const std::string kParseErrorLine = "[^\n]+\n";

INSTANTIATE_TEST_SUITE_P(
    JobMode, ProgramTest,
    testing::Values(
        ProgramCase{"NoConfiguration", {}, nullptr, Eq("Range check error.\n"), 1, {}},
        ProgramCase{"MalformedShowsParseErrorThenRangeError",
                    {},
                    kMalformed.c_str(),
                    MatchesRegex(kParseErrorLine + "Range check error\\.\n"),
                    1,
                    {}},
        ProgramCase{"NegativePositionCopiesNothing",
                    {},
                    kNegative.c_str(),
                    Eq("List index out of bounds (-2)\n"),
                    1,
                    {}},
        ProgramCase{
            "CopiesTheFilesAtThePositions", {}, kSuccess.c_str(), Eq(""), 0, {"b.txt", "c.txt"}},
        ProgramCase{"PositionsBeyondTheFilesAreSkipped", {}, kBeyond.c_str(), Eq(""), 0, {}},
        ProgramCase{"FailedCopiesGiveExitCode2", {}, kTargetMissing.c_str(), Eq(""), 2, {}},
        ProgramCase{"AnErrorShownWinsOverAFailedCopy",
                    {},
                    kBadSecondItem.c_str(),
                    Eq("Element does not contain a single text node.\n"),
                    1,
                    {}}),
    [](const testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    RunMode, ProgramTest,
    testing::Values(
        ProgramCase{"SlashC", {"/c"}, nullptr, Eq("The settings dialog needs Windows.\n"), 1, {}},
        ProgramCase{
            "SlashUpperC", {"/C"}, nullptr, Eq("The settings dialog needs Windows.\n"), 1, {}},
        // Settings mode reads the configuration first, like on Windows.
        ProgramCase{"SlashCWithMalformedConfiguration",
                    {"/c"},
                    kMalformed.c_str(),
                    MatchesRegex(kParseErrorLine + "The settings dialog needs Windows\\.\n"),
                    1,
                    {}},
        // Everything else is the job; the arguments joined by blanks are the text.
        ProgramCase{"SlashCThenX", {"/c x"}, kSuccess.c_str(), Eq(""), 0, {"b.txt", "c.txt"}},
        ProgramCase{"SlashCAndXApart", {"/c", "x"}, nullptr, Eq("Range check error.\n"), 1, {}},
        ProgramCase{"SlashCAndEmpty", {"/c", ""}, nullptr, Eq("Range check error.\n"), 1, {}},
        ProgramCase{"SlashCBlank", {"/c "}, nullptr, Eq("Range check error.\n"), 1, {}},
        ProgramCase{"QuotedSlashC", {"\"/c\""}, nullptr, Eq("Range check error.\n"), 1, {}},
        ProgramCase{"DashC", {"-c"}, nullptr, Eq("Range check error.\n"), 1, {}},
        ProgramCase{"SlashCTwice", {"/c", "/c"}, nullptr, Eq("Range check error.\n"), 1, {}}),
    [](const testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

TEST_F(ProgramTest, OneCopyFailingDoesNotStopTheNext) {
  // A folder where c.txt should land makes that copy fail; b.txt still arrives.
  PutConfig(Config("allways", "<Item>2</Item><Item>1</Item>"));
  fs::create_directory(root_ / "out" / "c.txt");
  const Outcome run = RunProgram({});
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(ReadFile(root_ / "out" / "b.txt"), "middle");
  EXPECT_TRUE(fs::is_directory(root_ / "out" / "c.txt"));
}

TEST_F(ProgramTest, ModeNoLeavesAnExistingTargetAndSucceeds) {
  PutConfig(kSuccess);
  WriteFileAt(root_ / "out" / "b.txt", "kept", 900000000);
  const Outcome run = RunProgram({});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ReadFile(root_ / "out" / "b.txt"), "kept");
  EXPECT_EQ(ReadFile(root_ / "out" / "c.txt"), "newest");
}

TEST_F(ProgramTest, ReadsTheConfigurationOfTheWorkingFolderOnly) {
  PutConfig(kSuccess);
  fs::create_directory(root_ / "elsewhere");
  fs::rename(root_ / "work" / "Kelvra.Config", root_ / "elsewhere" / "Kelvra.Config");
  const Outcome run = RunProgram({});
  EXPECT_EQ(run.standardError, "Range check error.\n");
  EXPECT_EQ(run.exitCode, 1);
}

}  // namespace
