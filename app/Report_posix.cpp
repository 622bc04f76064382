/*
 * Sends the reports of a run to standard error, the only outlet looked at here, and turns a parse
 * error of the settings into an fw::Exception whose text starts with the file's full path.
 */
#include "app/Report.h"

#include "app/RunTexts.h"
#include "framework/Exceptions.h"
#include "os/os.h"
#include "settings/Settings.h"
#include "xml/Document.h"

namespace app {

void ReportCopyFailure(const std::string& text, ReportOutlets outlets) {
  if (outlets.standardError) WriteErrorLine(Gravity::kError, text);
}

void ReportSettingsWarning(const std::string& text, ReportOutlets outlets) {
  if (outlets.standardError) WriteErrorLine(Gravity::kWarning, text);
}

void ReportMissingSettings(const std::string& fileName, ReportOutlets outlets) {
  if (outlets.standardError)
    WriteErrorLine(Gravity::kError, MissingSettingsText(fileName, os::FullPath("")));
}

bool LoadSettings(const std::string& fileName, settings::Settings& settings,
                  std::vector<std::string>& warnings) {
  try {
    // Only xml::ParseError is translated; anything else that Load throws passes through unchanged.
    return settings::Load(fileName, settings, warnings);
  } catch (const xml::ParseError& error) {
    throw fw::Exception(ParseErrorText(os::FullPath(fileName), error));
  }
}

}  // namespace app
