// The texts of the console programs's command line and of the lines it writes
// to standard error, apart from the code that writes them so that each can
// be checked as it stands.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace xml {
class ParseError;
}

namespace app {

inline constexpr char kProgramName[] = "morvela-copy";

// --help: what the program does, its options and its exit codes.
std::string UsageText();

// --version: "morvela-copy " and project()'s version number, one line.
std::string VersionText();

enum class Gravity { kError, kWarning };

// One line of standard error in the GNU form: "morvela-copy: TEXT", a
// warning as "morvela-copy: warning: TEXT", line breaks inside turned into
// blanks. Where standard error is the journal, the line starts with the
// journal's priority, "<3>" for an error and "<4>" for a warning.
std::string ErrorStreamLine(Gravity gravity, std::string_view text, bool toJournal);

// A command line the program does not take: what is wrong, and where to
// look, on one line.
std::string UsageErrorText(const std::string& error);

// -C names a folder that cannot be made the working folder.
std::string EnterFolderErrorText(const std::string& folder, const std::string& error);

// What a run without a settings file adds to "Range check error.": the
// file it looked for and the folder it looked in.
std::string MissingSettingsText(const std::string& fileName, const std::string& folder);

// A target folder that cannot be read (or is missing), said once before
// the copies into it that failed.
std::string TargetFolderText(const std::string& folder, const std::string& error);

// The last line of a check: the settings file judged, and how many things
// were found wrong (warnings, errors and failing positions).
std::string CheckVerdictText(const std::string& configFile, std::size_t problems);

// The parse error of the settings file as the Linux program shows it: the
// file's full path first, then the reason and the line, then the file's
// first 40 characters without their line breaks, in quotation marks (which
// the display's closing period leaves alone).
std::string ParseErrorText(const std::string& fullPath, const xml::ParseError& error);

}  // namespace app
