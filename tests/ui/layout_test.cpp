// The live dialog against its layout table: every control's class, kind,
// text, position and size at 96 dpi, the check boxes' identifiers and captions,
// the radio items, the window's frame, size and place on the screen.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/ui/Folder.h"
#include "tests/ui/Session.h"

namespace ui_test {
namespace {

constexpr int kAnyType = -1;

struct Expected {
  int id;
  const char* windowClass;
  int type;   // BS_ or SS_ type of a Button or Static; kAnyType for others
  RECT rect;  // left, top, right, bottom in the parent's client area
  std::string text;
  int parent;  // 0: the dialog itself
};

RECT At(int left, int top, int width, int height) {
  return RECT{left, top, left + width, top + height};
}

std::string TwoDigits(int number) {
  return (number < 10 ? "0" : "") + std::to_string(number);
}

std::vector<Expected> ExpectedControls() {
  std::vector<Expected> controls = {
      {ui::kIdSourceHeading, "Static", SS_LEFT, At(10, 10, 42, 13), "Source ", 0},
      {ui::kIdSourceRule, "Static", kAnyType, At(10, 17, 680, 2), "", 0},
      {ui::kIdSourceFolder, "Edit", kAnyType, At(10, 31, 589, 21), "C:\\in\\", 0},
      {ui::kIdSelectSourceFolder, "MorvelaFlatButton", kAnyType, At(607, 31, 23, 22), "", 0},
      {ui::kIdSourceMask, "Edit", kAnyType, At(640, 31, 50, 21), "*.txt", 0},
      {ui::kIdTargetHeading, "Static", SS_LEFT, At(10, 60, 41, 13), "Terget ", 0},
      {ui::kIdTargetRule, "Static", kAnyType, At(10, 67, 680, 2), "", 0},
      {ui::kIdTargetFolder, "Edit", kAnyType, At(10, 81, 649, 21), "D:\\out\\", 0},
      {ui::kIdSelectTargetFolder, "MorvelaFlatButton", kAnyType, At(667, 81, 23, 22), "", 0},
      {ui::kIdOptionsHeading, "Static", SS_LEFT, At(10, 110, 46, 13), "Options ", 0},
      {ui::kIdOptionsRule, "Static", kAnyType, At(10, 117, 680, 2), "", 0},
      {ui::kIdOverwriteGroup, "Button", BS_GROUPBOX, At(10, 131, 100, 90), " Overwrite ", 0},
      {ui::kIdPositionsGroup, "Button", BS_GROUPBOX, At(118, 131, 572, 92), " Positions ", 0},
      {ui::kIdButtonsRule, "Static", kAnyType, At(10, 229, 680, 2), "", 0},
      {ui::kIdOk, "Button", BS_PUSHBUTTON, At(534, 239, 75, 25), "Ok", 0},
      {ui::kIdCancel, "Button", BS_PUSHBUTTON, At(615, 239, 75, 25), "Cancel", 0},
  };
  const int rowTops[] = {16, 41, 65};
  for (int k = 1; k <= 45; ++k) {
    int row = (k - 1) / 15;
    int column = (k - 1) % 15;
    controls.push_back({ui::PositionBoxId(k), "Button", BS_AUTOCHECKBOX,
                        At(8 + 38 * column, rowTops[row], 30, 17), TwoDigits(k),
                        ui::kIdPositionsGroup});
  }
  return controls;
}

std::string Describe(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
         std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

const std::string kConfig =
    ConfigBytes("C:\\in\\", "*.txt", "D:\\out\\", "allways", {"3", "17", "45"});

// The dialog at the screen density the test names: every position and size
// is the one at 96 dpi grown in proportion.
class ScaledLayoutTest : public testing::TestWithParam<int> {
 protected:
  int Scaled(int pixelsAt96) const { return ::MulDiv(pixelsAt96, GetParam(), 96); }
  RECT Scaled(const RECT& at96) const {
    return At(Scaled(at96.left), Scaled(at96.top), Scaled(at96.right - at96.left),
              Scaled(at96.bottom - at96.top));
  }

  ScreenDensity density_{GetParam()};
  TestFolder folder_;
  Session session_{WithConfig(folder_, kConfig)};
};

TEST_P(ScaledLayoutTest, EveryControlHasItsClassTextPlaceAndSize) {
  ASSERT_NE(session_.Dialog(), nullptr);
  for (const Expected& expected : ExpectedControls()) {
    SCOPED_TRACE("control " + std::to_string(expected.id) + " \"" + expected.text + "\"");
    HWND control = session_.Control(expected.id);
    if (!control) continue;
    EXPECT_STRCASEEQ(ClassOf(control).c_str(), expected.windowClass);
    LONG style = ::GetWindowLongA(control, GWL_STYLE);
    if (expected.type != kAnyType) {
      int typeMask = std::string(expected.windowClass) == "Static" ? SS_TYPEMASK : BS_TYPEMASK;
      EXPECT_EQ(style & typeMask, expected.type);
    }
    EXPECT_TRUE(style & WS_VISIBLE);
    EXPECT_EQ(TextOf(control), expected.text);
    // Positions count from the dialog's client area, or from the group box a
    // check box sits in.
    RECT rect = RectIn(control, session_.Dialog());
    if (expected.parent != 0) {
      RECT parent = RectIn(session_.Control(expected.parent), session_.Dialog());
      ::OffsetRect(&rect, -parent.left, -parent.top);
    }
    EXPECT_EQ(Describe(rect), Describe(Scaled(expected.rect)));
  }
}

INSTANTIATE_TEST_SUITE_P(Dpi, ScaledLayoutTest, testing::Values(96, 120, 144),
                         [](const testing::TestParamInfo<int>& info) {
                           return "At" + std::to_string(info.param);
                         });

// The window as a whole, at the densities where it fits on the test screen
// (1024 x 768): at 144 dpi it is wider than that.
class ScaledWindowTest : public ScaledLayoutTest {};

TEST_P(ScaledWindowTest, ClientAreaIsCentredOnTheScreen) {
  HWND dialog = session_.Dialog();
  ASSERT_NE(dialog, nullptr);
  RECT client{};
  ::GetClientRect(dialog, &client);
  EXPECT_EQ(Describe(client), Describe(At(0, 0, Scaled(700), Scaled(274))));
  RECT frame{};
  ::GetWindowRect(dialog, &frame);
  int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
  int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
  EXPECT_LE(std::abs(frame.left - (screenWidth - frame.right)), 1) << Describe(frame);
  EXPECT_LE(std::abs(frame.top - (screenHeight - frame.bottom)), 1) << Describe(frame);
}

INSTANTIATE_TEST_SUITE_P(Dpi, ScaledWindowTest, testing::Values(96, 120),
                         [](const testing::TestParamInfo<int>& info) {
                           return "At" + std::to_string(info.param);
                         });

// The dialog at the density the Wine prefix has (96 dpi).
class LayoutTest : public testing::Test {
 protected:
  TestFolder folder_;
  Session session_{WithConfig(folder_, kConfig)};
};

// Besides the table's controls only the three overwrite items, each
// identifier on one control.
TEST_F(LayoutTest, NoOtherControlIsThere) {
  std::multiset<int> expected;
  for (const Expected& control : ExpectedControls()) expected.insert(control.id);
  for (int i = 0; i < 3; ++i) expected.insert(ui::kIdFirstOverwriteItem + i);
  std::multiset<int> seen;
  for (HWND control : session_.Controls()) seen.insert(::GetDlgCtrlID(control));
  EXPECT_EQ(seen, expected);
}

TEST_F(LayoutTest, OnlyThePositionsOfTheFileAreChecked) {
  const std::set<int> checked = {3, 17, 45};
  for (int k = 1; k <= 45; ++k) {
    EXPECT_EQ(session_.Checked(ui::PositionBoxId(k)), checked.count(k) == 1) << "box " << k;
  }
}

TEST_F(LayoutTest, RadioGroupHoldsTheThreeModesInOneColumn) {
  std::vector<HWND> items = session_.RadioItems();
  ASSERT_EQ(items.size(), 3u);
  const char* texts[] = {"No", "Allways", "If Newest"};
  RECT group = RectIn(session_.Control(ui::kIdOverwriteGroup), session_.Dialog());
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(texts[i]);
    EXPECT_EQ(TextOf(items[i]), texts[i]);
    RECT item = RectIn(items[i], session_.Dialog());
    RECT inside{};
    EXPECT_TRUE(::IntersectRect(&inside, &item, &group) && ::EqualRect(&inside, &item))
        << Describe(item) << " is not inside " << Describe(group);
    EXPECT_EQ(item.left, RectIn(items[0], session_.Dialog()).left);
    EXPECT_EQ(session_.Checked(items[i]), i == 1);  // "allways" in the file
  }
}

TEST_F(LayoutTest, WindowIsAFixedDialogWithoutTitleBarButtons) {
  HWND dialog = session_.Dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(TextOf(dialog), kDialogCaption);
  LONG style = ::GetWindowLongA(dialog, GWL_STYLE);
  LONG exStyle = ::GetWindowLongA(dialog, GWL_EXSTYLE);
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_FALSE(style & WS_SYSMENU) << "a system menu brings a close box";
  EXPECT_FALSE(style & WS_THICKFRAME) << "resizable";
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  EXPECT_FALSE(style & WS_CHILD);
  EXPECT_TRUE(exStyle & WS_EX_DLGMODALFRAME);
  EXPECT_TRUE(exStyle & WS_EX_APPWINDOW) << "own taskbar button";
  EXPECT_EQ(::GetWindow(dialog, GW_OWNER), nullptr);
}

TEST_F(LayoutTest, FolderButtonsAreNoTabStops) {
  for (int id : {ui::kIdSelectSourceFolder, ui::kIdSelectTargetFolder}) {
    EXPECT_FALSE(::GetWindowLongA(session_.Control(id), GWL_STYLE) & WS_TABSTOP) << id;
  }
}

}  // namespace
}  // namespace ui_test
