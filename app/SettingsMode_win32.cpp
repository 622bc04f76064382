#include "app/SettingsMode.h"

#include "ui/SettingsDialog.h"

void RunSettingsDialog(fw::Application& application, settings::Settings& settings,
                       const std::string& configFileName) {
  ui::RunSettingsDialog(application, settings, configFileName);
}
