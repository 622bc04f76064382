// What a run tells, in each system's own way (Report_posix.cpp,
// Report_win32.cpp): on Linux lines on standard error, which cron mails and
// the journal keeps; on Windows warning events in the Application log,
// never a box, since nobody may be there to close it. The Windows console
// program writes the lines on standard error as well.
#pragma once

#include <string>
#include <vector>

#include "app/RunTexts.h"

namespace settings {
struct Settings;
}

namespace app {

// The program's title: the caption of its boxes and its events' source.
inline constexpr char kTitle[] = "Morvela Copy";

// Where a run's reports go. Events exist on Windows only; a run that only
// looks (a dry run, a check) writes none.
struct ReportOutlets {
  bool events = false;
  bool standardError = false;
};

// One line on standard error in the form ErrorStreamLine gives, marked for
// the journal where standard error is one.
void WriteErrorLine(Gravity gravity, const std::string& text);

// A copy the settings ask for that was not made, an unreadable source or
// target folder (copyjob::FailureTexts, TargetFolderProblem).
void ReportCopyFailure(const std::string& text, ReportOutlets outlets);

// Something the settings file probably means otherwise (settings::Load).
void ReportSettingsWarning(const std::string& text, ReportOutlets outlets);

// After a run that found no settings file: the file and the folder it was
// looked for in (as a settings warning's event on Windows, whose box says
// what it always said).
void ReportMissingSettings(const std::string& fileName, ReportOutlets outlets);

// settings::Load, with the parse error in this system's form: on Linux
// naming the file (RunTexts.h ParseErrorText), on Windows as it always read.
bool LoadSettings(const std::string& fileName, settings::Settings& settings,
                  std::vector<std::string>& warnings);

}  // namespace app
