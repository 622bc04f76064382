// Listing a real folder with a wildcard pattern.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "os/os.h"
#include "os/tests/Blockers.h"
#include "os/tests/TempFolder.h"
#include "os/unique_handles.h"
#ifdef _WIN32
#include "os/win32_error.h"
#include "os/win32_wide.h"
#endif

namespace {

using testing_fs::TempFolder;

struct Listed {
  std::string name;
  bool isDirectory;
  os::FileTime lastWrite;
};

std::vector<Listed> List(const std::string& pattern, os::FolderListing* listing = nullptr) {
  std::vector<Listed> entries;
  os::FolderListing result = os::ListFolder(pattern, [&](const os::FolderEntry& entry) {
    entries.push_back({std::string(entry.name), entry.isDirectory, entry.lastWrite});
    return true;
  });
  if (listing) *listing = std::move(result);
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
  os::WriteFileAtomically(folder_ / "Äpfel.txt", "apples");
  EXPECT_EQ(ListedNames(folder_ / "äPF*"), std::vector<std::string>{"Äpfel.txt"});
}

#ifndef _WIN32
// Linux allows backslashes in names, the core's paths read them as
// separators: joined to a folder, "..\\x" would name a file beside it.
TEST_F(ListFolderTest, LeavesOutNamesHoldingABackslash) {
  const TempFolder other;
  const std::string inside = other / "in";
  testing_fs::MakeFolder(inside);
  for (const char* name : {"a\\b.txt", "..\\escaped.txt", "\\\\server.txt", "end\\"}) {
    // Written through the system's own call: the fixture would read the
    // backslash as a separator, the very reading under test.
    const std::string path = other.Path() + "/in/" + name;
    ASSERT_TRUE(os::UniqueFd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644))) << path;
  }
  testing_fs::WriteFile(inside + "\\plain.txt", "plain");
  EXPECT_EQ(ListedNames(inside + "\\*"), std::vector<std::string>{"plain.txt"});
}

// A pipe opened for reading waits for a writer; a device may never end. What
// the listing gives are folders and regular files, links followed.
TEST_F(ListFolderTest, ListsOnlyFoldersAndRegularFilesLinksFollowed) {
  const TempFolder other;
  const std::string native = other.Path();
  ASSERT_EQ(::mkfifo((native + "/pipe").c_str(), 0644), 0);
  for (const auto& [link, to] :
       std::vector<std::pair<std::string, std::string>>{{"zeros", "/dev/zero"},
                                                        {"to-pipe", native + "/pipe"},
                                                        {"to-file", native + "/file"},
                                                        {"to-folder", native + "/folder"},
                                                        {"dangling", native + "/missing"}}) {
    ASSERT_EQ(::symlink(to.c_str(), (native + "/" + link).c_str()), 0) << link;
  }
  testing_fs::WriteFile(other / "file", "file");
  testing_fs::MakeFolder(other / "folder");
  EXPECT_EQ(ListedNames(other / "*"),
            (std::vector<std::string>{"file", "folder", "to-file", "to-folder"}));
}

#endif

// One contract on both systems: a temporary file is listed like any other,
// held by a running job or left by a killed one; the job decides.
TEST_F(ListFolderTest, ListsTemporaryFilesLikeAnyOther) {
  const TempFolder other;
  for (const char* name : {"~mvc1-a-1.tmp", "~mvc1-a-2.tmp"})
    testing_fs::WriteFile(other / name, name);
  const auto running = testing_fs::HoldLikeARunningJob(other / "~mvc1-a-1.tmp");
  EXPECT_EQ(ListedNames(other / "*"), (std::vector<std::string>{"~mvc1-a-1.tmp", "~mvc1-a-2.tmp"}));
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
    os::FolderListing listing;
    const std::vector<Listed> entries = List(c.pattern, &listing);
    EXPECT_EQ(listing.search, c.search) << c.pattern;
    EXPECT_EQ(entries.empty(), c.search != os::FolderSearch::kFound) << c.pattern;
    // The system's words for what failed, and only then.
    EXPECT_EQ(listing.error.empty(), c.search != os::FolderSearch::kUnreadable) << c.pattern;
  }
}

// The error is the one the search met, not a second guess at it.
TEST_F(ListFolderTest, TellsTheErrorTheSearchMet) {
  os::FolderListing listing;
  List(folder_ / "missing\\*.*", &listing);
#ifdef _WIN32
  EXPECT_EQ(listing.error, os::Win32ErrorText(ERROR_PATH_NOT_FOUND));
#else
  EXPECT_EQ(listing.error, std::strerror(ENOENT));
#endif
  List(folder_ / "a.txt\\*.*", &listing);
#ifdef _WIN32
  // Wine's search says the name is invalid where Windows names the folder.
  EXPECT_TRUE(listing.error == os::Win32ErrorText(ERROR_DIRECTORY) ||
              listing.error == os::Win32ErrorText(ERROR_INVALID_NAME))
      << listing.error;
#else
  EXPECT_EQ(listing.error, std::strerror(ENOTDIR));
#endif
}

// A visit that returns false ends the search at that entry.
#ifdef _WIN32
// The system's own search on the plain path, which the search of 1.0 was:
// the path goes through the system's reading, which drops final blanks and
// dots of the last name, where the backend's \\?\ form keeps them.
std::vector<std::string> SystemSearchNames(const std::string& pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW data{};
  os::UniqueFind search(::FindFirstFileW(os::WideFromUtf8(pattern).c_str(), &data));
  if (!search) return names;
  do {
    const std::string name = os::Utf8FromWide(data.cFileName);
    if (name != "." && name != "..") names.push_back(name);
  } while (::FindNextFileW(search.Get(), &data));
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(ListFolderTest, MaskEndsAsTheSystemsSearchOnAPlainPathReadIt) {
  ASSERT_LT(folder_.Path().size(), 200u) << "the plain path must stay short";
  for (const char* mask :
       {"*.txt", "*.txt ", "*.txt.", "*.txt. ", "*.txt .", "a.txt ", "noext  "}) {
    SCOPED_TRACE(std::string("mask [") + mask + "]");
    const std::vector<std::string> expected = SystemSearchNames(folder_ / mask);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(ListedNames(folder_ / mask), expected);
  }
}

// The listing converts every name into the same buffers, one after another:
// each comes out whole and alone, whatever came before it. Half a UTF-16
// pair, which Wine cannot put in a folder, keeps the form the core writes it
// in.
TEST(WideNamesTest, EachNameComesOutAloneWhateverCameBefore) {
  const struct {
    std::wstring wide;
    const char* utf8;
  } names[] = {
      {L"a-long-ascii-name-before-shorter-ones.txt", "a-long-ascii-name-before-shorter-ones.txt"},
      {L"b.txt", "b.txt"},
      {L"\u00e9-first.txt", "\xC3\xA9-first.txt"},
      {L"last-\u00e9", "last-\xC3\xA9"},
      {L"pair-\U0001F600.txt", "pair-\xF0\x9F\x98\x80.txt"},
      {std::wstring(L"half-") + wchar_t{0xD800} + L".txt", "half-\xED\xA0\x80.txt"},
      {std::wstring(1, wchar_t{0xDBFF}) + L"x", "\xED\xAF\xBFx"},
      {L"c", "c"},
  };
  os::WideNames converter;
  for (const auto& name : names) EXPECT_EQ(converter.Utf8Of(name.wide), name.utf8);
}
#endif

TEST_F(ListFolderTest, AVisitEndsTheSearchByItsAnswer) {
  std::size_t visits = 0;
  const os::FolderListing listing =
      os::ListFolder(folder_ / "*", [&](const os::FolderEntry&) { return ++visits < 2; });
  EXPECT_EQ(listing.search, os::FolderSearch::kStopped);
  EXPECT_TRUE(listing.error.empty());
  EXPECT_EQ(visits, 2u);
}

}  // namespace
