// Which position box an entry of the stored positions ticks: the entry must
// be the canonical decimal text of a box's number.
#include "ui/ControlIds.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct EntryCase {
  const char* entry;
  // Empty when the entry must tick no box at all.
  std::optional<int> box;
};

class PositionBoxNamedTest : public testing::TestWithParam<EntryCase> {};

TEST_P(PositionBoxNamedTest, TicksOnlyTheBoxItsCanonicalNumberNames) {
  EXPECT_EQ(ui::PositionBoxNamed(GetParam().entry), GetParam().box) << GetParam().entry;
}

// 45 and 46 stand on either side of the last box. "03", "+3" and " 3" would all read as 3 in a
// lenient parser, yet only "3" is canonical. 2147483648 is one more than a 32-bit int holds, so it
// must be refused and not wrap round.
INSTANTIATE_TEST_SUITE_P(
    Entries, PositionBoxNamedTest,
    testing::Values(EntryCase{"1", 1}, EntryCase{"3", 3}, EntryCase{"10", 10}, EntryCase{"45", 45},
                    EntryCase{"0", std::nullopt}, EntryCase{"46", std::nullopt},
                    EntryCase{"03", std::nullopt}, EntryCase{"-3", std::nullopt},
                    EntryCase{"+3", std::nullopt}, EntryCase{" 3", std::nullopt},
                    EntryCase{"3 ", std::nullopt}, EntryCase{"3a", std::nullopt},
                    EntryCase{"", std::nullopt}, EntryCase{"100", std::nullopt},
                    EntryCase{"2147483648", std::nullopt}));

TEST(PositionBoxId, EveryBoxHasItsOwnIdAfterTheOtherControls) {
  EXPECT_EQ(ui::PositionBoxId(1), ui::kIdFirstCheckBox + 1);
  // The last box stays below the headings' identifiers, and the first lies beyond the third and
  // last overwrite item.
  EXPECT_LT(ui::PositionBoxId(ui::kPositionBoxes), ui::kIdSourceHeading);
  EXPECT_GT(ui::PositionBoxId(1), ui::kIdFirstOverwriteItem + 2);
}

}  // namespace
