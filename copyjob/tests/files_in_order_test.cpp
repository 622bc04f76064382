// The one listing the job and the settings dialog share.
#include <gtest/gtest.h>

#include <cstdint>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "copyjob/FilesInOrder.h"
#include "os/tests/Blockers.h"
#include "os/tests/TempFolder.h"

namespace {

using testing_fs::MakeFileTime;
using Names = std::vector<std::string>;

// Runs FilesInOrder against real files in a temporary folder and checks the outcome, folder, names
// and error text it returns together. Each test first puts files with chosen dates in place, then
// lists them with a mask and the number of files to keep. GoogleTest builds a new fixture for each
// test, so no test sees the files of another.
class FilesInOrderTest : public testing::Test {
 protected:
  void Put(const std::string& path, int day) {
    testing_fs::WriteFile(path, "x");
    // The date is set after the write, because writing would replace it with the current time.
    testing_fs::SetLastWrite(path, MakeFileTime(2021, 3, day));
  }

  // Does not check count against the size of the list; callers ask for no more names than were
  // kept.
  static Names Leading(const copyjob::OrderedFiles& ordered, std::size_t count) {
    Names names;
    for (std::size_t i = 0; i < count; ++i) names.emplace_back(ordered.files.NameAt(i));
    return names;
  }

  testing_fs::TempFolder source_;
};

TEST_F(FilesInOrderTest, OrdersTheLeadingFilesOldestFirst) {
  Put(source_ / "c.txt", 3);
  Put(source_ / "a.txt", 9);
  Put(source_ / "d.txt", 1);
  Put(source_ / "b.txt", 5);
  const copyjob::OrderedFiles ordered =
      copyjob::FilesInOrder(copyjob::SystemLister(), source_.Path(), "*.txt", 2);
  EXPECT_EQ(ordered.search, os::FolderSearch::kFound);
  EXPECT_EQ(ordered.files.Matched(), 4u);
  EXPECT_EQ(ordered.files.Size(), 2u);
  EXPECT_EQ(Leading(ordered, 2), (Names{"d.txt", "c.txt"}));
  EXPECT_EQ(ordered.folder, source_.Path() + "\\");
}

TEST_F(FilesInOrderTest, NamesTheFolderAMaskLeadsTo) {
  testing_fs::MakeFolder(source_ / "sub");
  Put(source_ / "sub\\x.txt", 1);
  const copyjob::OrderedFiles ordered =
      copyjob::FilesInOrder(copyjob::SystemLister(), source_.Path(), "sub\\*.txt", 1);
  EXPECT_EQ(ordered.folder, source_.Path() + "\\sub\\");
  EXPECT_EQ(Leading(ordered, 1), Names{"x.txt"});
}

TEST_F(FilesInOrderTest, AStopEndsTheListing) {
  Put(source_ / "a.txt", 1);
  std::stop_source stop;
  stop.request_stop();
  const copyjob::OrderedFiles ordered =
      copyjob::FilesInOrder(copyjob::SystemLister(), source_.Path(), "*.txt", 1, stop.get_token());
  EXPECT_EQ(ordered.search, os::FolderSearch::kStopped);
  EXPECT_EQ(ordered.files.Size(), 0u);
}

// The job and the dialog learn why a folder cannot be read from the search
// that failed, not from a second one.
TEST_F(FilesInOrderTest, TellsWhyTheFolderCannotBeRead) {
  const copyjob::OrderedFiles missing =
      copyjob::FilesInOrder(copyjob::SystemLister(), source_ / "missing", "*.txt", 1);
  EXPECT_EQ(missing.search, os::FolderSearch::kUnreadable);
  EXPECT_FALSE(missing.error.empty());
  EXPECT_EQ(missing.files.Matched(), 0u);
  Put(source_ / "a.txt", 1);
  EXPECT_TRUE(
      copyjob::FilesInOrder(copyjob::SystemLister(), source_.Path(), "*.txt", 1).error.empty());
}

// Another run's temporary file is half a copy, held or left behind: it
// takes no position, and a file that merely looks like one does.
TEST_F(FilesInOrderTest, LeavesOutTemporaryFiles) {
  Put(source_ / "~mvc1-a-1.tmp", 1);
  Put(source_ / "~mvc1-a-2.tmp", 2);
  Put(source_ / "~mvc-mine.tmp", 3);
  const auto running = testing_fs::HoldLikeARunningJob(source_ / "~mvc1-a-1.tmp");
  const copyjob::OrderedFiles ordered =
      copyjob::FilesInOrder(copyjob::SystemLister(), source_.Path(), "*.tmp", 3);
  EXPECT_EQ(ordered.files.Matched(), 1u);
  EXPECT_EQ(Leading(ordered, ordered.files.Size()), Names{"~mvc-mine.tmp"});
}

// A folder large enough for the listing's threads gives what the listing on
// one thread, kept in one list, gives: the same leading files, in the same
// order, among equal times and names that differ only in case.
TEST(FilesInOrder, ALargeFolderGivesWhatOneThreadGives) {
  const struct {
    const char* what;
    std::size_t leading;
  } cases[] = {{"the dialog's reach", 46}, {"one", 1}, {"every file", SIZE_MAX}};
  testing_fs::TempFolder folder;
  const os::FileTime time = MakeFileTime(2021, 3, 1);
  for (int i = 0; i < 1200; ++i) {
    const std::string n = std::to_string(i % 400);
    // Windows keeps one file for names that differ only in case.
#ifdef _WIN32
    const char* const shapes[] = {"f", "F-", "f_"};
#else
    const char* const shapes[] = {"f", "F", "f_"};
#endif
    const std::string name = shapes[i / 400] + n + ".txt";
    testing_fs::WriteFile(folder / name, "x");
    testing_fs::SetLastWrite(folder / name, time + (i % 7) * 1000);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    copyjob::FileList serial = copyjob::FileList::KeepingOldest(c.leading);
    os::ListFolder(folder / "*.txt", [&](const os::FolderEntry& entry) {
      if (!entry.isDirectory) serial.Add(entry.lastWrite, entry.name);
      return true;
    });
    serial.SortOldestFirst();
    const copyjob::OrderedFiles ordered =
        copyjob::FilesInOrder(copyjob::SystemLister(), folder.Path(), "*.txt", c.leading);
    EXPECT_EQ(ordered.search, os::FolderSearch::kFound);
    EXPECT_EQ(ordered.files.Matched(), 1200u);
    ASSERT_EQ(ordered.files.Size(), serial.Size());
    for (std::size_t i = 0; i < serial.Size(); ++i) {
      EXPECT_EQ(ordered.files.NameAt(i), serial.NameAt(i)) << "at " << i;
      EXPECT_EQ(ordered.files.LastWriteAt(i), serial.LastWriteAt(i)) << "at " << i;
    }
  }
}

// Each kept name holds its own bytes and only those, however it came: after
// longer names of files not kept, late in the listing (Windows lists by name
// under Wine, so "zz" comes last), beyond ASCII from its first character or
// its middle, with half a UTF-16 pair (no text, kept exactly in the form the
// core writes it), or matched by the mask through its 8.3 short name only.
// Wine cannot make a file named with half a pair: on Windows the conversion
// itself is checked for it (os/tests/listing_test.cpp).
TEST(FilesInOrder, KeepsEachNameExactlyAsListed) {
  enum class Where { kEverywhere, kWindows, kNotUnderWine };
  const struct {
    const char* what;
    const char* mask;
    std::vector<std::pair<std::string, unsigned>> files;  // name, day
    Names kept;                                           // the oldest, in order
    Where where = Where::kEverywhere;
  } cases[] = {
      {"kept late, after longer names",
       "*.txt",
       {{"a-long-name-of-a-file-newer-than-the-two-kept.txt", 20},
        {"b-long-name-of-a-file-newer-than-the-two-kept.txt", 21},
        {"y.txt", 2},
        {"zz.txt", 1}},
       {"zz.txt", "y.txt"}},
      {"beyond ASCII",
       "*.txt",
       {{"plain-and-long-ascii-name.txt", 9},
        {"\xC3\xA9-first.txt", 3},
        {"last-\xC3\xA9.txt", 1},
        {"\xF0\x9F\x98\x80.txt", 4}},
       {"last-\xC3\xA9.txt", "\xC3\xA9-first.txt", "\xF0\x9F\x98\x80.txt"}},
      {"half a pair",
       "*.txt",
       {{"plain-and-long-ascii-name.txt", 9}, {"half-\xED\xA0\x80.txt", 2}, {"b.txt", 3}},
       {"half-\xED\xA0\x80.txt", "b.txt"},
       Where::kNotUnderWine},
      {"matched by the short name alone",
       "*.tex",
       {{"report.text", 2}, {"plain.tex", 1}, {"other.txt", 0}},
       {"plain.tex", "report.text"},
       Where::kWindows},
  };
  for (const auto& c : cases) {
#ifdef _WIN32
    if (c.where == Where::kNotUnderWine) continue;
#else
    if (c.where == Where::kWindows) continue;
#endif
    SCOPED_TRACE(c.what);
    testing_fs::TempFolder folder;
    for (const auto& [name, day] : c.files) {
      testing_fs::WriteFile(folder / name, "x");
      testing_fs::SetLastWrite(folder / name, MakeFileTime(2021, 3, 1 + day));
    }
    const copyjob::OrderedFiles ordered =
        copyjob::FilesInOrder(copyjob::SystemLister(), folder.Path(), c.mask, c.kept.size());
    Names kept;
    for (std::size_t i = 0; i < ordered.files.Size(); ++i) {
      kept.emplace_back(ordered.files.NameAt(i));
    }
    EXPECT_EQ(kept, c.kept);
  }
}

#ifndef _WIN32
// A file stands where its time puts it, whatever the year: before 1601, after
// 9999, after 30827 (the last a Windows time can hold). Only a tmpfs holds
// them all. Named against their order, so that names cannot decide it.
TEST(FilesInOrder, OrdersTimesOfAnyYear) {
  testing_fs::TempFolder folder(testing_fs::MemoryFileSystem());
  const struct {
    const char* name;
    int year;
  } files[] = {{"g.txt", 1500}, {"f.txt", 1590},  {"e.txt", 1970}, {"d.txt", 2020},
               {"c.txt", 9999}, {"b.txt", 30828}, {"a.txt", 33658}};
  for (const auto& file : files) {
    testing_fs::WriteFile(folder / file.name, "x");
    testing_fs::SetLastWrite(folder / file.name, MakeFileTime(file.year, 12, 1));
  }
  const copyjob::OrderedFiles ordered =
      copyjob::FilesInOrder(copyjob::SystemLister(), folder.Path(), "*.txt", 7);
  ASSERT_EQ(ordered.files.Size(), 7u);
  for (std::size_t position = 0; position < 7; ++position) {
    EXPECT_EQ(ordered.files.NameAt(position), files[position].name) << "position " << position;
    EXPECT_EQ(ordered.files.LastWriteAt(position), MakeFileTime(files[position].year, 12, 1));
  }
}
#endif

}  // namespace
