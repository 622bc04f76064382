// Ordering, selection and stamp comparison, on lists made up in the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "copyjob/FileList.h"
#include "framework/Exceptions.h"
#include "os/tests/TempFolder.h"

namespace {

using copyjob::FileList;
using copyjob::ListedFile;
using Names = std::vector<std::string>;

// Builds small lists from made-up stamps and names, then checks how they sort and what text
// positions pick from them. Stamps count milliseconds: a noon file time in 100-nanosecond ticks is
// divided by 10'000. The ordering tests sort explicitly and compare the names read back; the
// selection tests hand an unsorted list straight to SelectNames, so the order has to come from
// there. One table of positions runs against both a full list and one cut down to its reach.
std::uint64_t Milliseconds(int year, unsigned month = 1, unsigned day = 1,
                           unsigned millisecond = 0) {
  return testing_fs::MakeFileTime(year, month, day, 12, 0, 0, millisecond) / 10'000;
}

// Copies each name into a string of its own, so the result can be compared after the list has
// changed or gone.
Names NamesOf(const FileList& files) {
  Names names;
  for (std::size_t i = 0; i < files.Size(); ++i) names.emplace_back(files.NameAt(i));
  return names;
}

TEST(SortOldestFirst, OrdersByTimeThenByNameWithoutRegardToCase) {
  // The lone 4 ms file comes first, then the four at 5 ms go by name. C.txt follows b.txt although
  // the byte 'C' is below 'b', so case is ignored at first; A.txt and a.txt then tie, and their
  // bytes put the capital first.
  FileList files = {{Milliseconds(2020, 3), "newest.txt"},  {Milliseconds(2020, 1, 1, 5), "b.txt"},
                    {Milliseconds(2020, 1, 1, 5), "a.txt"}, {Milliseconds(2020, 1, 1, 5), "C.txt"},
                    {Milliseconds(2020, 1, 1, 4), "z.txt"}, {Milliseconds(2020, 1, 1, 5), "A.txt"}};
  files.SortOldestFirst();
  EXPECT_EQ(NamesOf(files), (Names{"z.txt", "A.txt", "a.txt", "b.txt", "C.txt", "newest.txt"}));
}

// The order must not depend on the order the file system lists names in.
TEST(SortOldestFirst, GivesOneOrderWhateverTheListingOrder) {
  // With one stamp for all, the names alone decide. The three spellings of a.txt tie when case is
  // ignored; without a last comparison by bytes they could stay in the order added, and the two
  // lists would differ.
  const Names names = {"a.txt", "A.TXT", "a.TXT", "b.txt", "B.txt", "a-b.txt", "ab.txt"};
  FileList forward;
  FileList backward;
  for (auto name = names.begin(); name != names.end(); ++name) {
    forward.Add(Milliseconds(2020), *name);
  }
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    backward.Add(Milliseconds(2020), *name);
  }
  forward.SortOldestFirst();
  backward.SortOldestFirst();
  EXPECT_EQ(NamesOf(forward), NamesOf(backward));
}

TEST(SortOldestFirst, PutsFiveDigitYearsAfterFourDigitYears) {
  // Compared as text, "10000" would come before "9999" because '1' is below '9'; the expected
  // order holds only if times compare as numbers.
  FileList files = {{Milliseconds(10000), "far.txt"},
                    {Milliseconds(9999, 12, 31), "late.txt"},
                    {Milliseconds(1601), "early.txt"}};
  files.SortOldestFirst();
  EXPECT_EQ(NamesOf(files), (Names{"early.txt", "late.txt", "far.txt"}));
  // The name comes out whole, whatever the length of the stamp before it.
  EXPECT_EQ(copyjob::SelectNames(files, {"2"}), Names{"far.txt"});
}

// Before 1601 a time is a negative count (its high bit set): still ordered by
// time, before every later file, never dropped.
TEST(SortOldestFirst, PutsTimesBefore1601BeforeEveryLaterTime) {
  // The cast wraps modulo 2^64: 1'000 becomes 18446744073709550616, which an unsigned comparison
  // would put after every real date.
  const auto before1601 = [](std::int64_t milliseconds) {
    return static_cast<std::uint64_t>(-milliseconds);
  };
  // c.txt lies one second before the start of 1601 and e.txt 36'525 days before it, so the larger
  // argument is the older file.
  FileList files = {{Milliseconds(10000), "a.txt"},
                    {Milliseconds(9999, 12, 31), "b.txt"},
                    {before1601(1'000), "c.txt"},
                    {Milliseconds(1601), "d.txt"},
                    {before1601(3'155'760'000'000), "e.txt"}};
  files.SortOldestFirst();
  EXPECT_EQ(NamesOf(files), (Names{"e.txt", "c.txt", "d.txt", "b.txt", "a.txt"}));
}

FileList ThreeFiles() {
  return {{1, "a.txt"}, {2, "b.txt"}, {3, "c.txt"}};
}

// Positions stay text, as SelectNames takes them; the expected names follow the order of the
// positions, not that of the list.
struct SelectCase {
  std::vector<std::string> positions;
  Names selected;
};

// GoogleTest prints the parameter with this when a case fails. It is found by argument-dependent
// lookup, so it has to stay in the namespace of SelectCase.
std::ostream& operator<<(std::ostream& out, const SelectCase& c) {
  out << "positions";
  for (const auto& position : c.positions) out << ' ' << position;
  return out;
}

class SelectNamesTest : public testing::TestWithParam<SelectCase> {};

TEST_P(SelectNamesTest, TakesZeroBasedPositionsInListOrder) {
  FileList files = ThreeFiles();
  EXPECT_EQ(copyjob::SelectNames(files, GetParam().positions), GetParam().selected);
}

// The job's listing keeps only the oldest files its positions reach; what it
// picks from them must be what it picks from the whole folder.
TEST_P(SelectNamesTest, PicksTheSameFromTheFilesThePositionsReach) {
  // For {"0"} the reach is 1, so c.txt, added first, has to give way to a.txt.
  FileList kept = FileList::KeepingOldest(copyjob::ListingReach(GetParam().positions));
  for (const ListedFile& file : {ListedFile{3, "c.txt"}, {1, "a.txt"}, {2, "b.txt"}}) {
    kept.Add(file.stampMilliseconds, file.name);
  }
  EXPECT_EQ(copyjob::SelectNames(kept, GetParam().positions), GetParam().selected);
}

// Positions that are no position reach nothing: the job refuses them later.
TEST(ListingReach, ReachesOnePastTheFarthestPosition) {
  // The farthest usable position is 44, so 45 files are enough; "x" and "-7" add nothing and raise
  // no error here.
  EXPECT_EQ(copyjob::ListingReach({"3", "1", "x", "-7", "44"}), 45u);
  EXPECT_EQ(copyjob::ListingReach({}), 0u);
  EXPECT_EQ(copyjob::ListingReach({"0"}), 1u);
}

// Position 3 is the first past the end of three files and is skipped without an error, as is
// 2147483647. "$1" and "0x2" are read as hexadecimal, a leading space is accepted, and a repeated
// position gives its file twice.
INSTANTIATE_TEST_SUITE_P(
    Positions, SelectNamesTest,
    testing::Values(SelectCase{{"1", "2"}, {"b.txt", "c.txt"}}, SelectCase{{"3", "45"}, {}},
                    SelectCase{{"$1", "0x2"}, {"b.txt", "c.txt"}},
                    SelectCase{{"1", " 2"}, {"b.txt", "c.txt"}},
                    SelectCase{{"2", "1"}, {"c.txt", "b.txt"}}, SelectCase{{"0"}, {"a.txt"}},
                    SelectCase{{"1", "1"}, {"b.txt", "b.txt"}},
                    SelectCase{{"2147483647", "0"}, {"a.txt"}}, SelectCase{{}, {}}));

TEST(SelectNames, RefusesANegativePositionWhereverItStands) {
  for (const std::vector<std::string>& positions :
       {std::vector<std::string>{"-1"}, {"1", "2", "-7"}, {"-2147483648", "0"}}) {
    FileList files = ThreeFiles();
    try {
      copyjob::SelectNames(files, positions);
      ADD_FAILURE() << "no error for a negative position";
    } catch (const fw::ListIndexError& error) {
      // The negative position stands last except in the pair ending in "0", where it is the first;
      // the message must quote that one.
      const std::string& negative = positions.back() == "0" ? positions.front() : positions.back();
      EXPECT_EQ(error.Message(), "List index out of bounds (" + negative + ")");
    }
  }
  // Even an empty list refuses -1, whereas a position past the end is merely skipped.
  FileList none;
  EXPECT_THROW(copyjob::SelectNames(none, {"-1"}), fw::ListIndexError);
}

TEST(SelectNames, RefusesAPositionThatIsNoNumber) {
  FileList files = ThreeFiles();
  try {
    // The valid "1" in front does not save the call: the bad text fails the whole selection, and
    // the message names it.
    copyjob::SelectNames(files, {"1", "x"});
    ADD_FAILURE() << "no error for a position that is no number";
  } catch (const fw::Exception& error) {
    EXPECT_EQ(error.Message(), "'x' is not a valid integer value");
  }
}

}  // namespace
