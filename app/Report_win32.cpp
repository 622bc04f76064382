#include "app/Report.h"

#include "app/EventIds.h"
#include "os/desktop.h"
#include "settings/Settings.h"

namespace app {
namespace {

// An event reads as a sentence of its own.
std::string Capitalized(std::string text) {
  if (!text.empty() && text.front() >= 'a' && text.front() <= 'z') text.front() -= 'a' - 'A';
  return text;
}

}  // namespace

void ReportCopyFailure(const std::string& text) {
  os::LogWarning(Capitalized(text), kTitle, EventIdOf(WarningEvent::kCopy));
}

void ReportSettingsWarning(const std::string& text) {
  os::LogWarning(text, kTitle, EventIdOf(WarningEvent::kSettings));
}

void ReportMissingSettings(const std::string&) {}

bool LoadSettings(const std::string& fileName, settings::Settings& settings,
                  std::vector<std::string>& warnings) {
  return settings::Load(fileName, settings, warnings);
}

}  // namespace app
