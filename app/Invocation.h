// What this start of the program was asked to do, read from its command
// line. The Windows desktop program keeps its one rule: "/c" opens the
// settings dialog and every other argument text runs the job
// (Invocation_win32.cpp). The console programs, the Linux one and the
// Windows one beside the desktop program, take the command line the way
// GNU tools do (ReadArguments).
#pragma once

#include <string>
#include <vector>

#include "os/desktop.h"

namespace app {

enum class Action {
  kJob,             // run the job
  kVerboseJob,      // run the job, printing each decision and outcome
  kDryRun,          // print what a run would do, touching nothing
  kCheck,           // judge everything a run would, touching nothing
  kSettingsDialog,  // "/c"
  kHelp,            // print the usage text
  kVersion,         // print the version
  kUsageError,      // a command line the program does not take
};

struct Invocation {
  Action action = Action::kJob;
  // The folders of -C and --directory, in the order given: each one that is
  // relative is taken from the one before, as the working folder changes.
  std::vector<std::string> folders;
  // The record as one JSON document instead of the text on standard output.
  bool json = false;
  // For kUsageError: what is wrong with the command line, in words.
  std::string error;
};

// Which program a start is, and what it was asked to do.
struct Start {
  Invocation invocation;
  // True for the console programs: errors and reports go to standard error.
  bool console = false;
};

// The start as this system's own program reads it: the console program on
// Linux, the desktop program's rule on Windows.
Start ChooseStart(const os::CommandLine& commandLine);

// The GNU reading of the arguments after the program name. Options:
// -h, --help, /? (help); --version; -n, --dry-run; -v, --verbose; --check;
// -C DIR, --directory=DIR; --json. Short options bundle ("-nv", "-nCdir"),
// a long option may be shortened to any prefix that names it alone, "--"
// ends the options. --help, /? and --version answer as soon as they are
// read; of the others --check wins over --dry-run, which wins over
// --verbose; --json needs one of the three. "/c" in any letter case stands
// alone. Anything else, an unknown or ambiguous option, a missing or
// unwanted value, an operand, is a usage error.
Invocation ReadArguments(const std::vector<std::string>& arguments);

}  // namespace app
