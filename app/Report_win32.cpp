#include "app/Report.h"

#include "app/EventIds.h"
#include "os/desktop.h"
#include "os/os.h"
#include "settings/Settings.h"

namespace app {
namespace {

// An event reads as a sentence of its own.
std::string Capitalized(std::string text) {
  if (!text.empty() && text.front() >= 'a' && text.front() <= 'z') text.front() -= 'a' - 'A';
  return text;
}

void Report(Gravity gravity, const std::string& text, WarningEvent event, ReportOutlets outlets) {
  if (outlets.events) os::LogWarning(Capitalized(text), kTitle, EventIdOf(event));
  if (outlets.standardError) WriteErrorLine(gravity, text);
}

}  // namespace

void ReportCopyFailure(const std::string& text, ReportOutlets outlets) {
  Report(Gravity::kError, text, WarningEvent::kCopy, outlets);
}

void ReportSettingsWarning(const std::string& text, ReportOutlets outlets) {
  Report(Gravity::kWarning, text, WarningEvent::kSettings, outlets);
}

// A task started in the wrong folder and a broken one show the same box;
// the event tells them apart.
void ReportMissingSettings(const std::string& fileName, ReportOutlets outlets) {
  Report(Gravity::kError, MissingSettingsText(fileName, os::FullPath("")), WarningEvent::kSettings,
         outlets);
}

bool LoadSettings(const std::string& fileName, settings::Settings& settings,
                  std::vector<std::string>& warnings) {
  return settings::Load(fileName, settings, warnings);
}

}  // namespace app
