// Starting and ending another program, for the Windows test tools.
#pragma once

#include <windows.h>

#include <string>

#include "os/unique_handles.h"

namespace win32_test {

struct StartedProcess {
  os::UniqueHandle process;  // empty when the start failed
  os::UniqueHandle thread;
  DWORD processId = 0;
  DWORD threadId = 0;
  DWORD startError = 0;  // why the start failed
};

// Starts commandLine exactly as given. A null program is named by the command
// line's first word; a null folder is the current one.
StartedProcess StartProcess(const char* program, std::string commandLine, const char* folder);

// The exit code, or STILL_ACTIVE while the process runs after timeoutMs.
DWORD WaitForExit(HANDLE process, DWORD timeoutMs);

// Ends a process still running with exitCode, and gives it waitMs to go.
void EndProcess(HANDLE process, UINT exitCode, DWORD waitMs);

}  // namespace win32_test
