#include "tests/ui/Session.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ui_test {

namespace {

constexpr DWORD kPollMs = 10;

// The message has been handled once a later message sent to the same thread
// returns; a blocked program fails the test instead of hanging it.
bool Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR* result = nullptr) {
  DWORD_PTR ignored = 0;
  return ::SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 10000,
                               result ? result : &ignored) != 0;
}

template <typename Condition>
bool WaitFor(Condition condition, DWORD timeoutMs) {
  const ULONGLONG end = ::GetTickCount64() + timeoutMs;
  for (;;) {
    if (condition()) return true;
    if (::GetTickCount64() >= end) return false;
    ::Sleep(kPollMs);
  }
}

struct WindowSearch {
  DWORD processId;
  const char* windowClass;
  const char* caption;
  HWND found = nullptr;
};

BOOL CALLBACK VisitTopLevel(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<WindowSearch*>(context);
  DWORD processId = 0;
  ::GetWindowThreadProcessId(window, &processId);
  if (processId != search->processId || !::IsWindowVisible(window)) return TRUE;
  if (search->windowClass && ClassOf(window) != search->windowClass) return TRUE;
  if (TextOf(window) != search->caption) return TRUE;
  search->found = window;
  return FALSE;
}

BOOL CALLBACK CollectChild(HWND window, LPARAM context) {
  reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
  return TRUE;
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  ::EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&children));
  return children;
}

constexpr char kDesktopKey[] = "Control Panel\\Desktop";
constexpr char kLogPixels[] = "LogPixels";

// Positions of another program's windows must arrive as they are, whatever
// density that program runs at.
void SeeUnscaledCoordinates() {
  static const bool done = [] {
    using SetContext = BOOL(WINAPI*)(HANDLE);
    auto set = reinterpret_cast<SetContext>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleA("user32.dll"), "SetProcessDpiAwarenessContext")));
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE
    if (set && set(reinterpret_cast<HANDLE>(-3))) return true;
    return ::SetProcessDPIAware() != FALSE;
  }();
  (void)done;
}

}  // namespace

ScreenDensity::ScreenDensity(int dpi) {
  HKEY key = nullptr;
  if (::RegCreateKeyExA(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0,
                        KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    ADD_FAILURE() << "cannot open HKCU\\" << kDesktopKey;
    return;
  }
  DWORD size = sizeof previous_;
  DWORD type = 0;
  hadValue_ = ::RegQueryValueExA(key, kLogPixels, nullptr, &type,
                                 reinterpret_cast<BYTE*>(&previous_), &size) == ERROR_SUCCESS &&
              type == REG_DWORD;
  DWORD value = static_cast<DWORD>(dpi);
  EXPECT_EQ(::RegSetValueExA(key, kLogPixels, 0, REG_DWORD, reinterpret_cast<BYTE*>(&value),
                             sizeof value),
            ERROR_SUCCESS);
  ::RegCloseKey(key);
}

ScreenDensity::~ScreenDensity() {
  HKEY key = nullptr;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, kDesktopKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) {
    return;
  }
  if (hadValue_) {
    ::RegSetValueExA(key, kLogPixels, 0, REG_DWORD, reinterpret_cast<BYTE*>(&previous_),
                     sizeof previous_);
  } else {
    ::RegDeleteValueA(key, kLogPixels);
  }
  ::RegCloseKey(key);
}

std::string ProgramPath() {
  // The build hands over the Linux path; Wine shows the root as drive Z:.
  std::string path = MORVELA_PROGRAM;
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

std::string TextOf(HWND window) {
  char text[4096] = {};
  Send(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

std::string ClassOf(HWND window) {
  char name[256] = {};
  ::GetClassNameA(window, name, sizeof name);
  return name;
}

std::string NameOf(HWND window) {
  HANDLE atom = ::GetPropA(window, "Name");
  if (!atom) return std::string();
  char name[256] = {};
  ::GlobalGetAtomNameA(static_cast<ATOM>(reinterpret_cast<UINT_PTR>(atom)), name, sizeof name);
  return name;
}

RECT RectIn(HWND window, HWND reference) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  ::MapWindowPoints(HWND_DESKTOP, reference, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

Session::Session(const std::string& folder) {
  SeeUnscaledCoordinates();
  const std::string program = ProgramPath();
  std::string commandLine = "\"" + program + "\" /c";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!::CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &started)) {
    ADD_FAILURE() << "cannot start " << program << ": error " << ::GetLastError();
    return;
  }
  process_ = UniqueHandle(started.hProcess);
  thread_ = UniqueHandle(started.hThread);
  processId_ = started.dwProcessId;
  threadId_ = started.dwThreadId;
  dialog_ = WaitForWindow(nullptr, kDialogCaption, 20000);
  EXPECT_NE(dialog_, nullptr) << "the settings dialog did not appear";
}

Session::~Session() {
  if (!process_) return;
  if (Running()) {
    ::TerminateProcess(process_.Get(), 99);
    ::WaitForSingleObject(process_.Get(), 10000);
  }
}

HWND Session::Control(std::string_view name) const {
  NamedControls();
  auto found = namedControls_.find(std::string(name));
  if (found == namedControls_.end()) {
    ADD_FAILURE() << "no control named " << name;
    return nullptr;
  }
  return found->second;
}

std::map<std::string, HWND> Session::NamedControls() const {
  if (namedControls_.empty() && dialog_) {
    for (HWND child : Children(dialog_)) {
      std::string name = NameOf(child);
      if (!name.empty()) namedControls_[name] = child;
    }
  }
  return namedControls_;
}

std::vector<HWND> Session::RadioItems() const {
  std::vector<HWND> items;
  if (!dialog_) return items;
  for (HWND child : Children(dialog_)) {
    LONG style = ::GetWindowLongA(child, GWL_STYLE);
    if (ClassOf(child) == "Button" && (style & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
      items.push_back(child);
    }
  }
  std::sort(items.begin(), items.end(), [](HWND a, HWND b) {
    RECT ra{}, rb{};
    ::GetWindowRect(a, &ra);
    ::GetWindowRect(b, &rb);
    return ra.top < rb.top;
  });
  return items;
}

void Session::SetText(std::string_view name, const std::string& text) const {
  EXPECT_TRUE(Send(Control(name), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

bool Session::Checked(HWND control) const {
  DWORD_PTR state = 0;
  EXPECT_TRUE(Send(control, BM_GETCHECK, 0, 0, &state));
  return state == BST_CHECKED;
}

void Session::Click(HWND control) const {
  EXPECT_TRUE(Send(control, BM_CLICK, 0, 0));
}

void Session::PostClick(std::string_view name) const {
  EXPECT_TRUE(::PostMessageA(Control(name), BM_CLICK, 0, 0));
}

void Session::PressKey(WORD key, bool shift) const {
  ::SetForegroundWindow(dialog_);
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
  info.cbSize = sizeof info;
  if (!::GetGUIThreadInfo(threadId_, &info)) return nullptr;
  return info.hwndFocus;
}

HWND Session::WaitForFocusChange(HWND before) const {
  HWND now = nullptr;
  WaitFor([&] { return (now = Focus()) != before && now != nullptr; }, 5000);
  return now;
}

HWND Session::WaitForWindow(const char* windowClass, const char* caption, DWORD timeoutMs) const {
  WindowSearch search{processId_, windowClass, caption};
  WaitFor(
      [&] {
        ::EnumWindows(VisitTopLevel, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
      },
      timeoutMs);
  return search.found;
}

bool Session::WaitUntilGone(HWND window, DWORD timeoutMs) const {
  return WaitFor([&] { return !::IsWindow(window); }, timeoutMs);
}

bool Session::WaitUntilEnabled(DWORD timeoutMs) const {
  return WaitFor([&] { return ::IsWindowEnabled(dialog_) != FALSE; }, timeoutMs);
}

DWORD Session::WaitForExit(DWORD timeoutMs) const {
  if (::WaitForSingleObject(process_.Get(), timeoutMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
  DWORD code = STILL_ACTIVE;
  ::GetExitCodeProcess(process_.Get(), &code);
  return code;
}

bool Session::Running() const {
  return process_ && ::WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT;
}

MessageBoxSeen WaitForMessageBox(const Session& session, DWORD timeoutMs) {
  MessageBoxSeen seen;
  seen.window = session.WaitForWindow("#32770", kTitle, timeoutMs);
  if (seen.window) {
    char text[4096] = {};
    ::GetDlgItemTextA(seen.window, 0xFFFF, text, sizeof text);
    seen.text = text;
  }
  return seen;
}

void PressOk(HWND box) {
  ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

}  // namespace ui_test
