// The application object: title, hidden application window, main window,
// message loop and the exception display every escaping error goes through.
//
// Window procedures must not let exceptions out into the system; they catch
// and hand over to the same display:
//
//   case WM_COMMAND:
//     application.Guard([&] { OnOk(); });
//
// or, in a catch block of their own, application.HandleException().
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "application/ErrorEvent.h"
#include "os/desktop.h"

namespace application {

// The text the exception display shows for a message: a period is appended
// when the message is not empty and its last character's code (unsigned) is
// greater than that of the period.
std::string WithClosingPeriod(std::string message);

// Where the exception display sends an error: a box where someone can see
// it, the system's log where nobody can. The system's own calls unless a test
// puts others in.
struct ErrorOutlets {
  std::function<bool()> sessionIsInteractive = os::SessionIsInteractive;
  std::function<void(os::WindowHandle, const std::string&, const std::string&)> showErrorBox =
      os::ShowErrorBox;
  std::function<void(const std::string&, const std::string&)> logError =
      [](const std::string& text, const std::string& source) {
        os::LogError(text, source, MORVELA_ERROR_EVENT);
      };
};

class Application {
 public:
  explicit Application(ErrorOutlets outlets = {});
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Creates the hidden application window. Throws fw::SystemError.
  void Initialize();

  // Gives the main window its own taskbar button when it is set.
  bool showMainWindowOnTaskbar = false;

  const std::string& Title() const { return title_; }
  void SetTitle(std::string title);

  // The hidden application window: owner of message boxes when no window is
  // active, and of the folder browser.
  os::WindowHandle Handle() const { return window_.Get(); }

  // The window the message loop shows and runs for; its destruction ends
  // the loop. The first window set stays the main window.
  void SetMainWindow(os::WindowHandle window);
  os::WindowHandle MainWindow() const { return mainWindow_; }

  // Runs the message loop until the main window is destroyed; returns at
  // once when there is none.
  void Run();

  // Shows a message in an error box (OK button, stop icon, captioned with the
  // title) owned by the active window or else the hidden window. Where nobody
  // could press OK, writes it to the system's log under the title instead.
  void ShowException(const std::string& message);

  // Shows the exception being handled; call it inside a catch block. One of
  // the fw::Exception family shows its message, anything else an empty box.
  void HandleException();

  // Runs `step`; whatever escapes it is shown. False when something was shown.
  template <typename Step>
  bool Guard(Step&& step) noexcept {
    try {
      std::forward<Step>(step)();
      return true;
    } catch (...) {
      HandleException();
      return false;
    }
  }

  // How many errors the exception display has shown so far.
  int ErrorsShown() const { return errorsShown_; }

 private:
  ErrorOutlets outlets_;
  std::string title_;
  os::UniqueWindowHandle window_;
  os::WindowHandle mainWindow_ = nullptr;
  int errorsShown_ = 0;
};

}  // namespace application
