/*
 * Turns escaping exceptions into visible errors and holds the windows that those errors and the
 * message loop rely on. HandleException extracts the message and passes it to ShowException, which
 * counts it and picks the box or the log. The title serves as caption or log source and also names
 * the hidden window.
 */
#include "application/Application.h"

#include <exception>

#include "framework/Exceptions.h"

namespace application {

std::string WithClosingPeriod(std::string message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

Application::Application(ErrorOutlets outlets) : outlets_(std::move(outlets)) {}

void Application::Initialize() {
  if (!window_) window_ = os::CreateApplicationWindow(title_);
}

void Application::SetTitle(std::string title) {
  title_ = std::move(title);
  if (window_) os::SetWindowCaption(window_.Get(), title_);
}

void Application::SetMainWindow(os::WindowHandle window) {
  if (mainWindow_) return;
  mainWindow_ = window;
  // The flag is read at this moment, so it must be set before the main window is.
  if (showMainWindowOnTaskbar && mainWindow_) os::ShowOnTaskbar(mainWindow_);
}

void Application::Run() {
  os::RunMessageLoop(mainWindow_);
}

void Application::ShowException(const std::string& message) {
  ++errorsShown_;
  const std::string text = WithClosingPeriod(message);
  if (!outlets_.sessionIsInteractive()) {
    outlets_.logError(text, title_);
    return;
  }
  os::WindowHandle owner = os::ActiveWindow();
  if (!owner) owner = window_.Get();
  outlets_.showErrorBox(owner, text, title_);
}

void Application::HandleException() {
  std::exception_ptr current = std::current_exception();
  // Rethrowing a null exception_ptr is undefined, so a call outside a catch block ends here.
  if (!current) return;
  try {
    std::rethrow_exception(current);
  } catch (const fw::Exception& error) {
    ShowException(error.Message());
  } catch (...) {
    ShowException("");
  }
}

}  // namespace application
