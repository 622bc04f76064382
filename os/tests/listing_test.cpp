// Listing a real folder with a wildcard pattern.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "os/os.h"
#include "os/tests/TempFolder.h"

namespace {

using testing_fs::TempFolder;

struct Listed {
  std::string name;
  bool isDirectory;
  os::FileTime lastWrite;
};

std::vector<Listed> List(const std::string& pattern, bool* found = nullptr) {
  std::vector<Listed> entries;
  const bool any = os::ListFolder(pattern, [&](const os::FolderEntry& entry) {
    entries.push_back({std::string(entry.name), entry.isDirectory, entry.lastWrite});
  });
  if (found) *found = any;
  return entries;
}

// Names without "." and "..", sorted: the file system's own order is no promise.
std::vector<std::string> ListedNames(const std::string& pattern) {
  std::vector<std::string> names;
  for (const Listed& entry : List(pattern)) {
    if (entry.name != "." && entry.name != "..") names.push_back(entry.name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

class ListFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"a.txt", "B.TXT", "c.txt.bak", "noext", "d.tx", ".hidden"}) {
      testing_fs::WriteFile(folder_ / name, name);
    }
    testing_fs::MakeFolder(folder_ / "sub.txt");
  }

  TempFolder folder_;
};

struct MaskCase {
  const char* mask;
  std::vector<std::string> names;
};

std::ostream& operator<<(std::ostream& out, const MaskCase& c) {
  return out << '"' << c.mask << '"';
}

class WildcardTest : public ListFolderTest, public testing::WithParamInterface<MaskCase> {};

TEST_P(WildcardTest, MatchesAsTheWindowsSearchDoes) {
  EXPECT_EQ(ListedNames(folder_ / GetParam().mask), GetParam().names);
}

const std::vector<std::string> kEveryName = {".hidden", "B.TXT", "a.txt",  "c.txt.bak",
                                             "d.tx",    "noext", "sub.txt"};

INSTANTIATE_TEST_SUITE_P(
    Masks, WildcardTest,
    testing::Values(MaskCase{"*.txt", {"B.TXT", "a.txt", "sub.txt"}}, MaskCase{"*.*", kEveryName},
                    MaskCase{"*", kEveryName}, MaskCase{"?.txt", {"B.TXT", "a.txt"}},
                    MaskCase{"A.TXT", {"a.txt"}}, MaskCase{"*.bak", {"c.txt.bak"}},
                    MaskCase{"*.tx?", {"B.TXT", "a.txt", "sub.txt"}}, MaskCase{"d.tx?", {}},
                    MaskCase{"?", {}}, MaskCase{"?????", {"B.TXT", "a.txt", "noext"}},
                    MaskCase{"noext.*", {"noext"}}, MaskCase{"no*.*", {"noext"}},
                    MaskCase{"a.txt.", {"a.txt"}}, MaskCase{".*", {".hidden"}},
                    MaskCase{"*t*.b*", {"c.txt.bak"}}, MaskCase{"no*", {"noext"}},
                    MaskCase{"*.TXT*", {"B.TXT", "a.txt", "c.txt.bak", "sub.txt"}},
                    // Masks longer than 63 characters take the slower general path.
                    MaskCase{"****************************************************************.txt",
                             {"B.TXT", "a.txt", "sub.txt"}},
                    MaskCase{"****************************************************************.*",
                             kEveryName}));

TEST_F(ListFolderTest, ReportsDirectoriesAndLastWriteTimes) {
  const os::FileTime time = testing_fs::MakeFileTime(2008, 10, 14, 0, 10, 23, 45);
  testing_fs::SetLastWrite(folder_ / "a.txt", time);
  bool sawSelf = false;
  bool sawParent = false;
  for (const Listed& entry : List(folder_ / "*.*")) {
    sawSelf |= entry.name == ".";
    sawParent |= entry.name == "..";
    EXPECT_EQ(entry.isDirectory, entry.name == "." || entry.name == ".." || entry.name == "sub.txt")
        << entry.name;
    if (entry.name == "a.txt") {
      EXPECT_EQ(entry.lastWrite, time);
    }
  }
  EXPECT_TRUE(sawSelf);
  EXPECT_TRUE(sawParent);
}

TEST_F(ListFolderTest, ListsReadOnlyFiles) {
  testing_fs::SetReadOnly(folder_ / "a.txt", true);
  EXPECT_EQ(ListedNames(folder_ / "a.*"), std::vector<std::string>{"a.txt"});
}

TEST_F(ListFolderTest, MatchesLettersBeyondAsciiWithoutRegardToCase) {
  const std::string name = os::Utf8ToAnsi("Äpfel.txt");
  os::WriteFileAtomically(folder_ / name, "apples");
  EXPECT_EQ(ListedNames(folder_ / os::Utf8ToAnsi("äPF*")), std::vector<std::string>{name});
}

TEST_F(ListFolderTest, FindsNothingWhereNothingMatches) {
  for (const std::string& pattern :
       {folder_ / "*.doc", folder_ / "missing\\*.*", folder_.Path() + "\\"}) {
    bool found = true;
    EXPECT_TRUE(List(pattern, &found).empty()) << pattern;
    EXPECT_FALSE(found) << pattern;
  }
}

}  // namespace
