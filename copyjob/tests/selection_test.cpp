// Selection by position, the way the job selects: from a list that keeps the
// oldest files the positions reach, ordered, on lists made up in the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "copyjob/FileList.h"
#include "framework/Exceptions.h"

namespace {

using copyjob::FileList;
using copyjob::ListedFile;
using Names = std::vector<std::string>;

FileList ThreeFiles() {
  return {{1, "a.txt"}, {2, "b.txt"}, {3, "c.txt"}};
}

struct SelectCase {
  std::vector<std::int32_t> positions;
  Names selected;
};

std::ostream& operator<<(std::ostream& out, const SelectCase& c) {
  out << "positions";
  for (const auto& position : c.positions) out << ' ' << position;
  return out;
}

// The job's path: keep the files the positions reach, order them, pick.
Names Selected(const std::vector<ListedFile>& folder, const std::vector<std::int32_t>& positions) {
  FileList kept = FileList::KeepingOldest(copyjob::ListingReach(positions));
  for (const ListedFile& file : folder) kept.Add(file.lastWrite, file.name);
  kept.SortOldestFirst();
  return copyjob::NamesAtPositions(kept, positions);
}

class SelectNamesTest : public testing::TestWithParam<SelectCase> {};

TEST_P(SelectNamesTest, TakesZeroBasedPositionsInListOrder) {
  FileList files = ThreeFiles();
  files.SortOldestFirst();
  EXPECT_EQ(copyjob::NamesAtPositions(files, GetParam().positions), GetParam().selected);
}

// The job's listing keeps only the oldest files its positions reach; what it
// picks from them must be what it picks from the whole folder.
TEST_P(SelectNamesTest, PicksTheSameFromTheFilesThePositionsReach) {
  EXPECT_EQ(Selected({{3, "c.txt"}, {1, "a.txt"}, {2, "b.txt"}}, GetParam().positions),
            GetParam().selected);
}

// Negative positions reach nothing: the job refuses them later.
TEST(ListingReach, ReachesOnePastTheFarthestPosition) {
  EXPECT_EQ(copyjob::ListingReach({3, 1, -7, 44}), 45u);
  EXPECT_EQ(copyjob::ListingReach({INT32_MAX}), std::size_t{INT32_MAX} + 1);
  EXPECT_EQ(copyjob::ListingReach({}), 0u);
  EXPECT_EQ(copyjob::ListingReach({0}), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, SelectNamesTest,
    testing::Values(SelectCase{{1, 2}, {"b.txt", "c.txt"}}, SelectCase{{3, 45}, {}},
                    SelectCase{{2, 1}, {"c.txt", "b.txt"}}, SelectCase{{0}, {"a.txt"}},
                    SelectCase{{1, 1}, {"b.txt", "b.txt"}}, SelectCase{{2147483647, 0}, {"a.txt"}},
                    SelectCase{{}, {}}));

TEST(NamesAtPositions, RefusesANegativePositionWhereverItStands) {
  for (const std::vector<std::int32_t>& positions :
       {std::vector<std::int32_t>{-1}, {1, 2, -7}, {INT32_MIN, 0}}) {
    FileList files = ThreeFiles();
    try {
      copyjob::NamesAtPositions(files, positions);
      ADD_FAILURE() << "no error for a negative position";
    } catch (const fw::ListIndexError& error) {
      const std::int32_t negative = positions.back() == 0 ? positions.front() : positions.back();
      EXPECT_EQ(error.Message(), "List index out of bounds (" + std::to_string(negative) + ")");
    }
  }
  FileList none;
  EXPECT_THROW(copyjob::NamesAtPositions(none, {-1}), fw::ListIndexError);
}

}  // namespace
