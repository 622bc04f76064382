/*
 * Starts the program, finds its window and then works its controls through window messages and
 * simulated keys, all from outside the process. A Session holds the process and the dialog handle,
 * and nearly every method goes through one of these two. If the start fails or the dialog does not
 * appear, the handle stays null and the test is marked failed, so a test checks Dialog() before it
 * goes on. Sent messages return once handled, while posted ones return at once and need one of the
 * waiting methods after them. ScreenDensity works apart from this, on the registry, and has to
 * exist before the Session it is meant to affect.
 */
#include "tests/ui/Session.h"

#include "os/unique_handles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ui_test {

namespace {

// The message has been handled once a later message sent to the same thread
// returns; a blocked program fails the test instead of hanging it.
bool Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR* result = nullptr) {
  DWORD_PTR ignored = 0;
  return ::SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 10000,
                               result ? result : &ignored) != 0;
}

constexpr char kDesktopKey[] = "Control Panel\\Desktop";
constexpr char kLogPixels[] = "LogPixels";

}  // namespace

ScreenDensity::ScreenDensity(int dpi) {
  HKEY opened = nullptr;
  if (::RegCreateKeyExA(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0,
                        KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &opened,
                        nullptr) != ERROR_SUCCESS) {
    ADD_FAILURE() << "cannot open HKCU\\" << kDesktopKey;
    return;
  }
  const os::UniqueRegKey key(opened);
  DWORD size = sizeof previous_;
  DWORD type = 0;
  // Remembers whether a number was there at all, since the destructor either writes it back or
  // deletes the value.
  hadValue_ = ::RegQueryValueExA(key.Get(), kLogPixels, nullptr, &type,
                                 reinterpret_cast<BYTE*>(&previous_), &size) == ERROR_SUCCESS &&
              type == REG_DWORD;
  DWORD value = static_cast<DWORD>(dpi);
  EXPECT_EQ(::RegSetValueExA(key.Get(), kLogPixels, 0, REG_DWORD, reinterpret_cast<BYTE*>(&value),
                             sizeof value),
            ERROR_SUCCESS);
}

ScreenDensity::~ScreenDensity() {
  HKEY opened = nullptr;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, kDesktopKey, 0, KEY_SET_VALUE, &opened) != ERROR_SUCCESS) {
    return;
  }
  const os::UniqueRegKey key(opened);
  if (hadValue_) {
    ::RegSetValueExA(key.Get(), kLogPixels, 0, REG_DWORD, reinterpret_cast<BYTE*>(&previous_),
                     sizeof previous_);
  } else {
    ::RegDeleteValueA(key.Get(), kLogPixels);
  }
}

std::string ProgramPath() {
  // The build hands over the Linux path; Wine shows the root as drive Z:.
  std::string path = MORVELA_PROGRAM;
  // "/build/x.exe" becomes "Z:/build/x.exe" and then "Z:\build\x.exe"; a path that does not begin
  // with a slash only has its separators turned.
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

std::string Describe(HWND control) {
  return "control " + std::to_string(::GetDlgCtrlID(control)) + " \"" + TextOf(control) + "\"";
}

RECT RectIn(HWND window, HWND reference) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  ::MapWindowPoints(HWND_DESKTOP, reference, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

Session::Session(const std::string& folder) {
  win32_test::SeeUnscaledCoordinates();
  const std::string program = ProgramPath();
  // Wine now and then fails a process start with an internal error (1359)
  // that the next attempt does not meet.
  for (int attempt = 0; attempt < 3 && !program_.process; ++attempt) {
    // The path is quoted in the command line so that blanks in it do not split the program's first
    // argument.
    program_ = win32_test::StartProcess(program.c_str(), "\"" + program + "\" /c", folder.c_str());
  }
  if (!program_.process) {
    ADD_FAILURE() << "cannot start " << program << ": error " << program_.startError;
    return;
  }
  dialog_ = WaitForWindow(nullptr, kDialogCaption, 20000);
  EXPECT_NE(dialog_, nullptr) << "the settings dialog did not appear";
}

Session::~Session() {
  if (program_.process) win32_test::EndProcess(program_.process.Get(), 99, 10000);
}

HWND Session::Control(int id) const {
  HWND control = dialog_ ? ::GetDlgItem(dialog_, id) : nullptr;
  if (!control) ADD_FAILURE() << "no control with the identifier " << id;
  return control;
}

std::vector<HWND> Session::Controls() const {
  return dialog_ ? win32_test::ChildrenOf(dialog_) : std::vector<HWND>();
}

std::vector<HWND> Session::RadioItems() const {
  std::vector<HWND> items;
  if (!dialog_) return items;
  for (HWND child : win32_test::ChildrenOf(dialog_)) {
    // The button type is a number in the low bits, not a set of flags, so it is masked out and
    // compared whole. A group box (7) shares a bit with an automatic radio button (9) and would
    // pass a plain bit test.
    LONG style = ::GetWindowLongA(child, GWL_STYLE);
    if (ClassOf(child) == "Button" && (style & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
      items.push_back(child);
    }
  }
  // Child windows come in no order that follows the layout. Sorting by the top edge makes index 0
  // the uppermost button, which callers that pick a button by index rely on.
  std::sort(items.begin(), items.end(), [](HWND a, HWND b) {
    RECT ra{}, rb{};
    ::GetWindowRect(a, &ra);
    ::GetWindowRect(b, &rb);
    return ra.top < rb.top;
  });
  return items;
}

void Session::SetText(int id, const std::string& text) const {
  EXPECT_TRUE(Send(Control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

bool Session::Checked(HWND control) const {
  DWORD_PTR state = 0;
  // If the message fails, state is still 0, so the control reads as unchecked besides failing the
  // test.
  EXPECT_TRUE(Send(control, BM_GETCHECK, 0, 0, &state));
  return state == BST_CHECKED;
}

void Session::Click(HWND control) const {
  EXPECT_TRUE(Send(control, BM_CLICK, 0, 0));
}

void Session::PostClick(int id) const {
  // Only queues the click. A sent BM_CLICK would not return while a message box it opened is still
  // up, and would run into the timeout of Send.
  EXPECT_TRUE(::PostMessageA(Control(id), BM_CLICK, 0, 0));
}

void Session::PressKey(WORD key, bool shift) const {
  ::SetForegroundWindow(dialog_);
  // With Shift this holds four events: Shift down, key down, key up, Shift up. They go out in one
  // call so that no other input falls between them, and the releases keep a key from staying down
  // for later tests.
  std::vector<INPUT> inputs;
  auto add = [&](WORD virtualKey, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.dwFlags = flags;
    inputs.push_back(input);
  };
  if (shift) add(VK_SHIFT, 0);
  add(key, 0);
  add(key, KEYEVENTF_KEYUP);
  if (shift) add(VK_SHIFT, KEYEVENTF_KEYUP);
  EXPECT_EQ(::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)),
            inputs.size());
}

HWND Session::Focus() const {
  GUITHREADINFO info{};
  // GetGUIThreadInfo fails unless the size is filled in first.
  info.cbSize = sizeof info;
  if (!::GetGUIThreadInfo(program_.threadId, &info)) return nullptr;
  return info.hwndFocus;
}

HWND Session::WaitForFocusChange(HWND before) const {
  HWND now = nullptr;
  // The focus can be null for a moment while it moves, which does not count as a change. After a
  // timeout the last focus seen is returned, possibly `before` or null.
  win32_test::WaitFor([&] { return (now = Focus()) != before && now != nullptr; }, 5000);
  return now;
}

HWND Session::WaitForWindow(const char* windowClass, const char* caption, DWORD timeoutMs) const {
  return win32_test::WaitForWindowOf(program_.processId, windowClass, caption, timeoutMs);
}

bool Session::WaitUntilGone(HWND window, DWORD timeoutMs) const {
  return win32_test::WaitFor([&] { return !::IsWindow(window); }, timeoutMs);
}

bool Session::WaitUntilEnabled(DWORD timeoutMs) const {
  return win32_test::WaitFor([&] { return ::IsWindowEnabled(dialog_) != FALSE; }, timeoutMs);
}

DWORD Session::WaitForExit(DWORD timeoutMs) const {
  return win32_test::WaitForExit(program_.process.Get(), timeoutMs);
}

bool Session::Running() const {
  // A wait of zero only asks: WAIT_TIMEOUT means that the process has not ended.
  return program_.process && ::WaitForSingleObject(program_.process.Get(), 0) == WAIT_TIMEOUT;
}

MessageBoxSeen WaitForMessageBox(const Session& session, DWORD timeoutMs) {
  MessageBoxSeen seen;
  // "#32770" is the system's class for dialogs in general, so the caption has to narrow the
  // search. When no box appears, window stays null and text empty.
  seen.window = session.WaitForWindow("#32770", kTitle, timeoutMs);
  if (seen.window) seen.text = win32_test::MessageBoxText(seen.window);
  return seen;
}

void PressOk(HWND box) {
  ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

}  // namespace ui_test
