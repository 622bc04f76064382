// What a run tells, in each system's own way (Report_posix.cpp,
// Report_win32.cpp): on Linux lines on standard error, which cron mails and
// the journal keeps; on Windows warning events in the Application log,
// never a box, since nobody may be there to close it.
#pragma once

#include <string>
#include <vector>

namespace settings {
struct Settings;
}

namespace app {

// The program's title: the caption of its boxes and its events' source.
inline constexpr char kTitle[] = "Morvela Copy";

// A copy the settings ask for that was not made, or an unreadable source
// folder (copyjob::FailureTexts).
void ReportCopyFailure(const std::string& text);

// Something the settings file probably means otherwise (settings::Load).
void ReportSettingsWarning(const std::string& text);

// After a run that found no settings file: on Linux the file and the folder
// it was looked for in; nothing on Windows, whose box says what it always said.
void ReportMissingSettings(const std::string& fileName);

// settings::Load, with the parse error in this system's form: on Linux
// naming the file (RunTexts.h ParseErrorText), on Windows as it always read.
bool LoadSettings(const std::string& fileName, settings::Settings& settings,
                  std::vector<std::string>& warnings);

}  // namespace app
