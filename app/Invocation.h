// What this start of the program was asked to do, read from its command
// line by each system's own convention (Invocation_posix.cpp,
// Invocation_win32.cpp). Windows keeps its one rule: "/c" opens the settings
// dialog and every other argument text runs the job. Linux follows the GNU
// convention: options for help, the version, a dry run and a verbose run,
// and a usage error for anything else.
#pragma once

#include <string>
#include <vector>

#include "os/desktop.h"

namespace app {

enum class Action {
  kJob,             // run the job
  kVerboseJob,      // run the job, printing each decision and outcome
  kDryRun,          // print what a run would do, touching nothing
  kSettingsDialog,  // "/c"
  kHelp,            // print the usage text
  kVersion,         // print the version
  kUsageError,      // a command line the program does not take
};

struct Invocation {
  Action action = Action::kJob;
  // For kUsageError: what is wrong with the command line, in words.
  std::string error;
};

Invocation ChooseInvocation(const os::CommandLine& commandLine);

// The GNU reading of the arguments after the program name: none runs the
// job; one of -h, --help, --version, -n, --dry-run, -v, --verbose, or "/c"
// in any letter case; "--" ends the options. Anything else, an unknown
// option, an argument that is none, a second argument, is a usage error.
Invocation ReadArguments(const std::vector<std::string>& arguments);

}  // namespace app
