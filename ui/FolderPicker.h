// The folder picker: the system's folder browser, owned by the application's
// hidden window, handing back the chosen folder's path. Texts are UTF-8.
#pragma once

#include <windows.h>

#include <string>
#include <utility>

namespace ui {

class FolderPicker {
 public:
  // `owner` is the window the browser belongs to; `title` the prompt shown
  // above the folder tree.
  FolderPicker(HWND owner, std::string title) : owner_(owner), title_(std::move(title)) {}

  // The chosen folder after a successful Show; empty before.
  const std::string& Folder() const { return folder_; }

  // Shows the browser and waits for it. True when the user confirmed a
  // folder of the file system, false when the browser was cancelled.
  bool Show();

 private:
  HWND owner_;
  std::string title_;
  std::string folder_;
};

}  // namespace ui
