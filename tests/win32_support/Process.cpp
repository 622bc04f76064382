#include "tests/win32_support/Process.h"

namespace win32_test {

StartedProcess StartProcess(const char* program, std::string commandLine, const char* folder) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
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
  if (::WaitForSingleObject(process, timeoutMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
  DWORD code = STILL_ACTIVE;
  ::GetExitCodeProcess(process, &code);
  return code;
}

void EndProcess(HANDLE process, UINT exitCode, DWORD waitMs) {
  if (::WaitForSingleObject(process, 0) != WAIT_TIMEOUT) return;
  ::TerminateProcess(process, exitCode);
  ::WaitForSingleObject(process, waitMs);
}

}  // namespace win32_test
