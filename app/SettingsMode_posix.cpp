/*
 * Refuses settings mode where there is no dialog: both functions throw at once, using none of
 * their arguments.
 */
#include "app/SettingsMode.h"

#include "framework/Exceptions.h"

namespace app {

void RequireSettingsDialog(bool) {
  throw fw::Exception("The settings dialog needs Windows.");
}

void RunSettingsDialog(application::Application&, settings::Settings&, const std::string&) {
  throw fw::Exception("The settings dialog needs Windows.");
}

}  // namespace app
