#include "app/Report.h"

#include "app/RunTexts.h"
#include "framework/Exceptions.h"
#include "os/desktop.h"
#include "os/os.h"
#include "settings/Settings.h"
#include "xml/Document.h"

namespace app {
namespace {

void WriteLine(Gravity gravity, const std::string& text) {
  os::WriteStandardError(ErrorStreamLine(gravity, text, os::StandardErrorIsTheJournal()));
}

}  // namespace

void ReportCopyFailure(const std::string& text) {
  WriteLine(Gravity::kError, text);
}

void ReportSettingsWarning(const std::string& text) {
  WriteLine(Gravity::kWarning, text);
}

void ReportMissingSettings(const std::string& fileName) {
  WriteLine(Gravity::kError, MissingSettingsText(fileName, os::FullPath("")));
}

bool LoadSettings(const std::string& fileName, settings::Settings& settings,
                  std::vector<std::string>& warnings) {
  try {
    return settings::Load(fileName, settings, warnings);
  } catch (const xml::ParseError& error) {
    throw fw::Exception(ParseErrorText(os::FullPath(fileName), error));
  }
}

}  // namespace app
