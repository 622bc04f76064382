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
// line's first word; a null folder is the current one; a null desktop
// ("station\\desktop") is this process's own.
StartedProcess StartProcess(const char* program, std::string commandLine, const char* folder,
                            const char* desktop = nullptr);

// A window station of its own with one desktop, "Default", where nobody can
// see a window: a program started on it finds its station without
// WSF_VISIBLE, like one that a scheduler runs while its user is not logged
// on. Throws std::runtime_error, with the system's error number, when the
// system will not make one.
class InvisibleDesktop {
 public:
  explicit InvisibleDesktop(const std::string& stationName);

  // For StartProcess.
  const char* Name() const { return name_.c_str(); }

 private:
  os::UniqueWindowStation station_;
  os::UniqueDesktop desktop_;
  std::string name_;
};

// The exit code, or STILL_ACTIVE while the process runs after timeoutMs.
DWORD WaitForExit(HANDLE process, DWORD timeoutMs);

// Ends a process still running with exitCode, and gives it waitMs to go.
void EndProcess(HANDLE process, UINT exitCode, DWORD waitMs);

}  // namespace win32_test
