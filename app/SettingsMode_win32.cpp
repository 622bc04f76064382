#include "app/SettingsMode.h"

#include "ui/SettingsDialog.h"

namespace app {

void RequireSettingsDialog() {}

void RunSettingsDialog(application::Application& application, settings::Settings& settings,
                       const std::string& configFileName) {
  ui::RunSettingsDialog(application, settings, configFileName);
}

}  // namespace app
