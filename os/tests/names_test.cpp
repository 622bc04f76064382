// Names in any script, names the system's path rules would rewrite (a final
// dot or blank, a device's name), paths written with "..", "." and "/", and
// paths longer than 260 characters: each must reach the very file it names,
// in the listing, the times, the copy and the removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "os/os.h"
#include "os/tests/TempFolder.h"

namespace {

using testing_fs::TempFolder;
using Names = std::vector<std::string>;

// Every name holds its own text, so a name that reaches a neighbour's file
// shows. "a.txt" stands beside the names that Windows' rules would turn into it.
const Names kNames = {"Ωmega.txt", "日本.txt", "😀.txt",   "žš.txt",   "Жук.txt", "a.txt",
                      "a.txt.",    "a.txt ",   "nul.txt", "com1.txt", "con.txt"};

Names Sorted(Names names) {
  std::sort(names.begin(), names.end());
  return names;
}

Names Listed(const std::string& pattern, os::FolderSearch* search = nullptr) {
  Names names;
  const os::FolderListing result = os::ListFolder(pattern, [&](const os::FolderEntry& entry) {
    if (!entry.isDirectory) names.emplace_back(entry.name);
    return true;
  });
  if (search) *search = result.search;
  return Sorted(names);
}

// Four folders of 100 characters make every path inside longer than 400.
std::string LongFolderIn(const std::string& root) {
  std::string folder = root;
  for (const char letter : {'d', 'e', 'e', 'p'}) folder += "\\" + std::string(100, letter);
  return folder;
}

struct Where {
  const char* what;
  bool longPath;
  const char* source;  // folder names under the root
  const char* target;
};

std::ostream& operator<<(std::ostream& out, const Where& where) {
  return out << where.what;
}

// A root, short or beyond 260 characters, with a source folder holding every
// name of kNames and an empty target folder. Removes what it wrote through
// the functions under test: the fixture's own file calls would take "a.txt."
// for "a.txt".
class NamesTest : public testing::TestWithParam<Where> {
 protected:
  void SetUp() override {
    root_ = GetParam().longPath ? LongFolderIn(temp_.Path()) : temp_.Path();
    source_ = root_ + "\\" + GetParam().source;
    target_ = root_ + "\\" + GetParam().target;
    testing_fs::MakeFolder(source_);
    testing_fs::MakeFolder(target_);
    for (const std::string& name : kNames) os::WriteFileAtomically(In(source_, name), name);
  }

  void TearDown() override {
    for (const std::string& folder : {source_, target_}) {
      for (const std::string& name : Listed(folder + "\\*")) os::RemoveFile(In(folder, name));
    }
  }

  static std::string In(const std::string& folder, const std::string& name) {
    return folder + "\\" + name;
  }

  TempFolder temp_;
  std::string root_;
  std::string source_;
  std::string target_;
};

TEST_P(NamesTest, ListsEveryNameAsItIs) {
  os::FolderSearch search{};
  EXPECT_EQ(Listed(source_ + "\\*", &search), Sorted(kNames));
  EXPECT_EQ(search, os::FolderSearch::kFound);
}

TEST_P(NamesTest, EachNameReachesItsOwnFile) {
  for (const std::string& name : kNames) {
    const std::string path = In(source_, name);
    EXPECT_TRUE(os::FileExists(path)) << name;
    EXPECT_EQ(os::ReadWholeFile(path), name);
    EXPECT_TRUE(os::OpenedFileLastWrite(path).has_value()) << name;
    EXPECT_TRUE(os::RecordedLastWrite(path).has_value()) << name;
    EXPECT_TRUE(os::IsSameFile(path, path)) << name;
  }
  EXPECT_FALSE(os::IsSameFile(In(source_, "a.txt"), In(source_, "a.txt.")));
}

TEST_P(NamesTest, CopiesEveryNameUnderItsExactNameWithItsTime) {
  for (const std::string& name : kNames) {
    const std::string from = In(source_, name);
    const std::string to = In(target_, name);
    os::ReplaceWithCopy(from, to);
    EXPECT_EQ(os::ReadWholeFile(to), name);
    EXPECT_EQ(os::RecordedLastWrite(to), os::RecordedLastWrite(from)) << name;
  }
  os::FlushFolder(target_);
  EXPECT_EQ(Listed(target_ + "\\*"), Sorted(kNames));
}

TEST_P(NamesTest, ReplacesAndRemovesOnlyTheNamedFile) {
  for (const std::string& name : kNames) os::WriteFileAtomically(In(target_, name), "old");
  os::ReplaceWithCopy(In(source_, "a.txt."), In(target_, "a.txt."));
  EXPECT_EQ(os::ReadWholeFile(In(target_, "a.txt.")), "a.txt.");
  EXPECT_EQ(os::ReadWholeFile(In(target_, "a.txt")), "old");
  EXPECT_TRUE(os::RemoveFile(In(target_, "nul.txt")));
  EXPECT_TRUE(os::RemoveFile(In(target_, "a.txt ")));
  Names left = kNames;
  std::erase_if(left,
                [](const std::string& name) { return name == "nul.txt" || name == "a.txt "; });
  EXPECT_EQ(Listed(target_ + "\\*"), Sorted(left));
}

TEST_P(NamesTest, MasksMatchLettersOfAnyScriptWithoutRegardToCase) {
  const struct {
    const char* mask;
    Names matched;
  } cases[] = {
      {"ωMEGA.*", {"Ωmega.txt"}}, {"жУК*", {"Жук.txt"}}, {"ŽŠ.TXT", {"žš.txt"}},
      {"日*", {"日本.txt"}},      {"😀*", {"😀.txt"}},     {"Ж*.log", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Listed(In(source_, c.mask)), c.matched) << c.mask;
}

// A hand-edited folder may climb up, stay put or use slashes; the system
// resolves those before anything else (README, "Names and paths").
TEST_P(NamesTest, ResolvesDotsAndSlashesInTheFolder) {
  const std::string source = GetParam().source;
  const std::string climbing = root_ + "\\" + source + "\\..\\.\\" + source + "/";
  EXPECT_EQ(Listed(climbing + "*"), Sorted(kNames));
  os::ReplaceWithCopy(climbing + "日本.txt", root_ + "/" + GetParam().target + "/./日本.txt");
  EXPECT_EQ(os::ReadWholeFile(In(target_, "日本.txt")), "日本.txt");
}

// Relative to the working folder, as a relative folder in the settings is.
TEST(RelativePaths, StayRelativeToTheWorkingFolder) {
  const TempFolder temp;
  testing_fs::MakeFolder(temp / "src-Ж文");
  os::WriteFileAtomically(temp / "src-Ж文\\日本.txt", "日本");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(temp.Path());
  const Names listed = Listed("src-Ж文\\*");
  os::ReplaceWithCopy("src-Ж文\\..\\src-Ж文\\日本.txt", "日本.txt");
  std::filesystem::current_path(before);
  EXPECT_EQ(listed, Names{"日本.txt"});
  EXPECT_EQ(os::ReadWholeFile(temp / "日本.txt"), "日本");
}

INSTANTIATE_TEST_SUITE_P(
    Folders, NamesTest,
    testing::Values(Where{"plain folders", false, "in", "out"},
                    Where{"folders in several scripts", false, "src-Ж文", "out-Ωž😀"},
                    Where{"beyond 260 characters", true, "in", "out"},
                    Where{"beyond 260 characters, several scripts", true, "src-Ж文", "out-Ωž😀"}),
    [](const testing::TestParamInfo<Where>& info) { return "case" + std::to_string(info.index); });

}  // namespace
