// From the process's command line to the run mode.
#pragma once

#include <string>
#include <string_view>

#include "os/desktop.h"

namespace app {

// What remains of a command line after removing, in this order: leading blanks
// and tabs; the program name (a quotation mark and everything up to the next
// quotation mark or tab, or else everything up to the first blank or tab); one
// closing quotation mark if one follows; the blanks and tabs after that.
// Trailing blanks stay.
std::string CutProgramName(std::string_view commandLine);

// The raw argument text of this process.
std::string ArgumentText(const os::CommandLine& commandLine);

enum class RunMode { Settings, Job };

// Settings mode for exactly "/c" in any letter case (lower-cased under the
// user's locale); the job for every other text, the empty one included.
RunMode ChooseRunMode(const std::string& argumentText);

}  // namespace app
