// Starts a program with an exact command line and watches it like a user
// would: every message box captioned "Morvela Copy" is read and its OK button
// pressed; any other window the program shows is reported. Prints one line per
// event, then "exit <code>" (or "timeout") on standard output.
//
//   boxwatch.exe [--timeout SECONDS] [--cancel CAPTION] [--invisible STATION]
//                [--] "COMMAND LINE"
//
// --cancel presses the "Cancel" button of a window captioned CAPTION (after
// reporting it), so that runs opening a dialog can end. --invisible starts the
// program on a window station of that name where nobody can see a window,
// as a scheduler does for a user who is not logged on; there the watch sees
// no window at all, and a box would hold the run until the timeout.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "os/unique_handles.h"
#include "tests/win32_support/Process.h"
#include "tests/win32_support/WindowSearch.h"

namespace {

using os::UniqueWinEventHook;
using win32_test::ClassOf;

const char kBoxCaption[] = "Morvela Copy";
// A window that does not answer must not hold up the watch for long.
constexpr DWORD kWatchAnswerMs = 2000;

std::string TextOf(HWND window) {
  return win32_test::TextOf(window, kWatchAnswerMs);
}

struct Options {
  DWORD timeoutMs = 30000;
  std::string cancelCaption;
  std::string invisibleStation;
  std::string commandLine;
  bool valid = false;
};

Options ParseOptions(int argc, char** argv) {
  Options options;
  int i = 1;
  for (; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--timeout" && i + 1 < argc) {
      options.timeoutMs = static_cast<DWORD>(std::atoi(argv[++i])) * 1000;
    } else if (arg == "--cancel" && i + 1 < argc) {
      options.cancelCaption = argv[++i];
    } else if (arg == "--invisible" && i + 1 < argc) {
      options.invisibleStation = argv[++i];
    } else if (arg == "--") {
      ++i;
      break;
    } else {
      break;
    }
  }
  if (i + 1 == argc) {
    options.commandLine = argv[i];
    options.valid = true;
  }
  return options;
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += c;
    }
  }
  return out;
}

void Report(const std::string& line) {
  std::string out = line + "\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

struct Children {
  std::string buttons;  // visible button captions, comma-separated, in z-order
  bool icon = false;
  HWND ok = nullptr;
  HWND cancel = nullptr;
};

void Collect(Children& children, HWND child) {
  const std::string cls = ClassOf(child);
  const LONG style = ::GetWindowLongA(child, GWL_STYLE);
  if (cls == "Button") {
    const std::string caption = TextOf(child);
    children.buttons += (children.buttons.empty() ? "" : ",") + caption;
    if (::GetDlgCtrlID(child) == IDOK) children.ok = child;
    if (caption == "Cancel") children.cancel = child;
  } else if (cls == "Static" && (style & SS_TYPEMASK) == SS_ICON) {
    children.icon = true;
  }
}

Children ChildrenOf(HWND window) {
  Children children;
  for (HWND child : win32_test::ChildrenOf(window)) {
    if (::IsWindowVisible(child)) Collect(children, child);
  }
  return children;
}

std::string OwnerOf(HWND window) {
  HWND owner = ::GetWindow(window, GW_OWNER);
  if (!owner) return "none";
  return std::string(::IsWindowVisible(owner) ? "window" : "hidden") + ":\"" + TextOf(owner) + "\"";
}

struct Watch {
  DWORD processId = 0;
  std::string cancelCaption;
  std::set<HWND> reported;  // other windows already reported
  std::set<HWND> boxes;     // message boxes already read and pressed
  // Windows seen before they had a caption, by class: a message box or the
  // dialog being made looks like that for a moment, and is told once it is
  // whole.
  std::map<HWND, std::string> uncaptioned;
  HWND box = nullptr;  // a message box waiting to be pressed
};

bool IsMessageBox(HWND window) {
  return ClassOf(window) == "#32770" && TextOf(window) == kBoxCaption &&
         ::GetDlgItem(window, 0xFFFF) != nullptr;
}

void HandleBox(HWND box) {
  Children children = ChildrenOf(box);
  Report("box owner=" + OwnerOf(box) + " icon=" + (children.icon ? "yes" : "no") +
         " buttons=" + children.buttons + " text=" + Escaped(win32_test::MessageBoxText(box)));
  if (children.ok) ::PostMessageA(children.ok, BM_CLICK, 0, 0);
}

void HandleOtherWindow(Watch& watch, HWND window) {
  if (!watch.reported.insert(window).second) return;
  if (!::IsWindow(window)) {
    Report("window closed before it could be read");
    return;
  }
  const std::string caption = TextOf(window);
  if (caption.empty()) {
    watch.reported.erase(window);
    watch.uncaptioned[window] = ClassOf(window);
    return;
  }
  watch.uncaptioned.erase(window);
  Report("window class=" + ClassOf(window) + " caption=\"" + Escaped(caption) + "\"");
  if (!watch.cancelCaption.empty() && caption == watch.cancelCaption) {
    Children children = ChildrenOf(window);
    if (children.cancel) ::PostMessageA(children.cancel, BM_CLICK, 0, 0);
  }
}

void Visit(Watch& watch, HWND window) {
  // A box already pressed may vanish while it is looked at.
  if (watch.boxes.count(window)) return;
  if (IsMessageBox(window)) {
    watch.uncaptioned.erase(window);
    if (!watch.box) {
      watch.box = window;
      watch.boxes.insert(window);
      HandleBox(window);
    }
  } else {
    HandleOtherWindow(watch, window);
  }
}

// Windows shown between two polls are caught here, so that nothing can
// flash by unseen.
Watch* activeWatch = nullptr;

void CALLBACK OnShow(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) {
  if (object != OBJID_WINDOW || child != CHILDID_SELF || !window || !activeWatch) return;
  if (::GetAncestor(window, GA_ROOT) != window) return;
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  if (owner != activeWatch->processId) return;
  // The notice may come late: a box already pressed is gone by then.
  if (activeWatch->boxes.count(window) || IsMessageBox(window)) return;
  HandleOtherWindow(*activeWatch, window);
}

void PumpOwnMessages() {
  MSG message;
  while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&message);
}

// Waits for the process to end while watching its windows; false on timeout.
bool WatchUntilExit(HANDLE process, Watch& watch, DWORD timeoutMs) {
  activeWatch = &watch;
  UniqueWinEventHook hook(::SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_SHOW, nullptr, OnShow,
                                            watch.processId, 0, WINEVENT_OUTOFCONTEXT));
  const DWORD start = ::GetTickCount();
  bool exited = false;
  while (!exited && ::GetTickCount() - start < timeoutMs) {
    exited = ::MsgWaitForMultipleObjects(1, &process, FALSE, 10, QS_ALLINPUT) == WAIT_OBJECT_0;
    PumpOwnMessages();
    if (watch.box && !::IsWindow(watch.box)) watch.box = nullptr;
    if (exited) continue;
    for (HWND window : win32_test::VisibleWindowsOf(watch.processId)) Visit(watch, window);
  }
  hook.Reset();
  activeWatch = nullptr;
  // A window that never got a caption was shown all the same.
  for (const auto& [window, className] : watch.uncaptioned) {
    Report("window class=" + className + " caption=\"\"");
  }
  return exited;
}

}  // namespace

int main(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  Options options = ParseOptions(argc, argv);
  if (!options.valid) {
    std::fputs(
        "usage: boxwatch [--timeout S] [--cancel CAPTION] [--invisible STATION] [--] "
        "\"COMMAND LINE\"\n",
        stderr);
    return 64;
  }
  std::optional<win32_test::InvisibleDesktop> invisible;
  try {
    if (!options.invisibleStation.empty()) invisible.emplace(options.invisibleStation);
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "cannot make the window station: %s\n", error.what());
    return 66;
  }
  const win32_test::StartedProcess program = win32_test::StartProcess(
      nullptr, options.commandLine, nullptr, invisible ? invisible->Name() : nullptr);
  if (!program.process) {
    std::fprintf(stderr, "cannot start: error %lu\n", program.startError);
    return 65;
  }

  Watch watch;
  watch.processId = program.processId;
  watch.cancelCaption = options.cancelCaption;
  if (!WatchUntilExit(program.process.Get(), watch, options.timeoutMs)) {
    win32_test::EndProcess(program.process.Get(), 99, 5000);
    Report("timeout");
    return 3;
  }
  Report("exit " + std::to_string(win32_test::WaitForExit(program.process.Get(), 0)));
  return 0;
}
