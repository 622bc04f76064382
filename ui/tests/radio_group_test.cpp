// The radio group keeps one tab stop, on the selected item (on the first when
// none is), so Tab enters the group where the selection is.
#include <gtest/gtest.h>

#include <vector>

#include "ui/Controls.h"

namespace {

// Builds three real radio buttons under a popup window, so that the tests read the tab stops from
// the window styles and not from the group's own record.
class RadioGroupTest : public testing::Test {
 protected:
  RadioGroupTest() {
    // Visible: a hidden button ignores clicks.
    parent_ = ::CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                nullptr, nullptr, nullptr);
    std::vector<HWND> items;
    for (int i = 0; i < 3; ++i) {
      // Only the first button carries WS_GROUP, so Windows treats the three as one group, and a
      // click on one clears the check of the others.
      items.push_back(::CreateWindowExA(
          0, "BUTTON", "item", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0),
          0, 20 * i, 80, 20, parent_, nullptr, nullptr, nullptr));
    }
    group_ = ui::RadioGroup(items);
  }
  // Destroying the parent destroys its child buttons too, so they need no cleanup of their own.
  ~RadioGroupTest() override { ::DestroyWindow(parent_); }

  std::vector<bool> TabStops() const {
    std::vector<bool> stops;
    for (HWND item : group_.Items()) {
      stops.push_back((::GetWindowLongPtrA(item, GWL_STYLE) & WS_TABSTOP) != 0);
    }
    return stops;
  }

  HWND parent_ = nullptr;
  ui::RadioGroup group_;
};

struct IndexCase {
  int set;
  int selected;  // SelectedIndex afterwards
  std::vector<bool> tabStops;
};

class RadioGroupIndexTest : public RadioGroupTest, public testing::WithParamInterface<IndexCase> {};

TEST_P(RadioGroupIndexTest, SelectsOneItemAndMovesTheTabStopThere) {
  group_.Select(1);  // a previous selection the new one must clear
  group_.Select(GetParam().set);
  EXPECT_EQ(group_.SelectedIndex(), GetParam().selected);
  EXPECT_EQ(TabStops(), GetParam().tabStops);
}

// A negative index, -1 or -5, leaves nothing selected: SelectedIndex is -1 and the tab stop goes
// back to the first item. An index past the end is cut to the last, so 7 with three items gives 2.
INSTANTIATE_TEST_SUITE_P(Indexes, RadioGroupIndexTest,
                         testing::Values(IndexCase{0, 0, {true, false, false}},
                                         IndexCase{1, 1, {false, true, false}},
                                         IndexCase{2, 2, {false, false, true}},
                                         IndexCase{-1, -1, {true, false, false}},
                                         IndexCase{-5, -1, {true, false, false}},
                                         IndexCase{7, 2, {false, false, true}}));

TEST_F(RadioGroupTest, TabStopFollowsAClick) {
  group_.Select(0);
  ::SendMessageA(group_.Items()[2], BM_CLICK, 0, 0);
  // The click moves the check mark inside Windows; the test then tells the group itself, before it
  // reads the index and the tab stops.
  group_.SelectionChanged();
  EXPECT_EQ(group_.SelectedIndex(), 2);
  EXPECT_EQ(TabStops(), (std::vector<bool>{false, false, true}));
}

}  // namespace
