// Settings mode: the settings dialog as the application's main window.
#pragma once

#include <string>

namespace application {
class Application;
}
namespace settings {
struct Settings;
}

namespace app {

// Throws fw::Exception where this program has no dialog, saying so (and,
// for the Windows console program, which program has it), before anything
// is read for it; nothing where it has one.
void RequireSettingsDialog(bool console);

// Shows the settings dialog, filled from the settings, as the application's
// main window and runs the message loop until it closes; "Ok" saves into
// configFileName. Where this build has no dialog it throws fw::Exception
// saying so.
void RunSettingsDialog(application::Application& application, settings::Settings& settings,
                       const std::string& configFileName);

}  // namespace app
