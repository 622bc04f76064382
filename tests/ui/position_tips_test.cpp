// The tooltips of the live dialog's position boxes: hovered with the real
// pointer or reached with Tab, each names the file standing at its position
// for the folder and mask in the edits, as the job would order them.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "os/unique_handles.h"
#include "os/win32_error.h"
#include "tests/ui/Folder.h"
#include "tests/ui/Session.h"

namespace ui_test {
namespace {

// 2024-05-01 10:00:00 UTC plus the given minutes.
FILETIME Minutes(int minutes) {
  SYSTEMTIME base{2024, 5, 3, 1, 10, 0, 0, 0};
  FILETIME time{};
  ::SystemTimeToFileTime(&base, &time);
  ULARGE_INTEGER ticks{{time.dwLowDateTime, time.dwHighDateTime}};
  ticks.QuadPart += static_cast<ULONGLONG>(minutes) * 600'000'000;
  return FILETIME{ticks.LowPart, ticks.HighPart};
}

void Put(const TestFolder& folder, const std::string& name, int minutes) {
  folder.Write(name, name);
  const os::UniqueFile file(::CreateFileA(folder.PathOf(name).c_str(), FILE_WRITE_ATTRIBUTES, 0,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  const FILETIME time = Minutes(minutes);
  EXPECT_TRUE(file && ::SetFileTime(file.Get(), nullptr, nullptr, &time)) << name;
}

std::string Utf8(const wchar_t* wide) {
  char text[512] = {};
  ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, text, sizeof text, nullptr, nullptr);
  return text;
}

// The numbers written in a text, in order.
std::vector<int> NumbersIn(const std::string& text) {
  std::vector<int> numbers;
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] < '0' || text[at] > '9') {
      ++at;
      continue;
    }
    int number = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
      number = number * 10 + (text[at] - '0');
    }
    numbers.push_back(number);
  }
  return numbers;
}

// A tooltip as expected: exactly `text`; or, for a file's tip, the file's
// name `text` over its last-write time, which must show that time's local
// year, month, day, hour (of a 24-hour or a 12-hour clock) and minute, in
// whatever order and form the prefix's locale writes them (seconds or not).
struct Tip {
  Tip(const char* exact) : text(exact) {}
  Tip(std::string exact) : text(std::move(exact)) {}
  Tip(std::string name, int minutes) : text(std::move(name)), fileMinutes(minutes) {}

  bool Matches(const std::string& shown) const {
    if (!fileMinutes) return shown == text;
    const std::string head = text + "\nLast written ";
    if (shown.compare(0, head.size(), head) != 0) return false;
    const std::vector<int> numbers = NumbersIn(shown.substr(head.size()));
    const auto has = [&](int number) {
      return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
    };
    const SYSTEMTIME local = LocalTime();
    const int hour12 = local.wHour % 12 == 0 ? 12 : local.wHour % 12;
    return has(local.wYear) && has(local.wMonth) && has(local.wDay) &&
           (has(local.wHour) || has(hour12)) && has(local.wMinute);
  }

  std::string Describe() const {
    if (!fileMinutes) return text;
    const SYSTEMTIME local = LocalTime();
    return text + "\nLast written <" + std::to_string(local.wYear) + "-" +
           std::to_string(local.wMonth) + "-" + std::to_string(local.wDay) + " " +
           std::to_string(local.wHour) + ":" + std::to_string(local.wMinute) + " in any form>";
  }

  std::string text;
  std::optional<int> fileMinutes;

 private:
  // The file's time in the prefix's zone.
  SYSTEMTIME LocalTime() const {
    const FILETIME time = Minutes(*fileMinutes);
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    ::FileTimeToSystemTime(&time, &utc);
    ::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
    return local;
  }
};

Tip FileTip(const char* name, int minutes) {
  return Tip(name, minutes);
}

// The texts of the program's tooltips on the screen now.
std::vector<std::string> ShownTips(const Session& session) {
  std::vector<std::string> texts;
  for (HWND window : win32_test::VisibleWindowsOf(session.ProcessId())) {
    if (win32_test::ClassOf(window) != "tooltips_class32") continue;
    wchar_t text[1024] = {};
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text),
                          SMTO_ABORTIFHUNG, 5000, &ignored);
    texts.push_back(Utf8(text));
  }
  return texts;
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string joined;
  for (const std::string& text : texts) joined += "[" + text + "] ";
  return joined.empty() ? "no tooltip" : joined;
}

// Moves the real pointer onto the control, by way of a spot of the dialog
// that has no tooltip: leaving a tool the way a user does, so that the next
// one starts afresh, with the tooltip's usual delay. (Jumping off the
// dialog, the pointer never tells the tooltip it left, and Wine's tooltip
// then takes a return to the same control for no move at all.)
void Hover(const Session& session, HWND control, POINT offset) {
  POINT neutral{20, 250};  // left of the buttons, under the last rule
  ::ClientToScreen(session.Dialog(), &neutral);
  ::SetCursorPos(neutral.x, neutral.y);
  win32_test::WaitFor([&] { return ShownTips(session).empty(); }, 3000);
  RECT rect{};
  ::GetWindowRect(control, &rect);
  const POINT at = offset.x < 0 ? POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}
                                : POINT{rect.left + offset.x, rect.top + offset.y};
  ::SetCursorPos(at.x, at.y);
  ::Sleep(50);
  ::SetCursorPos(at.x + 1, at.y);  // a second move, as a hand makes
}

// Waits until a tooltip of the program shows `expected`; fails with what
// was shown instead. `show` brings the tooltip up, and again when a pointer
// move got lost on its way through the X server (Xvfb drops some warps).
template <typename Show>
void ExpectTip(const Session& session, const Tip& expected, const std::string& where, Show show) {
  std::vector<std::string> shown;
  bool seen = false;
  for (int attempt = 0; attempt < 4 && !seen; ++attempt) {
    show();
    seen = win32_test::WaitFor(
        [&] {
          shown = ShownTips(session);
          return std::any_of(shown.begin(), shown.end(),
                             [&](const std::string& text) { return expected.Matches(text); });
        },
        3000);
  }
  EXPECT_TRUE(seen) << where << ": expected [" << expected.Describe() << "], shown "
                    << Joined(shown);
}

void ExpectHoverTip(const Session& session, int control, const Tip& expected,
                    const std::string& where, POINT offset = {-1, -1}) {
  ExpectTip(session, expected, where, [&] { Hover(session, session.Control(control), offset); });
}

struct TipCase {
  const char* name;
  int hovered;
  POINT offset;  // from its top left corner; {-1, -1}: its middle
  Tip tip;
};

void PrintTo(const TipCase& c, std::ostream* out) {
  *out << c.name;
}

// new.txt, old.txt and mid.txt; a.log does not match.
const TipCase kTipCases[] = {
    {"BoxOneShowsTheSecondOldest", ui::PositionBoxId(1), {-1, -1}, FileTip("mid.txt", 20)},
    {"BoxTwoShowsTheThird", ui::PositionBoxId(2), {-1, -1}, FileTip("new.txt", 30)},
    {"BoxThreeIsBeyondTheEnd",
     ui::PositionBoxId(3),
     {-1, -1},
     "No file at this position now (3 files match)"},
    {"TheGroupOutsideTheBoxes",
     ui::kIdPositionsGroup,
     {300, 86},
     "3 files match; the oldest (position 0) is old.txt"},
    {"TheMaskEdit",
     ui::kIdSourceMask,
     {-1, -1},
     "3 files match; the oldest (position 0) is old.txt"},
};

class PositionTipsTest : public testing::Test {
 protected:
  PositionTipsTest() {
    Put(source_, "new.txt", 30);
    Put(source_, "old.txt", 10);
    Put(source_, "mid.txt", 20);
    Put(source_, "a.log", 0);
  }

  std::string Config(const std::string& folder) const {
    return ConfigBytes(folder + "\\", "*.txt", "D:\\out\\", "no", {"1"});
  }

  TestFolder source_;
  TestFolder home_;
};

class HoverTest : public PositionTipsTest, public testing::WithParamInterface<TipCase> {};

TEST_P(HoverTest, ShowsTheFileAtThePosition) {
  const TipCase& c = GetParam();
  Session session(WithConfig(home_, Config(source_.Path())));
  ExpectHoverTip(session, c.hovered, c.tip, c.name, c.offset);
}

INSTANTIATE_TEST_SUITE_P(Hovered, HoverTest, testing::ValuesIn(kTipCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PositionTipsTest, TheFocusedBoxShowsItsFile) {
  Session session(WithConfig(home_, Config(source_.Path())));
  ::SetCursorPos(0, 0);
  const HWND box = session.Control(ui::PositionBoxId(1));
  for (int i = 0; i < 10 && session.Focus() != box; ++i) {
    const HWND before = session.Focus();
    session.PressKey(VK_TAB);
    session.WaitForFocusChange(before);
  }
  ASSERT_EQ(session.Focus(), box);
  ExpectTip(session, FileTip("mid.txt", 20), "focused box 1", [] {});
}

// The edits count, not the saved settings, and nothing is saved by it.
TEST_F(PositionTipsTest, FollowsTheEditsWithoutSaving) {
  TestFolder other;
  Put(other, "x.txt", 1);
  Put(other, "y.txt", 2);
  const std::string config = Config(source_.Path());
  Session session(WithConfig(home_, config));
  session.SetText(ui::kIdSourceFolder, other.Path());
  ExpectHoverTip(session, ui::PositionBoxId(1), FileTip("y.txt", 2), "box 1 after the folder edit");
  session.SetText(ui::kIdSourceMask, "x*");
  ExpectHoverTip(session, ui::PositionBoxId(1), "No file at this position now (1 file matches)",
                 "box 1 after the mask edit");
  EXPECT_EQ(home_.Read(kConfigName), config);
}

TEST_F(PositionTipsTest, AFolderThatCannotBeReadSaysWhy) {
  Session session(WithConfig(home_, Config(source_.PathOf("missing"))));
  ExpectHoverTip(session, ui::PositionBoxId(1),
                 "The source folder cannot be read: " + os::Win32ErrorText(ERROR_PATH_NOT_FOUND),
                 "box 1");
  session.SetText(ui::kIdSourceFolder, "");
  ExpectHoverTip(session, ui::PositionBoxId(1), "No source folder is given: the job would not run",
                 "box 1, empty folder");
}

}  // namespace
}  // namespace ui_test
