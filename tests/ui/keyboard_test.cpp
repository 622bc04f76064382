// Keyboard use of the live dialog: Tab and Shift+Tab walk the controls in
// their order, and Enter and Escape do nothing at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/Folder.h"
#include "tests/ui/Session.h"

namespace ui_test {
namespace {

// Drives the running dialog with key presses and checks where the focus goes. Each test gets a new
// folder with this configuration and a session started on it, and waits for the first focus before
// it sends a key. A key press is handled in another process, so the tests note the focus, press
// Tab and wait for the focus to leave the noted window. The quiet-key cases build on the same
// fixture and compare dialog and file with this starting state.
const std::string kConfig = ConfigBytes("C:\\in\\", "*.txt", "D:\\out\\", "allways", {"3"});

class KeyboardTest : public testing::Test {
 protected:
  // The tab order, starting at the selected radio item ("Allways").
  std::vector<HWND> TabOrder() const {
    // The radio group is a single tab stop, its selected item; "allways" in the configuration
    // selects index 1.
    std::vector<HWND> order = {session_.RadioItems().at(1), session_.Control(ui::kIdSourceFolder),
                               session_.Control(ui::kIdSourceMask),
                               session_.Control(ui::kIdTargetFolder)};
    for (int k = 1; k <= 45; ++k) order.push_back(session_.Control(ui::PositionBoxId(k)));
    // Cancel comes before Ok here, although Ok stands to its left in the dialog.
    order.push_back(session_.Control(ui::kIdCancel));
    order.push_back(session_.Control(ui::kIdOk));
    return order;
  }

  // Just after the start no window may have the focus yet; then this waits for the first one that
  // gets it.
  HWND InitialFocus() const {
    HWND focus = session_.Focus();
    if (!focus) focus = session_.WaitForFocusChange(nullptr);
    return focus;
  }

  // Tabs forward until `target` has the focus.
  void FocusByTab(HWND target) const {
    // The cycle has 51 stops (1 radio item, 3 edits, 45 boxes, 2 buttons), so 60 presses reach any
    // of them from any start.
    for (int i = 0; i < 60 && session_.Focus() != target; ++i) {
      HWND before = session_.Focus();
      session_.PressKey(VK_TAB);
      session_.WaitForFocusChange(before);
    }
    ASSERT_EQ(session_.Focus(), target) << Describe(target);
  }

  // Must be declared before the session, whose initializer uses it; the session is also destroyed
  // first.
  TestFolder folder_;
  Session session_{WithConfig(folder_, kConfig)};
};

TEST_F(KeyboardTest, TabAndShiftTabWalkTheControlsInOrder) {
  std::vector<HWND> order = TabOrder();
  ASSERT_EQ(InitialFocus(), order.front()) << "the selected radio item starts with the focus";
  for (std::size_t step = 1; step <= order.size(); ++step) {
    // The last step, 51 % 51 = 0, checks that Tab wraps from Ok to the radio item.
    HWND expected = order[step % order.size()];
    HWND before = session_.Focus();
    session_.PressKey(VK_TAB);
    HWND now = session_.WaitForFocusChange(before);
    ASSERT_EQ(now, expected) << "Tab " << step << ": " << Describe(now) << " instead of "
                             << Describe(expected);
  }
  for (std::size_t step = 1; step <= order.size(); ++step) {
    // Backwards from the radio item: step 1 expects index 50, Ok, and step 51 index 0 again.
    HWND expected = order[(order.size() - step) % order.size()];
    HWND before = session_.Focus();
    session_.PressKey(VK_TAB, true);
    HWND now = session_.WaitForFocusChange(before);
    ASSERT_EQ(now, expected) << "Shift+Tab " << step << ": " << Describe(now) << " instead of "
                             << Describe(expected);
  }
}

struct QuietKeyCase {
  int focusOn;
  const char* controlName;  // for the test's name
  WORD key;
  const char* keyName;
};

// Takes only the parameter interface, because KeyboardTest already derives from testing::Test.
class QuietKeyTest : public KeyboardTest, public testing::WithParamInterface<QuietKeyCase> {};

TEST_P(QuietKeyTest, DoesNothing) {
  const QuietKeyCase& c = GetParam();
  const FILETIME written = folder_.LastWriteTime(kConfigName);
  ASSERT_NE(InitialFocus(), nullptr);
  HWND target = session_.Control(c.focusOn);
  FocusByTab(target);
  session_.PressKey(c.key);
  // Keys arrive in order: once Tab has moved the focus, the key before it
  // has been handled.
  session_.PressKey(VK_TAB);
  EXPECT_NE(session_.WaitForFocusChange(target), target);

  EXPECT_TRUE(::IsWindow(session_.Dialog())) << c.keyName << " closed the dialog";
  EXPECT_EQ(session_.WaitForWindow("#32770", kTitle, 200), nullptr);
  // Box 3 starts checked, so a key that toggled it would show here.
  EXPECT_TRUE(session_.Checked(ui::PositionBoxId(3)));
  EXPECT_EQ(folder_.Read(kConfigName), kConfig);
  // The time also reveals a rewrite with identical bytes, which comparing the contents would miss.
  const FILETIME now = folder_.LastWriteTime(kConfigName);
  EXPECT_EQ(::CompareFileTime(&written, &now), 0);
}

// Enter on a focused push button presses it, as everywhere; Escape never does.
INSTANTIATE_TEST_SUITE_P(
    EnterAndEscape, QuietKeyTest,
    testing::Values(QuietKeyCase{ui::kIdSourceFolder, "SourceFolder", VK_RETURN, "Enter"},
                    QuietKeyCase{ui::kIdSourceFolder, "SourceFolder", VK_ESCAPE, "Escape"},
                    QuietKeyCase{ui::kIdSourceMask, "SourceMask", VK_RETURN, "Enter"},
                    QuietKeyCase{ui::PositionBoxId(3), "Box3", VK_RETURN, "Enter"},
                    QuietKeyCase{ui::PositionBoxId(3), "Box3", VK_ESCAPE, "Escape"},
                    QuietKeyCase{ui::kIdOk, "Ok", VK_ESCAPE, "Escape"},
                    QuietKeyCase{ui::kIdCancel, "Cancel", VK_ESCAPE, "Escape"}),
    [](const testing::TestParamInfo<QuietKeyCase>& info) {
      return std::string(info.param.keyName) + "On" + info.param.controlName;
    });

}  // namespace
}  // namespace ui_test
