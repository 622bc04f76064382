/*
 * Builds the texts of the command line and of the messages as strings and writes none of them, so
 * the caller chooses the stream. The message functions return their text without a line break;
 * ErrorStreamLine adds the program's name in front and the break at the end. Folders and full
 * paths go through Shown before they are put in quotation marks.
 */
#include "app/RunTexts.h"

#include "Version.h"
#include "framework/OneLine.h"
#include "framework/ShownName.h"
#include "os/facts.h"
#include "xml/Document.h"

namespace app {
namespace {

// Drops the breaks instead of putting blanks in their place: "a\r\nb" becomes "ab".
std::string WithoutLineBreaks(std::string_view text) {
  std::string kept;
  for (const char c : text) {
    if (c != '\r' && c != '\n') kept += c;
  }
  return kept;
}

}  // namespace

std::string UsageText() {
  // The std::string in front is needed, since two character arrays cannot be joined with +. The
  // options and exit codes are plain text here, so a change to either has to be repeated by hand.
  return std::string("Usage: ") + kProgramName +
         " [OPTION]...\n"
         "Copies the files at the configured positions of a folder, oldest first,\n"
         "as the settings file Kelvra.Config in the working folder says.\n"
         "\n"
         "  -n, --dry-run        print the settings, the files the positions reach and\n"
         "                       what a run would do at each position; touch nothing\n"
         "  -v, --verbose        run, printing each position's decision and outcome\n"
         "      --check          judge the settings and the folders as a run would,\n"
         "                       touch nothing, and exit 1 on anything wrong\n"
         "  -C, --directory=DIR  work in DIR: its settings file, its relative folders\n"
         "      --json           with --dry-run, --verbose or --check: the run's record\n"
         "                       as one JSON document (ASCII) on standard output\n"
         "  -h, --help, /?       print this help and exit\n"
         "      --version        print the version and exit\n"
         "\n"
         "Failures and settings warnings go to standard error, one line each.\n"
         "Exit status: 0 every copy attempted was made, 1 an error was shown (or\n"
         "--check found something wrong), 2 a copy failed, 3 the source folder\n"
         "could not be read, 64 a command line the program does not take.\n";
}

std::string VersionText() {
  return std::string(kProgramName) + " " + MORVELA_VERSION + "\n";
}

std::string ErrorStreamLine(Gravity gravity, std::string_view text, bool toJournal) {
  std::string line;
  // The priority has to be the very first thing on the line for the journal to take it as one. A
  // warning "x" becomes "<4>morvela-copy: warning: x" there and the same without "<4>" elsewhere.
  if (toJournal) line += gravity == Gravity::kError ? "<3>" : "<4>";
  line += kProgramName;
  line += gravity == Gravity::kError ? ": " : ": warning: ";
  // Only the text is put on one line; the break added after it is then the only one, so one call
  // gives exactly one line.
  return line + fw::OnOneLine(text) + "\n";
}

std::string UsageErrorText(const std::string& error) {
  // The error quotes the argument as typed, which a script may have built
  // from anything: it must not start a line or a terminal sequence either.
  return fw::ShownName(error, fw::Backslash::kKept) + " (usage: " + kProgramName +
         " [-n | -v | --check] [-C DIR] [--json]; see " + kProgramName + " --help)";
}

namespace {

// A path as a line shows it, whatever its names hold. A backslash is a
// character of names on Linux only; on Windows it separates the folders.
std::string Shown(std::string_view path) {
  // A Linux name a\b is shown as a\\b; on Windows the path C:\in keeps its single backslash.
  return fw::ShownName(path, os::ThisSystem() == os::System::kWindows ? fw::Backslash::kKept
                                                                      : fw::Backslash::kDoubled);
}

}  // namespace

std::string EnterFolderErrorText(const std::string& folder, const std::string& error) {
  return "cannot change to the folder \"" + Shown(folder) + "\": " + error;
}

std::string MissingSettingsText(const std::string& fileName, const std::string& folder) {
  return "no settings file \"" + fileName + "\" in \"" + Shown(folder) +
         "\": the settings are read from the working folder";
}

std::string TargetFolderText(const std::string& folder, const std::string& error) {
  return "the target folder \"" + Shown(folder) + "\" cannot be read: " + error;
}

std::string CheckVerdictText(const std::string& configFile, std::size_t problems) {
  // Zero has a wording of its own; otherwise the count picks the noun, so 1 gives "1 thing wrong"
  // and 2 gives "2 things wrong".
  if (problems == 0) return "check: \"" + Shown(configFile) + "\": nothing wrong";
  return "check: \"" + Shown(configFile) + "\": " + std::to_string(problems) +
         (problems == 1 ? " thing" : " things") + " wrong";
}

// Line breaks are taken out of the file's start before ShownName sees it, so they leave no trace
// in the quotation.
std::string ParseErrorText(const std::string& fullPath, const xml::ParseError& error) {
  // The file's own start keeps its backslashes: it is text, not a name.
  return "\"" + Shown(fullPath) + "\": " + error.Reason() + ", line " +
         std::to_string(error.Line()) + ", in the file that begins \"" +
         fw::ShownName(WithoutLineBreaks(error.TextStart()), fw::Backslash::kKept) + "\"";
}

}  // namespace app
