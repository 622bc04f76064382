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
// The same, in single quotes whatever it holds.
std::string QuotedShellWord(std::string_view word);

// One argument for CommandLineToArgvW and PowerShell alike: as it stands
// where it holds no blank and nothing either would read otherwise, else in
// double quotes, the backslashes before the closing quote doubled so that
// "N:\\" reads as N:\.
std::string WindowsArgument(std::string_view word);

// One argument for PowerShell alone: as it stands where PowerShell reads
// nothing in it otherwise, else in single quotes, in which it expands
// nothing, each single quote (' and the typographic ones it takes for it)
// doubled.
std::string PowerShellArgument(std::string_view word);

// The words joined into one command line for the system: for POSIX a line
// sh reads; for Windows one a command prompt and PowerShell read alike
// (WindowsArgument), which needs words with nothing either shell expands.
std::string CommandLine(os::System system, const std::vector<std::string>& words);

// The words joined into one line for sh, the last in single quotes
// (QuotedShellWord): a line that ends in a quote, which a closing period
// added after it leaves apart from the command.
std::string ShellLineEndingInAQuote(const std::vector<std::string>& words);

// The words joined into one line for PowerShell (PowerShellArgument).
std::string PowerShellLine(const std::vector<std::string>& words);

// Whether a word holds what a command prompt reads as a variable in double
// quotes ("%"), which no quoting at its interactive prompt keeps.
bool CommandPromptExpands(std::string_view word);

// Whether a word holds what PowerShell expands or ends a string at inside
// double quotes ($, backtick, its typographic double quotes).
bool PowerShellExpands(std::string_view word);

}  // namespace guard
