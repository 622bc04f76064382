// The job over names in any script, names ending in a dot or a blank, names
// Windows keeps for devices, folders written with "..", "." and "/", and
// paths beyond 260 characters: the same table the Windows build runs under
// Wine (tests/wine/job_names.sh). Each selected file arrives under its exact
// name with its own text and time.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "os/os.h"
#include "tests/e2e/Scene.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Four folders of 100 characters: every path under it is longer than 400.
const std::string kDeep = std::string(100, 'd') + "/" + std::string(100, 'e') + "/" +
                          std::string(100, 'e') + "/" + std::string(100, 'p');

// One row of the table. The folder fields are relative, because the test joins each of them to the
// scene's root, and an absolute path there would replace the root.
struct NamesCase {
  // Also serves as the suffix of the googletest name, so it must be unique in the table and hold
  // only ASCII letters, digits and underscores.
  const char* name;
  std::string source;    // folder under the scene's root holding the files
  std::string target;    // folder under the scene's root to copy into
  std::string spelling;  // how Kelvra.Config names the source after the root; empty: as is
  std::string mask;
  std::string overwrite;
  // Item elements put into the configuration as they stand. Positions start at 0 for the oldest
  // file matching the mask, so item 1 with a.txt and b.txt picks b.txt.
  std::string items;
  Names files;  // oldest first, each holding its own name
  // Expected content of the target folder, in the order NamesIn lists it; a different order fails
  // the comparison.
  Names copied;
};

// googletest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const NamesCase& c, std::ostream* out) {
  *out << c.name;
}

class NamesE2eTest : public testing::TestWithParam<NamesCase> {
 protected:
  // googletest builds a new fixture for each case, so no case sees the files or the configuration
  // of another.
  e2e::Scene scene_;
};

TEST_P(NamesE2eTest, CopiesEachSelectedFileUnderItsExactName) {
  const NamesCase& c = GetParam();
  const fs::path source = scene_.Root() / c.source;
  const fs::path target = scene_.Root() / c.target;
  fs::create_directories(source);
  fs::create_directories(target);
  std::time_t seconds = 1000000000;
  // The files are written an hour apart, the first at 1000003600, so their order in the list is
  // their order by age and the positions are unambiguous. Each text is the file's own name, which
  // later shows which source a copy came from.
  for (const std::string& file : c.files) e2e::WriteFileAt(source / file, file, seconds += 3600);
  scene_.PutConfig(e2e::Parts([&](e2e::ConfigFile& config) {
    // The folder was created from the plain source name; only the configuration gets the other
    // spelling. For example, "in\..\.\in/" goes into in, back out, stays, and enters in again, so
    // it must lead to the same files.
    config.sourceFolder = (scene_.Root() / (c.spelling.empty() ? c.source : c.spelling)).string();
    config.targetFolder = target.string();
    config.mask = c.mask;
    config.overwrite = c.overwrite;
    config.items = c.items;
  }));
  const e2e::ChildOutcome run = scene_.Run();
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(run.exitCode, 0);
  // Compares the whole listing, so an extra file fails as well as a missing one. A copy of
  // "a.txt." that lost its dot would show up here as "a.txt".
  EXPECT_EQ(testing_fs::NamesIn(target.string()), c.copied);
  for (const std::string& file : c.copied) {
    EXPECT_EQ(testing_fs::ReadFile(target / file), file);
    // The copy must carry the source's last-write time, not the time of the run.
    EXPECT_EQ(os::RecordedLastWrite((target / file).string()),
              os::RecordedLastWrite((source / file).string()))
        << file;
  }
}

// Listed by age, not sorted: behind one older file these take positions 1 to 5.
const Names kScripts = {"Ωmega.txt", "日本.txt", "😀.txt", "žš.txt", "Жук.txt"};
const std::string kAllFive =
    "<Item>1</Item><Item>2</Item><Item>3</Item><Item>4</Item><Item>5</Item>";
// The same five names in the byte order of their UTF-8 form: ž starts with C5, Ω with CE, Ж with
// D0, 日 with E6 and 😀 with F0.
const Names kScriptsSorted = {"žš.txt", "Ωmega.txt", "Жук.txt", "日本.txt", "😀.txt"};
// a.txt is the oldest, at position 0, so positions 1 to 3 select exactly the three device names.
const Names kDevices = {"a.txt", "nul.txt", "com1.txt", "con.txt"};
const std::string kOneTwoThree = "<Item>1</Item><Item>2</Item><Item>3</Item>";

// Puts one more file at position 0 and moves the rest up by one. Since the items then start at 1,
// that file must stay behind, which shows that the job selects and does not copy everything.
Names WithOldest(const std::string& oldest, const Names& rest) {
  Names files = {oldest};
  files.insert(files.end(), rest.begin(), rest.end());
  return files;
}

// MaskInSeveralScripts has no extra oldest file: its mask matches Ωmega.txt alone, despite the
// different case of both the Greek and the Latin letters, so position 0 counts among the matches
// and not among all files in the folder.
INSTANTIATE_TEST_SUITE_P(
    Names, NamesE2eTest,
    testing::Values(NamesCase{"NamesInSeveralScripts", "in", "out", "", "*.txt", "no", kAllFive,
                              WithOldest("a.txt", kScripts), kScriptsSorted},
                    NamesCase{"FoldersInSeveralScripts", "src-Ж文", "out-Ωž😀", "", "*.txt", "no",
                              kAllFive, WithOldest("a.txt", kScripts), kScriptsSorted},
                    NamesCase{"MaskInSeveralScripts",
                              "in",
                              "out",
                              "",
                              "ωMEGA*",
                              "no",
                              "<Item>0</Item>",
                              kScripts,
                              {"Ωmega.txt"}},
                    NamesCase{"NameEndingInADot",
                              "in",
                              "out",
                              "",
                              "*",
                              "no",
                              "<Item>1</Item>",
                              {"a.txt", "a.txt."},
                              {"a.txt."}},
                    NamesCase{"NameEndingInABlank",
                              "in",
                              "out",
                              "",
                              "*",
                              "no",
                              "<Item>1</Item>",
                              {"a.txt", "a.txt "},
                              {"a.txt "}},
                    NamesCase{"NamesLikeDevicesModeNo",
                              "in",
                              "out",
                              "",
                              "*.txt",
                              "no",
                              kOneTwoThree,
                              kDevices,
                              {"com1.txt", "con.txt", "nul.txt"}},
                    NamesCase{"NamesLikeDevicesIfNewest",
                              "in",
                              "out",
                              "",
                              "*.txt",
                              "ifnewest",
                              kOneTwoThree,
                              kDevices,
                              {"com1.txt", "con.txt", "nul.txt"}},
                    NamesCase{"SourceAndTargetBeyond260",
                              kDeep + "/in",
                              kDeep + "/out",
                              "",
                              "*.txt",
                              "no",
                              "<Item>1</Item><Item>2</Item>",
                              {"a.txt", "b.txt", "c.txt"},
                              {"b.txt", "c.txt"}},
                    NamesCase{"FolderWithDotsAndSlashes",
                              "in",
                              "out",
                              "in\\..\\.\\in/",
                              "*.txt",
                              "no",
                              "<Item>1</Item>",
                              {"a.txt", "b.txt"},
                              {"b.txt"}},
                    NamesCase{"LongFolderWithDotsAndSlashes",
                              kDeep + "/in",
                              kDeep + "/out",
                              kDeep + "\\in\\..\\.\\in/",
                              "*.txt",
                              "no",
                              "<Item>1</Item>",
                              {"a.txt", "b.txt"},
                              {"b.txt"}}),
    [](const testing::TestParamInfo<NamesCase>& info) { return std::string(info.param.name); });

}  // namespace
