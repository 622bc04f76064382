/*
 * Starts another program, waits for its end or forces it, and can make a window station whose
 * desktop nobody sees. StartProcess returns the handles that WaitForExit and EndProcess work on.
 * An InvisibleDesktop must exist before the start, since its name goes in as the desktop argument.
 */
#include "tests/win32_support/Process.h"

#include <stdexcept>

namespace win32_test {

StartedProcess StartProcess(const char* program, std::string commandLine, const char* folder,
                            const char* desktop) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  // STARTUPINFOA wants a writable string, so the name is copied into a local that lasts through
  // the call.
  std::string desktopName = desktop ? desktop : "";
  if (desktop) startup.lpDesktop = desktopName.data();
  PROCESS_INFORMATION started{};
  StartedProcess result;
  if (!::CreateProcessA(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder,
                        &startup, &started)) {
    result.startError = ::GetLastError();
    return result;
  }
  result.process = os::UniqueHandle(started.hProcess);
  result.thread = os::UniqueHandle(started.hThread);
  result.processId = started.dwProcessId;
  result.threadId = started.dwThreadId;
  return result;
}

DWORD WaitForExit(HANDLE process, DWORD timeoutMs) {
  // A wait that fails is reported like one that times out.
  if (::WaitForSingleObject(process, timeoutMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
  DWORD code = STILL_ACTIVE;
  ::GetExitCodeProcess(process, &code);
  return code;
}

void EndProcess(HANDLE process, UINT exitCode, DWORD waitMs) {
  // Only a process still running is terminated, so one that has already ended keeps its own exit
  // code.
  if (::WaitForSingleObject(process, 0) != WAIT_TIMEOUT) return;
  ::TerminateProcess(process, exitCode);
  ::WaitForSingleObject(process, waitMs);
}

namespace {

[[noreturn]] void Fail(const char* what) {
  throw std::runtime_error(std::string(what) + " failed: error " +
                           std::to_string(::GetLastError()));
}

}  // namespace

InvisibleDesktop::InvisibleDesktop(const std::string& stationName)
    : station_(::CreateWindowStationA(stationName.c_str(), 0, WINSTA_ALL_ACCESS, nullptr)),
      name_(stationName + "\\Default") {
  if (!station_) Fail("CreateWindowStation");
  // A desktop is made on the station of the calling process: this one moves
  // there for the call and back.
  HWINSTA own = ::GetProcessWindowStation();
  if (!::SetProcessWindowStation(station_.Get())) Fail("SetProcessWindowStation");
  desktop_ =
      os::UniqueDesktop(::CreateDesktopA("Default", nullptr, nullptr, 0, GENERIC_ALL, nullptr));
  // Saved because moving back to the old station may overwrite the error that Fail reports for
  // CreateDesktop.
  const DWORD error = ::GetLastError();
  ::SetProcessWindowStation(own);
  ::SetLastError(error);
  if (!desktop_) Fail("CreateDesktop");
}

}  // namespace win32_test
