// Settings mode: the settings dialog as the application's main window.
#pragma once

class SettingsStore;
namespace fw {
class Application;
}

// Shows the settings dialog, filled from the store, as the application's
// main window and runs the message loop until it closes. Where this build
// has no dialog it throws fw::Exception saying so.
void RunSettingsDialog(fw::Application& application, SettingsStore& store);
