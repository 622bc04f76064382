// The folder picker: the system's folder browser, owned by the application's
// hidden window, handing back the chosen folder's path. Texts are UTF-8.
#pragma once

#include <string>

class TDirDialog {
 public:
  // Prompt shown above the folder tree.
  std::string Title;

  // The chosen folder after a successful Execute; unchanged otherwise.
  const std::string& DirName() const { return dirName_; }

  // Shows the browser and waits for it. True when the user confirmed a
  // folder of the file system, false when the browser was cancelled.
  bool Execute();

 private:
  std::string dirName_;
};
