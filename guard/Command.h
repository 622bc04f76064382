// The command lines a refusal advises, written so that a shell (POSIX), a
// command prompt or PowerShell (Windows) reads every word as meant.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "os/facts.h"

namespace guard {

// One word for sh: as it stands where nothing in it is special, else in
// single quotes ("'" written as '\'').
std::string ShellWord(std::string_view word);

// One argument for CommandLineToArgvW and PowerShell alike: as it stands
// where it holds no blank and nothing either would read otherwise, else in
// double quotes, the backslashes before the closing quote doubled so that
// "N:\\" reads as N:\.
std::string WindowsArgument(std::string_view word);

// The words joined into one command line for the system.
std::string CommandLine(os::System system, const std::vector<std::string>& words);

}  // namespace guard
