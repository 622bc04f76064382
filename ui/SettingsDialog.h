// The settings dialog: the program's only window, shown with "/c". It shows
// the settings, lets the user edit them, and on "Ok" writes
// them back and saves the configuration file. Either button closes it.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "os/desktop.h"
#include "os/unique_handles.h"
#include "ui/Controls.h"
#include "ui/PositionTips.h"
#include "ui/SettingsLayout.h"

namespace application {
class Application;
}
namespace settings {
struct Settings;
}

namespace ui {

class SettingsDialog {
 public:
  // Creates the window with its controls, hidden, filled from the settings.
  // Throws fw::SystemError when the window system refuses.
  SettingsDialog(application::Application& application, settings::Settings& settings,
                 std::string configFileName);
  ~SettingsDialog();
  SettingsDialog(const SettingsDialog&) = delete;
  SettingsDialog& operator=(const SettingsDialog&) = delete;

  // Null once the window is gone.
  HWND Handle() const { return window_.Get(); }

  // Copies the edits, the overwrite mode and the ticked positions into the
  // settings, saves them and closes. When saving fails, the error is shown and the
  // dialog stays open.
  void OnOk();
  // Closes without touching the settings or the file.
  void OnCancel();
  void OnSelectSourceFolder();
  void OnSelectTargetFolder();

  // Destroys the window; being the main window, that ends the program.
  void Close();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void Command(int id, int code);
  void Activated(bool active);
  void ShowSettings();
  void SelectFolderInto(ui::Edit& edit);
  // Throws, with the focus on the edit, when "Ok" must not save its text.
  void RefuseUnsavableInput();
  ui::CheckBox PositionBox(int number) const;

  application::Application& application_;
  settings::Settings& settings_;
  const std::string configFileName_;
  ui::Scaler scale_;
  os::UniqueFont font_;
  os::UniqueFont boldFont_;
  os::UniqueBitmap glyph_;
  HWND focusWhenInactive_ = nullptr;
  ui::SettingsControls controls_;
  std::unique_ptr<ui::PositionTips> tips_;  // gone with the window
  // Last, so that the window goes first, while what it uses is still there.
  os::UniqueWindow window_;
};

// Shows the settings dialog as the main window of `application` and runs the
// message loop until it closes.
void RunSettingsDialog(application::Application& application, settings::Settings& settings,
                       const std::string& configFileName);

}  // namespace ui
