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

std::vector<Listed> List(const std::string& pattern, os::FolderSearch* search = nullptr) {
  std::vector<Listed> entries;
  const os::FolderSearch result = os::ListFolder(pattern, [&](const os::FolderEntry& entry) {
    entries.push_back({std::string(entry.name), entry.isDirectory, entry.lastWrite});
  });
  if (search) *search = result;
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

// A scheduler must tell a folder with nothing to copy from one that could
// not be looked into; what the system says for each was measured on Linux
// and under Wine.
TEST_F(ListFolderTest, TellsAFolderWithoutMatchesFromOneThatCannotBeRead) {
  const struct {
    std::string pattern;
    os::FolderSearch search;
  } cases[] = {
      {folder_ / "a.*", os::FolderSearch::kFound},
      {folder_ / "*.doc", os::FolderSearch::kNothingMatched},
      {folder_.Path() + "\\", os::FolderSearch::kNothingMatched},  // no mask at all
      {folder_ / "missing\\*.*", os::FolderSearch::kUnreadable},
      {folder_ / "missing\\", os::FolderSearch::kUnreadable},
      {folder_ / "a.txt\\*.*", os::FolderSearch::kUnreadable},  // a file in the folder's place
      {folder_ / "a|b\\*.*", os::FolderSearch::kUnreadable},    // a name Windows refuses
      {folder_ / std::string(5000, 'f') + "\\*.*", os::FolderSearch::kUnreadable},
  };
  for (const auto& c : cases) {
    os::FolderSearch search{};
    const std::vector<Listed> entries = List(c.pattern, &search);
    EXPECT_EQ(search, c.search) << c.pattern;
    EXPECT_EQ(entries.empty(), c.search != os::FolderSearch::kFound) << c.pattern;
  }
}

}  // namespace
