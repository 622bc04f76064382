// Listing a real folder with a wildcard pattern.
#include <gtest/gtest.h>

#include <algorithm>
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
