// One process start: run mode, application object, settings, the job or
// the settings dialog and its message loop, and the exit code.
#pragma once

#include "os/desktop.h"

namespace app {

// 1 wins over 2 and 3: an error shown anywhere in a job run means the job
// cannot be trusted to have done what the configuration asks. 2 and 3 never
// meet: a job that cannot read its source folder attempts no copy. Once the
// settings dialog was shown the code is 0, whatever the person at it saw.
enum ExitCode : int {
  kExitOk = 0,                // finished; every copy attempted succeeded
  kExitErrorShown = 1,        // the exception display showed at least one error
  kExitCopyFailed = 2,        // the job ran to its end, but a copy failed
  kExitSourceUnreadable = 3,  // the source folder could not be read
  kExitUsage = 64,            // Linux: a command line the program does not take
};

ExitCode RunProgram(const os::CommandLine& commandLine);

}  // namespace app
