// Exercises the application object and the program's resources from a real
// Windows process, for boxwatch to observe:
//
//   PROBE_COMMAND_LINE=FILE probe.exe ANYTHING
//                                  writes its own command line into FILE
//   probe.exe throw family TEXT    shows a family error escaping a guard
//   probe.exe throw other          shows a non-family value escaping a guard
//   probe.exe handler              a main window whose handler throws; the
//                                  handler then closes the window
//   probe.exe flash                shows a window for an instant, to prove
//                                  that boxwatch sees such windows
//   probe.exe manifest EXE         prints the manifest resource of EXE
//   probe.exe event-text EXE TEXT [ID]
//                                  prints, as UTF-8, what Event Viewer shows
//                                  for the event ID (the error event when none
//                                  is given) of EXE's message table with TEXT
//                                  as its one insertion string
//   probe.exe hold FILE MARKER SECONDS
//                                  opens FILE sharing nothing, creates MARKER
//                                  once it holds it, and keeps it SECONDS
//
// The exit code is the number of errors the exception display showed.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "application/Application.h"
#include "application/ErrorEvent.h"
#include "framework/Exceptions.h"
#include "os/unique_handles.h"

namespace {

const char kMainCaption[] = "Probe main window";
constexpr UINT kThrowNow = WM_APP + 1;

using os::UniqueModule;

int WriteCommandLine(const char* file) {
  // Binary: the text must arrive byte for byte, blanks and tabs at the end too.
  std::FILE* out = std::fopen(file, "wb");
  if (!out) return 70;
  std::fputs(::GetCommandLineA(), out);
  std::fclose(out);
  return 0;
}

int PrintManifest(const char* exe) {
  UniqueModule module(::LoadLibraryExA(exe, nullptr, LOAD_LIBRARY_AS_DATAFILE));
  if (!module) return 71;
  HRSRC resource = ::FindResourceA(module.Get(), MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
  if (!resource) return 72;
  HGLOBAL data = ::LoadResource(module.Get(), resource);
  const DWORD size = ::SizeofResource(module.Get(), resource);
  _setmode(_fileno(stdout), _O_BINARY);
  std::fwrite(::LockResource(data), 1, size, stdout);
  return 0;
}

int Throw(int argc, char** argv) {
  application::Application application;
  application.SetTitle("Morvela Copy");
  application.Initialize();
  const std::string kind = argc > 2 ? argv[2] : "";
  const std::string text = argc > 3 ? argv[3] : "";
  application.Guard([&] {
    if (kind == "family") throw fw::Exception(text);
    throw 42;
  });
  application.Run();
  return application.ErrorsShown();
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kThrowNow) {
    // The box goes to the active window; on a loaded machine the window
    // manager may not have activated the new window yet, so wait for it
    // (a bounded number of turns) rather than test what activation raced.
    if (::GetActiveWindow() != window && wParam < 500) {
      ::Sleep(10);
      ::PostMessageA(window, kThrowNow, wParam + 1, 0);
      return 0;
    }
    auto* application =
        reinterpret_cast<application::Application*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    application->Guard([] { throw fw::Exception("Raised in a handler"); });
    ::DestroyWindow(window);
    return 0;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

int HandlerThrows() {
  application::Application application;
  application.SetTitle("Morvela Copy");
  application.Initialize();
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = MainWindowProc;
  windowClass.hInstance = ::GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "ProbeMainWindow";
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  ::RegisterClassA(&windowClass);
  HWND main = ::CreateWindowExA(0, "ProbeMainWindow", kMainCaption, WS_OVERLAPPEDWINDOW, 100, 100,
                                300, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
  ::SetWindowLongPtrA(main, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&application));
  application.SetMainWindow(main);
  ::PostMessageA(main, kThrowNow, 0, 0);
  application.Run();
  return application.ErrorsShown() + (::IsWindow(main) ? 10 : 0);
}

int Flash() {
  HWND window = ::CreateWindowExA(0, "STATIC", "Flash", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                  ::GetModuleHandleA(nullptr), nullptr);
  ::ShowWindow(window, SW_SHOW);
  ::DestroyWindow(window);
  return 0;
}

// As Event Viewer formats a logged event: the message of the event's id from
// the module its source names, the event's strings put in.
int PrintEventText(const char* exe, DWORD eventId) {
  UniqueModule module(::LoadLibraryExA(exe, nullptr, LOAD_LIBRARY_AS_DATAFILE));
  if (!module) return 71;
  // The text as typed, in any script: from the wide command line, which the
  // ANSI argv could not hold.
  int argc = 0;
  wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  if (!argv || argc < 4) return 74;
  const std::wstring wide = argv[3];
  ::LocalFree(argv);
  const DWORD_PTR strings[] = {reinterpret_cast<DWORD_PTR>(wide.c_str())};
  wchar_t message[4096];
  const DWORD length =
      ::FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ARGUMENT_ARRAY, module.Get(),
                       eventId, 0, message, static_cast<DWORD>(std::size(message)),
                       reinterpret_cast<va_list*>(const_cast<DWORD_PTR*>(strings)));
  if (length == 0) return 73;
  char utf8[16384];
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, message, static_cast<int>(length), utf8,
                                          static_cast<int>(sizeof utf8), nullptr, nullptr);
  _setmode(_fileno(stdout), _O_BINARY);
  std::fwrite(utf8, 1, static_cast<std::size_t>(bytes), stdout);
  return 0;
}

// Another program that holds a file open and lets nobody else open it.
int Hold(const char* file, const char* marker, const char* seconds) {
  os::UniqueFile held(
      ::CreateFileA(file, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!held) return 75;
  os::UniqueFile made(::CreateFileA(marker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!made) return 76;
  ::Sleep(static_cast<DWORD>(std::atoi(seconds)) * 1000);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* file = std::getenv("PROBE_COMMAND_LINE")) return WriteCommandLine(file);
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "manifest" && argc > 2) return PrintManifest(argv[2]);
  if (mode == "event-text" && argc > 3) {
    const DWORD eventId =
        argc > 4 ? static_cast<DWORD>(std::atoi(argv[4])) : DWORD{MORVELA_ERROR_EVENT};
    return PrintEventText(argv[2], eventId);
  }
  if (mode == "hold" && argc > 4) return Hold(argv[2], argv[3], argv[4]);
  if (mode == "throw") return Throw(argc, argv);
  if (mode == "handler") return HandlerThrows();
  if (mode == "flash") return Flash();
  std::fputs(
      "usage: probe throw family TEXT | throw other | handler |"
      " flash | manifest EXE | event-text EXE TEXT [ID] | hold FILE MARKER SECONDS\n",
      stderr);
  return 64;
}
