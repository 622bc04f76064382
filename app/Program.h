// One process start: run mode, application object, settings, the job or
// the settings dialog and its message loop, and the exit code.
#pragma once

#include <string>
#include <vector>

#include "os/desktop.h"

namespace app {

// 1 wins over 2 and 3: an error shown anywhere in a job run means the job
// cannot be trusted to have done what the configuration asks. 2 and 3 never
// meet: a job that cannot read its source folder attempts no copy. Once the
// settings dialog was shown the code is 0, whatever the person at it saw.
// A check says 1 for anything it finds wrong and 0 otherwise.
enum ExitCode : int {
  kExitOk = 0,                // finished; every copy attempted succeeded
  kExitErrorShown = 1,        // the exception display showed at least one error
  kExitCopyFailed = 2,        // the job ran to its end, but a copy failed
  kExitSourceUnreadable = 3,  // the source folder could not be read
  kExitUsage = 64,            // console programs: a command line they do not take
};

// This system's own program: on Linux the console program, on Windows the
// desktop program (MorvelaCopy.exe).
ExitCode RunProgram(const os::CommandLine& commandLine);

// The console program, with the arguments after the program name.
ExitCode RunConsoleProgram(const std::vector<std::string>& arguments);

}  // namespace app
