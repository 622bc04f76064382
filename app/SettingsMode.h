// Settings mode: the settings dialog as the application's main window.
#pragma once

namespace fw {
class TApplication;
}

// Creates the settings dialog, filled from the settings store, and makes it
// the application's main window; the message loop then runs it. Where this
// build has no dialog it throws fw::Exception saying so.
void CreateSettingsDialog(fw::TApplication& application);
