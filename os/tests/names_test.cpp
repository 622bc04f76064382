// Names in any script, names the system's path rules would rewrite (a final
// dot or blank, a device's name), paths written with "..", "." and "/", and
// paths longer than 260 characters: each must reach the very file it names,
// in the listing, the times, the copy and the removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "os/backend.h"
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
    os::ReplaceWithCopy(from, to, testing_fs::FreshBudget());
    EXPECT_EQ(os::ReadWholeFile(to), name);
    EXPECT_EQ(os::RecordedLastWrite(to), os::RecordedLastWrite(from)) << name;
  }
  os::FlushFolder(target_);
  EXPECT_EQ(Listed(target_ + "\\*"), Sorted(kNames));
}

TEST_P(NamesTest, ReplacesAndRemovesOnlyTheNamedFile) {
  for (const std::string& name : kNames) os::WriteFileAtomically(In(target_, name), "old");
  os::ReplaceWithCopy(In(source_, "a.txt."), In(target_, "a.txt."), testing_fs::FreshBudget());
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
// resolves those before anything else (Windows guide, section 7).
TEST_P(NamesTest, ResolvesDotsAndSlashesInTheFolder) {
  const std::string source = GetParam().source;
  const std::string climbing = root_ + "\\" + source + "\\..\\.\\" + source + "/";
  EXPECT_EQ(Listed(climbing + "*"), Sorted(kNames));
  os::ReplaceWithCopy(climbing + "日本.txt", root_ + "/" + GetParam().target + "/./日本.txt",
                      testing_fs::FreshBudget());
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
  os::ReplaceWithCopy("src-Ж文\\..\\src-Ж文\\日本.txt", "日本.txt", testing_fs::FreshBudget());
  std::filesystem::current_path(before);
  EXPECT_EQ(listed, Names{"日本.txt"});
  EXPECT_EQ(os::ReadWholeFile(temp / "日本.txt"), "日本");
}

// A folder name ending in a dot or a blank is that folder, however the path
// to it is written: beside "in" and "out", "in." and "out." (and their
// kind) are read, listed and written, never their neighbours without the
// final character, which GetFullPathNameW would have made of them.
TEST(FolderNames, AFinalDotOrBlankOfAFolderIsKeptInEveryForm) {
  const TempFolder temp;
  const std::string root = temp.Path();
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(root);
  // How a folder under the root is written; the working folder is the root.
  const std::vector<std::pair<const char*, std::function<std::string(const std::string&)>>> forms =
      {{"absolute", [&](const std::string& f) { return root + "\\" + f + "\\"; }},
       {"with slashes", [&](const std::string& f) { return root + "/" + f + "/"; }},
       {"climbing", [&](const std::string& f) { return root + "\\" + f + "\\..\\" + f + "\\"; }},
       {"staying", [&](const std::string& f) { return root + "\\.\\" + f + "\\.\\"; }},
       {"relative", [](const std::string& f) { return f + "\\"; }},
       {"relative, climbing", [](const std::string& f) { return ".\\in\\..\\" + f + "\\"; }},
       {"rooted",
        [&](const std::string& f) {
          return root.substr(root.find_first_of("\\/")) + "\\" + f + "\\";
        }},
       {"drive-relative", [&](const std::string& f) {
          return root.substr(0, root.find_first_of("\\/")) + f + "\\";
        }}};
  for (const char* ending : {".", " ", "..", ". "}) {
    const std::string source = std::string("in") + ending;
    const std::string target = std::string("out") + ending;
    for (const std::string& folder : {source, target, std::string("in"), std::string("out")}) {
      testing_fs::MakeFolder(temp / folder);
    }
    os::WriteFileAtomically(temp / source + "\\a.txt", "named");
    os::WriteFileAtomically(temp / "in\\a.txt", "decoy");
    os::WriteFileAtomically(temp / "out\\a.txt", "kept");
    for (const auto& [form, written] : forms) {
      const std::string label = std::string(form) + " '" + source + "'";
      EXPECT_EQ(Listed(written(source) + "*.txt"), Names{"a.txt"}) << label;
      EXPECT_EQ(os::ReadWholeFile(written(source) + "a.txt"), "named") << label;
      os::ReplaceWithCopy(written(source) + "a.txt", written(target) + "a.txt",
                          testing_fs::FreshBudget());
      EXPECT_EQ(os::ReadWholeFile(temp / target + "\\a.txt"), "named") << label;
      EXPECT_EQ(os::ReadWholeFile(temp / "out\\a.txt"), "kept") << label;
      EXPECT_TRUE(os::RemoveFile(written(target) + "a.txt")) << label;
    }
    os::RemoveFile(temp / source + "\\a.txt");
  }
  std::filesystem::current_path(before);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, NamesTest,
    testing::Values(Where{"plain folders", false, "in", "out"},
                    Where{"folders in several scripts", false, "src-Ж文", "out-Ωž😀"},
                    Where{"beyond 260 characters", true, "in", "out"},
                    Where{"beyond 260 characters, several scripts", true, "src-Ж文", "out-Ωž😀"},
                    Where{"folders ending in a dot", false, "in.", "out."},
                    Where{"folders ending in a blank", false, "in ", "out "},
                    Where{"beyond 260 characters, ending in a dot and a blank", true, "in. ",
                          "out ."}),
    [](const testing::TestParamInfo<Where>& info) { return "case" + std::to_string(info.index); });

}  // namespace
