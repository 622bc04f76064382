#include "ui/SettingsDialog.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "application/Application.h"
#include "framework/Exceptions.h"
#include "os/win32_error.h"
#include "settings/ConfigValues.h"
#include "settings/Settings.h"
#include "settings/TextFault.h"
#include "ui/FolderGlyph.h"
#include "ui/FolderPicker.h"
#include "ui/IconId.h"

namespace {

constexpr wchar_t kDialogClass[] = L"MorvelaSettingsForm";
constexpr wchar_t kCaption[] = L"Morvela Copy - Settings";
// A fixed dialog frame and a caption without any buttons: no system menu, so
// no close, minimise or maximise box either.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

// Tahoma at 8 points, at the screen's density.
os::UniqueFont CreateDialogFont(const ui::Scaler& scale, int weight) {
  HFONT font = ::CreateFontA(-::MulDiv(8, scale.Dpi(), 72), 0, 0, 0, weight, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Tahoma");
  if (!font) os::ThrowLastWin32Error();
  return os::UniqueFont(font);
}

// The program's own icon (MORVELA_ICON of the .exe) at one of the system's icon
// sizes, for the taskbar and Alt+Tab. Shared: the system keeps it for the
// process's lifetime, so nobody destroys it. A program file without the icon
// (a test driver) gets the system's default picture.
HICON ProgramIcon(int widthMetric, int heightMetric) {
  return static_cast<HICON>(
      ::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(MORVELA_ICON), IMAGE_ICON,
                   ::GetSystemMetrics(widthMetric), ::GetSystemMetrics(heightMetric), LR_SHARED));
}

void RegisterDialogClass(WNDPROC windowProc) {
  static const ATOM atom = [windowProc] {
    // A Unicode class: the edits take and show names in any language.
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.hIcon = ProgramIcon(SM_CXICON, SM_CYICON);
    windowClass.hIconSm = ProgramIcon(SM_CXSMICON, SM_CYSMICON);
    windowClass.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kDialogClass;
    ATOM registered = ::RegisterClassExW(&windowClass);
    if (!registered) os::ThrowLastWin32Error();  // the next caller tries again
    return registered;
  }();
  (void)atom;
}

// The window's frame around a client area of the dialog's size, centred on
// the screen.
RECT CentredFrame(const ui::Scaler& scale) {
  RECT frame{0, 0, scale(ui::kClientWidth), scale(ui::kClientHeight)};
  ::AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
  int width = frame.right - frame.left;
  int height = frame.bottom - frame.top;
  int left = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  int top = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  return RECT{left, top, left + width, top + height};
}

HWND FirstTabStop(HWND dialog) {
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    LONG_PTR style = ::GetWindowLongPtrA(child, GWL_STYLE);
    if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) return child;
  }
  return nullptr;
}

// The browser's owner is the application's hidden window, not this dialog:
// the dialog refuses input itself while the browser is open, so that no
// second browser and no "Ok" can start underneath it.
class InputBlocked {
 public:
  explicit InputBlocked(HWND window) : window_(window) { ::EnableWindow(window_, FALSE); }
  ~InputBlocked() {
    ::EnableWindow(window_, TRUE);
    ::SetForegroundWindow(window_);
  }
  InputBlocked(const InputBlocked&) = delete;
  InputBlocked& operator=(const InputBlocked&) = delete;

 private:
  HWND window_;
};

}  // namespace

namespace ui {

SettingsDialog::SettingsDialog(application::Application& application, settings::Settings& settings,
                               std::string configFileName)
    : application_(application),
      settings_(settings),
      configFileName_(std::move(configFileName)),
      scale_(ui::Scaler::ForSystem()),
      font_(CreateDialogFont(scale_, FW_NORMAL)),
      boldFont_(CreateDialogFont(scale_, FW_BOLD)),
      glyph_(ui::CreateFolderGlyph()) {
  RegisterDialogClass(WindowProc);
  RECT frame = CentredFrame(scale_);
  // WM_NCCREATE hands the window to window_.
  if (!::CreateWindowExW(kExStyle, kDialogClass, kCaption, kStyle, frame.left, frame.top,
                         frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                         ::GetModuleHandleA(nullptr), this)) {
    os::ThrowLastWin32Error();
  }
  controls_ = ui::CreateSettingsControls(
      Handle(), scale_, ui::LayoutResources{font_.Get(), boldFont_.Get(), glyph_.Get()});
  tips_ = std::make_unique<ui::PositionTips>(ui::PositionTips::ControlsOf(Handle(), controls_),
                                             scale_, application_);
  application_.Guard([this] { ShowSettings(); });
  tips_->Refresh();
}

SettingsDialog::~SettingsDialog() {
  window_.Reset();
}

void SettingsDialog::ShowSettings() {
  controls_.sourceFolderEdit.SetText(settings_.sourceFolder);
  controls_.sourceMaskEdit.SetText(settings_.sourceMask);
  controls_.targetFolderEdit.SetText(settings_.targetFolder);
  controls_.overwriteGroup.Select(settings::OverwriteRadioIndex(settings_.overwriteMode));
  // Positions that name no box (0, 46, -3) are passed over.
  for (const std::int32_t position : settings_.positions) {
    if (position >= 1 && position <= ui::kPositionBoxes) PositionBox(position).SetChecked(true);
  }
}

void SettingsDialog::OnOk() {
  RefuseUnsavableInput();
  settings_.sourceFolder = controls_.sourceFolderEdit.Text();
  settings_.sourceMask = controls_.sourceMaskEdit.Text();
  settings_.targetFolder = controls_.targetFolderEdit.Text();
  settings_.overwriteMode =
      settings::OverwriteModeAtRadio(controls_.overwriteGroup.SelectedIndex());
  settings_.positions.clear();
  for (int number = 1; number <= ui::kPositionBoxes; ++number) {
    if (PositionBox(number).Checked()) settings_.positions.push_back(number);
  }
  // When saving fails the error is shown and the dialog stays open.
  settings::Save(configFileName_, settings_);
  Close();
}

namespace {

// The edit's text as it holds it, halves of UTF-16 pairs included.
std::u16string Utf16TextOf(HWND edit) {
  const int length = ::GetWindowTextLengthW(edit);
  std::wstring text(static_cast<std::size_t>(std::max(length, 0)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(std::max(::GetWindowTextW(edit, text.data(), length + 1), 0)));
  return std::u16string(text.begin(), text.end());
}

}  // namespace

// A text that cannot be saved (settings::UnsavableTextFault) is refused
// before the settings are touched, like a failed save, and the edit gets the
// focus back.
void SettingsDialog::RefuseUnsavableInput() {
  const struct {
    ui::Edit& edit;
    const char* field;  // by the heading it stands under
  } fields[] = {{controls_.sourceFolderEdit, "The \"Source\" folder"},
                {controls_.sourceMaskEdit, "The \"Source\" mask"},
                {controls_.targetFolderEdit, "The \"Terget\" folder"}};
  for (const auto& [edit, field] : fields) {
    if (const std::optional<std::string> fault =
            settings::UnsavableTextFault(Utf16TextOf(edit.Handle()))) {
      ::SetFocus(edit.Handle());
      throw fw::Exception(field + *fault);
    }
  }
}

void SettingsDialog::OnCancel() {
  Close();
}

void SettingsDialog::OnSelectSourceFolder() {
  SelectFolderInto(controls_.sourceFolderEdit);
}

void SettingsDialog::OnSelectTargetFolder() {
  SelectFolderInto(controls_.targetFolderEdit);
}

void SettingsDialog::Close() {
  window_.Reset();
}

void SettingsDialog::SelectFolderInto(ui::Edit& edit) {
  FolderPicker picker(static_cast<HWND>(application_.Handle()), "Select a folder:");
  bool chosen = false;
  {
    InputBlocked blocked(Handle());
    chosen = picker.Show();
  }
  if (chosen) edit.SetText(picker.Folder());
}

ui::CheckBox SettingsDialog::PositionBox(int number) const {
  return ui::CheckBox(::GetDlgItem(Handle(), ui::PositionBoxId(number)));
}

LRESULT CALLBACK SettingsDialog::WindowProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* dialog = static_cast<SettingsDialog*>(
        reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(dialog));
    dialog->window_ = os::UniqueWindow(window);
  }
  auto* dialog = reinterpret_cast<SettingsDialog*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!dialog) return ::DefWindowProcW(window, message, wParam, lParam);
  // Nothing may be thrown into the system: what a handler raises is shown
  // by the application's exception display, and the dialog carries on.
  LRESULT result = 0;
  if (!dialog->application_.Guard(
          [&] { result = dialog->HandleMessage(message, wParam, lParam); })) {
    return 0;
  }
  return result;
}

LRESULT SettingsDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = Handle();
  if (LRESULT result = 0; tips_ && tips_->Handle(message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_COMMAND:
      Command(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_CTLCOLORSTATIC: {
      // Opaque labels on the button face: a heading hides the rule under it.
      HDC dc = reinterpret_cast<HDC>(wParam);
      ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
      ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
      ::SetBkMode(dc, OPAQUE);
      return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_DRAWITEM:
      if (ui::DrawRule(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) return TRUE;
      break;
    case WM_ACTIVATE:
      Activated(LOWORD(wParam) != WA_INACTIVE);
      return 0;
    case WM_CLOSE:
      Close();
      return 0;
    case WM_DESTROY:
      tips_.reset();
      break;
    case WM_NCDESTROY:
      ::SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      window_.Release();
      break;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

void SettingsDialog::Command(int id, int code) {
  // Enter and Escape arrive as IDOK and IDCANCEL, which name no control here.
  if (code != BN_CLICKED) return;
  switch (id) {
    case ui::kIdOk:
      OnOk();
      break;
    case ui::kIdCancel:
      OnCancel();
      break;
    case ui::kIdSelectSourceFolder:
      OnSelectSourceFolder();
      break;
    case ui::kIdSelectTargetFolder:
      OnSelectTargetFolder();
      break;
    default:
      if (id >= ui::kIdFirstOverwriteItem && id < ui::kIdFirstCheckBox) {
        controls_.overwriteGroup.SelectionChanged();
      }
      break;
  }
}

// Like a dialog, the window keeps the focus on one of its controls: the one
// that had it when the window was left, or else the first in the tab order.
void SettingsDialog::Activated(bool active) {
  HWND window = Handle();
  if (!active) {
    HWND focus = ::GetFocus();
    if (focus && ::IsChild(window, focus)) focusWhenInactive_ = focus;
    return;
  }
  HWND target = focusWhenInactive_ && ::IsWindow(focusWhenInactive_) ? focusWhenInactive_
                                                                     : FirstTabStop(window);
  if (target) ::SetFocus(target);
}

void RunSettingsDialog(application::Application& application, settings::Settings& settings,
                       const std::string& configFileName) {
  SettingsDialog dialog(application, settings, configFileName);
  application.SetMainWindow(dialog.Handle());
  application.Run();
}

}  // namespace ui
