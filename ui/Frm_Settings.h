// The settings dialog: the program's only window, shown with "/c". It shows
// the settings of the store, lets the user edit them, and on "Ok" writes
// them back and saves the configuration file. Either button closes it.
#pragma once

#include <windows.h>

#include <memory>
#include <string_view>

#include "os/desktop.h"
#include "ui/Controls.h"
#include "ui/PositionTips.h"
#include "ui/SettingsLayout.h"

namespace fw {
class TApplication;
}

class TForm_Settings {
 public:
  // Creates the window with its controls, hidden, and runs FormCreate.
  // Throws fw::SystemError when the window system refuses.
  TForm_Settings();
  ~TForm_Settings();
  TForm_Settings(const TForm_Settings&) = delete;
  TForm_Settings& operator=(const TForm_Settings&) = delete;

  // Null once the window is gone.
  HWND Handle() const { return static_cast<HWND>(window_.Get()); }

  // Event handlers.
  void FormCreate();
  void Button2Click();  // "Ok"
  void Button1Click();  // "Cancel"
  void Button_SelectFolder_SourceClick();
  void Button_SelectFolder_TargetClick();

  // Destroys the window; being the main window, that ends the program.
  void Close();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void Command(int id, int code);
  void Activated(bool active);
  void SelectFolderInto(ui::TEdit& edit);
  // Throws, with the focus on the edit, when "Ok" must not save its text.
  void RefuseUnsavableInput();
  ui::TCheckBox FindCheckBox(std::string_view name) const;

  ui::Scaler scale_;
  ui::UniqueFont font_;
  ui::UniqueFont boldFont_;
  ui::UniqueBitmap glyph_;
  HWND focusWhenInactive_ = nullptr;
  ui::SettingsControls controls_;
  std::unique_ptr<ui::PositionTips> tips_;  // gone with the window, its thread ended
  // Last, so that the window goes first, while what it uses is still there.
  os::UniqueWindow window_;
  ui::TEdit& Edit_SourceFolder = controls_.Edit_SourceFolder;
  ui::TEdit& Edit_SourceMask = controls_.Edit_SourceMask;
  ui::TEdit& Edit_TargetFolder = controls_.Edit_TargetFolder;
  ui::TRadioGroup& RadioGroup_Overwrite = controls_.RadioGroup_Overwrite;
};

// The settings dialog of the process, while it exists.
extern TForm_Settings* Form_Settings;

// Creates Form_Settings and makes it the main window of `application`. The
// form is kept by this file until the process ends, so it outlives the
// message loop that runs for it.
void CreateForm_Settings(fw::TApplication& application);
