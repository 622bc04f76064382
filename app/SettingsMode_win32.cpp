#include "app/SettingsMode.h"

#include "framework/Exceptions.h"
#include "ui/SettingsDialog.h"

namespace app {

// The console program stays a console program: the dialog is the desktop
// program's, whose "/c" is where administrators look for it.
void RequireSettingsDialog(bool console) {
  if (console)
    throw fw::Exception(
        "The settings dialog is MorvelaCopy.exe's: run \"MorvelaCopy.exe /c\" in the settings "
        "folder");
}

void RunSettingsDialog(application::Application& application, settings::Settings& settings,
                       const std::string& configFileName) {
  ui::RunSettingsDialog(application, settings, configFileName);
}

}  // namespace app
