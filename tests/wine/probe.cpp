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
//
// The exit code is the number of errors the exception display showed.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "application/Application.h"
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
  fw::Application application;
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
    auto* application =
        reinterpret_cast<fw::Application*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    application->Guard([] { throw fw::Exception("Raised in a handler"); });
    ::DestroyWindow(window);
    return 0;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

int HandlerThrows() {
  fw::Application application;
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

}  // namespace

int main(int argc, char** argv) {
  if (const char* file = std::getenv("PROBE_COMMAND_LINE")) return WriteCommandLine(file);
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "manifest" && argc > 2) return PrintManifest(argv[2]);
  if (mode == "throw") return Throw(argc, argv);
  if (mode == "handler") return HandlerThrows();
  if (mode == "flash") return Flash();
  std::fputs(
      "usage: probe throw family TEXT | throw other | handler |"
      " flash | manifest EXE\n",
      stderr);
  return 64;
}
