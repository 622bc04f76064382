// The order of the listed files. The job keeps only the oldest files its
// positions reach; that shortcut must pick exactly the files a full sort of
// the whole folder picks, including among equal times and names that differ
// only in case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "copyjob/FileList.h"
#include "os/os.h"
#include "os/tests/TempFolder.h"

namespace {

using copyjob::FileList;
using copyjob::ListedFile;
using Names = std::vector<std::string>;

// The order built another way than the list builds it: one stable pass per
// key, least significant first (exact bytes, then the name without regard to
// case, then the time), instead of one comparison of all three.
void FullSort(std::vector<ListedFile>& files) {
  std::sort(files.begin(), files.end(),
            [](const ListedFile& a, const ListedFile& b) { return a.name < b.name; });
  std::stable_sort(files.begin(), files.end(), [](const ListedFile& a, const ListedFile& b) {
    return os::CompareTextIgnoreCase(a.name, b.name) < 0;
  });
  std::stable_sort(files.begin(), files.end(), [](const ListedFile& a, const ListedFile& b) {
    return a.lastWrite < b.lastWrite;
  });
}

// Few letters and few times, so that equal times and names equal but for
// case are the rule rather than the exception.
std::vector<ListedFile> RandomFolder(std::mt19937& random, std::size_t count) {
  static const char* const kPieces[] = {"a", "A", "b", "B", "-", "_", "1", "\xC3\xA9", "\xC3\x89"};
  static const char* const kExtensions[] = {".txt", ".TXT", ".Txt", ""};
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
  std::uniform_int_distribution<std::size_t> extension(0, std::size(kExtensions) - 1);
  std::uniform_int_distribution<std::size_t> length(1, 6);
  std::uniform_int_distribution<std::int64_t> time(0, 1 + static_cast<std::int64_t>(count / 8));
  std::set<std::string> taken;
  std::vector<ListedFile> files;
  while (files.size() < count) {
    std::string name;
    for (std::size_t n = length(random); n > 0; --n) name += kPieces[piece(random)];
    name += kExtensions[extension(random)];
    if (taken.insert(name).second) files.push_back({time(random), name});
  }
  return files;
}

std::vector<std::int32_t> RandomPositions(std::mt19937& random) {
  std::uniform_int_distribution<int> count(0, 12);
  std::uniform_int_distribution<std::int32_t> position(0, 60);
  std::vector<std::int32_t> positions;
  for (int n = count(random); n > 0; --n) positions.push_back(position(random));
  return positions;
}

Names ExpectedNames(const std::vector<ListedFile>& sorted,
                    const std::vector<std::int32_t>& positions) {
  Names names;
  for (const std::int32_t position : positions) {
    const auto index = static_cast<std::size_t>(position);
    if (index < sorted.size()) names.push_back(sorted[index].name);
  }
  return names;
}

FileList ListOf(const std::vector<ListedFile>& files, std::size_t keep = SIZE_MAX) {
  FileList list = FileList::KeepingOldest(keep);
  for (const ListedFile& file : files) list.Add(file.lastWrite, file.name);
  return list;
}

class OrderShortcutTest : public testing::TestWithParam<std::size_t> {};

TEST_P(OrderShortcutTest, PicksWhatAFullSortPicks) {
  const std::vector<std::int32_t> allDialogPositions = [] {
    std::vector<std::int32_t> positions;
    for (std::int32_t n = 1; n <= 45; ++n) positions.push_back(n);
    return positions;
  }();
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::vector<ListedFile> folder = RandomFolder(random, GetParam());
    std::vector<ListedFile> sorted = folder;
    FullSort(sorted);
    for (const auto& positions : {RandomPositions(random), allDialogPositions}) {
      FileList list = ListOf(folder, copyjob::ListingReach(positions));
      list.SortOldestFirst();
      EXPECT_EQ(copyjob::NamesAtPositions(list, positions), ExpectedNames(sorted, positions));
    }
  }
}

TEST_P(OrderShortcutTest, OrdersTheWholeListLikeAFullSort) {
  std::mt19937 random(static_cast<unsigned>(GetParam()));
  std::vector<ListedFile> folder = RandomFolder(random, GetParam());
  FileList list = ListOf(folder);
  FullSort(folder);
  list.SortOldestFirst();
  ASSERT_EQ(list.Size(), folder.size());
  for (std::size_t i = 0; i < folder.size(); ++i) {
    EXPECT_EQ(list.NameAt(i), folder[i].name) << "at " << i;
    EXPECT_EQ(list.LastWriteAt(i), folder[i].lastWrite) << "at " << i;
  }
}

Names LeadingNames(const std::vector<ListedFile>& sorted, std::size_t count) {
  Names names;
  for (std::size_t i = 0; i < std::min(count, sorted.size()); ++i) names.push_back(sorted[i].name);
  return names;
}

Names OrderedNames(FileList& list) {
  list.SortOldestFirst();
  Names names;
  for (std::size_t i = 0; i < list.Size(); ++i) names.emplace_back(list.NameAt(i));
  return names;
}

// A list that keeps only the oldest files holds exactly the leading files of
// the full order, whatever order the folder lists them in.
TEST_P(OrderShortcutTest, KeepsWhatAFullSortPutsFirst) {
  std::mt19937 random(static_cast<unsigned>(GetParam()) + 1);
  std::vector<ListedFile> folder = RandomFolder(random, GetParam());
  std::vector<ListedFile> sorted = folder;
  FullSort(sorted);
  std::vector<ListedFile> newestFirst = sorted;
  std::reverse(newestFirst.begin(), newestFirst.end());
  for (const std::size_t keep :
       {std::size_t{0}, std::size_t{1}, std::size_t{46}, folder.size(), folder.size() + 1}) {
    for (const std::vector<ListedFile>* order : {&folder, &sorted, &newestFirst}) {
      FileList list = ListOf(*order, keep);
      EXPECT_EQ(OrderedNames(list), LeadingNames(sorted, keep)) << "keeping " << keep;
    }
  }
}

// The listing's threads each keep the oldest of what they were handed; the
// merged lists must hold what one list over the whole folder holds, however
// the folder was dealt out among them.
TEST_P(OrderShortcutTest, MergedPartsKeepWhatOneListKeeps) {
  std::mt19937 random(static_cast<unsigned>(GetParam()) + 2);
  const std::vector<ListedFile> folder = RandomFolder(random, GetParam());
  std::vector<ListedFile> sorted = folder;
  FullSort(sorted);
  for (const std::size_t parts : {1, 2, 9}) {
    for (const std::size_t keep : {std::size_t{0}, std::size_t{1}, std::size_t{46}, SIZE_MAX}) {
      std::vector<FileList> lists;
      for (std::size_t part = 0; part < parts; ++part) {
        lists.push_back(FileList::KeepingOldest(keep));
      }
      std::uniform_int_distribution<std::size_t> dealt(0, parts - 1);
      for (const ListedFile& file : folder) lists[dealt(random)].Add(file.lastWrite, file.name);
      FileList merged = std::move(lists.front());
      for (std::size_t part = 1; part < parts; ++part) merged.Merge(lists[part]);
      EXPECT_EQ(merged.Matched(), folder.size()) << parts << " parts, keeping " << keep;
      EXPECT_EQ(OrderedNames(merged), LeadingNames(sorted, keep))
          << parts << " parts, keeping " << keep;
    }
  }
}

// Around the reach of the dialog's positions (46 entries) and well beyond.
INSTANTIATE_TEST_SUITE_P(FolderSizes, OrderShortcutTest,
                         testing::Values(0, 1, 2, 45, 46, 47, 300, 3000));

}  // namespace

namespace {

os::FileTime Milliseconds(int year, unsigned month = 1, unsigned day = 1,
                          unsigned millisecond = 0) {
  return testing_fs::MakeFileTime(year, month, day, 12, 0, 0, millisecond);
}

}  // namespace

// Orders written out by hand: the time decides; equal times go by name
// without regard to case, and names equal but for case by their bytes, so
// upper case first.
TEST(OrderOldestFirst, FollowsTheTimeThenTheNameThenItsBytes) {
  const struct {
    const char* what;
    std::vector<ListedFile> folder;
    Names expected;
  } cases[] = {
      {"times decide", {{30, "a"}, {10, "c"}, {20, "b"}}, {"c", "b", "a"}},
      {"times before names", {{2, "a"}, {1, "z"}}, {"z", "a"}},
      {"equal times by name",
       {{5, "b.txt"}, {5, "C.txt"}, {5, "a.txt"}},
       {"a.txt", "b.txt", "C.txt"}},
      {"case only breaks ties", {{5, "b"}, {5, "B"}, {5, "a"}, {5, "A"}}, {"A", "a", "B", "b"}},
      {"mixed", {{9, "x"}, {1, "Y"}, {1, "y"}, {4, "m"}, {1, "b"}}, {"b", "Y", "y", "m", "x"}},
      {"scripts beyond ASCII, case only breaking ties",
       {{5, "жук.txt"}, {5, "ωmega.txt"}, {5, "Жук.txt"}, {5, "Ωmega.txt"}, {5, "b.txt"}},
       {"b.txt", "Ωmega.txt", "ωmega.txt", "Жук.txt", "жук.txt"}},
      {"milliseconds, then names without regard to case",
       {{Milliseconds(2020, 3), "newest.txt"},
        {Milliseconds(2020, 1, 1, 5), "b.txt"},
        {Milliseconds(2020, 1, 1, 5), "a.txt"},
        {Milliseconds(2020, 1, 1, 5), "C.txt"},
        {Milliseconds(2020, 1, 1, 4), "z.txt"},
        {Milliseconds(2020, 1, 1, 5), "A.txt"}},
       {"z.txt", "A.txt", "a.txt", "b.txt", "C.txt", "newest.txt"}},
      {"five-digit years after four-digit years",
       {{Milliseconds(10000), "far.txt"},
        {Milliseconds(9999, 12, 31), "late.txt"},
        {Milliseconds(1601), "early.txt"}},
       {"early.txt", "late.txt", "far.txt"}},
      // Before 1601 a time is negative: still ordered by time, never dropped.
      {"times before 1601 before every later time",
       {{Milliseconds(10000), "a.txt"},
        {Milliseconds(9999, 12, 31), "b.txt"},
        {-1'000, "c.txt"},
        {Milliseconds(1601), "d.txt"},
        {-3'155'760'000'000, "e.txt"}},
       {"e.txt", "c.txt", "d.txt", "b.txt", "a.txt"}},
  };
  for (const auto& c : cases) {
    FileList list = ListOf(c.folder);
    list.SortOldestFirst();
    Names order;
    for (std::size_t i = 0; i < list.Size(); ++i) order.emplace_back(list.NameAt(i));
    EXPECT_EQ(order, c.expected) << c.what;
    const auto last = static_cast<std::int32_t>(c.expected.size() - 1);
    EXPECT_EQ(copyjob::NamesAtPositions(list, {last}), Names{c.expected.back()}) << c.what;
  }
}

// The order must not depend on the order the file system lists names in.
TEST(OrderOldestFirst, GivesOneOrderWhateverTheListingOrder) {
  const Names names = {"a.txt", "A.TXT", "a.TXT", "b.txt", "B.txt", "a-b.txt", "ab.txt"};
  FileList forward;
  FileList backward;
  for (auto name = names.begin(); name != names.end(); ++name) {
    forward.Add(Milliseconds(2020), *name);
  }
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    backward.Add(Milliseconds(2020), *name);
  }
  EXPECT_EQ(OrderedNames(forward), OrderedNames(backward));
}

// Names are kept in blocks of their own; a name must come back whole wherever
// a block ends, and a name of any length must fit.
TEST(FileListNames, ComeBackWholeAcrossThePoolsBlocks) {
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> length(0, 255);
  std::uniform_int_distribution<int> letter('a', 'z');
  std::vector<std::string> names;
  FileList list;
  for (std::size_t total = 0; total < (std::size_t{5} << 20); total += names.back().size()) {
    std::string name(length(random), ' ');
    for (char& c : name) c = static_cast<char>(letter(random));
    list.Add(names.size(), name);
    names.push_back(std::move(name));
  }
  ASSERT_EQ(list.Size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    ASSERT_EQ(list.NameAt(i), names[i]) << "at " << i;
    ASSERT_EQ(list.LastWriteAt(i), i);
  }
}

// The oldest files but one listed first, then the rest newest first: every
// later file replaces the newest one kept, and the names dropped pile up in
// the pool until it is compacted, which the names kept from the start must
// come through whole. Equal times and names equal but for case among them.
TEST(FileListKeepingOldest, KeepsItsNamesWholeThroughCompaction) {
  constexpr std::size_t kFiles = 200'000;
  std::vector<ListedFile> sorted;
  for (std::size_t age = 0; age < kFiles; ++age) {
    std::string name = (age % 2 == 0 ? "Export-" : "export-") + std::to_string(age / 2) + ".txt";
    sorted.push_back({static_cast<std::int64_t>(age / 4), std::move(name)});
  }
  FullSort(sorted);
  for (const std::size_t keep : {std::size_t{46}, std::size_t{5'000}}) {
    FileList list = FileList::KeepingOldest(keep);
    for (std::size_t i = 0; i + 1 < keep; ++i) list.Add(sorted[i].lastWrite, sorted[i].name);
    for (std::size_t i = kFiles; i-- > keep - 1;) list.Add(sorted[i].lastWrite, sorted[i].name);
    EXPECT_EQ(OrderedNames(list), LeadingNames(sorted, keep)) << "keeping " << keep;
  }
}
