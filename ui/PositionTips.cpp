#include "ui/PositionTips.h"

#include <commctrl.h>

#include <algorithm>

#include "application/Application.h"
#include "os/win32_error.h"
#include "os/win32_wide.h"
#include "ui/PreviewSystemTexts.h"
#include "ui/SettingsLayout.h"

namespace ui {
namespace {

// The listing waits until the edits have been still this long, so that
// typing a path does not list every folder on the way.
constexpr UINT kStillMs = 300;
constexpr UINT_PTR kStillTimer = 0x4D50;  // one of the dialog's, none other
constexpr UINT kListingArrived = WM_APP + 0x4D;
constexpr UINT_PTR kGroupTool = 1;  // the group's tool is an area of the dialog
constexpr UINT_PTR kFocusTool = 2;
constexpr UINT_PTR kFocusWatch = 0x4D46;
constexpr int kTipWidth = 480;  // at 96 dpi; longer texts wrap

void InitTooltipClass() {
  static const bool initialised = [] {
    INITCOMMONCONTROLSEX classes{static_cast<DWORD>(sizeof classes), ICC_WIN95_CLASSES};
    return ::InitCommonControlsEx(&classes) != FALSE;
  }();
  (void)initialised;  // creating the window reports a missing class
}

os::UniqueWindow CreateTip(HWND dialog, const Scaler& scale) {
  os::UniqueWindow tip(::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                         WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog,
                                         nullptr, ::GetModuleHandleW(nullptr), nullptr));
  if (!tip) os::ThrowLastWin32Error();
  // A width turns the line break between a name and its time into two lines.
  ::SendMessageW(tip.Get(), TTM_SETMAXTIPWIDTH, 0, scale(kTipWidth));
  return tip;
}

TOOLINFOW Tool(HWND dialog, UINT flags, UINT_PTR id) {
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = flags;
  tool.hwnd = dialog;
  tool.uId = id;
  tool.lpszText = const_cast<wchar_t*>(L"");
  return tool;
}

void AddTool(HWND tip, TOOLINFOW tool) {
  if (!::SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) {
    os::ThrowLastWin32Error();
  }
}

void SetToolText(HWND tip, TOOLINFOW tool, const std::string& text) {
  std::wstring wide = os::WideFromUtf8(text);
  tool.lpszText = wide.data();
  ::SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

RECT RectInDialog(HWND control, HWND dialog) {
  RECT rect{};
  ::GetWindowRect(control, &rect);
  ::MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

}  // namespace

PositionTips::Controls PositionTips::ControlsOf(HWND dialog, const SettingsControls& settings) {
  Controls controls{dialog,
                    settings.sourceFolderEdit.Handle(),
                    settings.sourceMaskEdit.Handle(),
                    ::GetDlgItem(dialog, kIdPositionsGroup),
                    {}};
  for (int k = 1; k <= kPositionBoxes; ++k) {
    controls.boxes.push_back(::GetDlgItem(dialog, PositionBoxId(k)));
  }
  return controls;
}

PositionTips::PositionTips(const Controls& controls, const Scaler& scale,
                           application::Application& application)
    : controls_(controls), application_(application) {
  InitTooltipClass();
  hoverTip_ = CreateTip(controls_.dialog, scale);
  focusTip_ = CreateTip(controls_.dialog, scale);
  AddTools();
  HWND dialog = controls_.dialog;
  // Only the worker's result is shared; the message only says it is there,
  // so a message that finds no window leaves nothing behind.
  // The worker lists with copyjob::FilesInOrder, as the job does.
  worker_ =
      std::make_unique<ListingWorker>([dialog] { ::PostMessageW(dialog, kListingArrived, 0, 0); });
  ShowTexts();
  for (HWND control : WatchedForFocus()) {
    ::SetWindowSubclass(control, WatchFocus, kFocusWatch, reinterpret_cast<DWORD_PTR>(this));
  }
}

PositionTips::~PositionTips() {
  worker_.reset();
  for (HWND control : WatchedForFocus()) ::RemoveWindowSubclass(control, WatchFocus, kFocusWatch);
  ::KillTimer(controls_.dialog, kStillTimer);
}

void PositionTips::AddTools() {
  HWND dialog = controls_.dialog;
  constexpr UINT kWindowTool = TTF_IDISHWND | TTF_SUBCLASS;
  for (HWND control : WatchedForFocus()) {
    AddTool(hoverTip_.Get(), Tool(dialog, kWindowTool, reinterpret_cast<UINT_PTR>(control)));
  }
  // A group box lets the mouse through to the dialog, so its tool is the
  // group's area of the dialog; the boxes inside have their own.
  TOOLINFOW group = Tool(dialog, TTF_SUBCLASS, kGroupTool);
  group.rect = RectInDialog(controls_.positionsGroup, dialog);
  AddTool(hoverTip_.Get(), group);
  AddTool(focusTip_.Get(), Tool(dialog, TTF_TRACK | TTF_ABSOLUTE, kFocusTool));
}

std::vector<HWND> PositionTips::WatchedForFocus() const {
  std::vector<HWND> controls = controls_.boxes;
  controls.push_back(controls_.maskEdit);
  return controls;
}

void PositionTips::Refresh() {
  ::KillTimer(controls_.dialog, kStillTimer);
  const std::string folder = TextOf(controls_.folderEdit);
  if (folder.empty()) {
    worker_->Supersede();
    listing_ = PreviewListing();
    listing_.state = PreviewListing::State::kNoFolder;
  } else {
    worker_->Request(folder, TextOf(controls_.maskEdit));
    listing_ = PreviewListing();
  }
  ShowTexts();
}

bool PositionTips::Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  result = 0;
  switch (message) {
    case WM_COMMAND: {
      const HWND from = reinterpret_cast<HWND>(lParam);
      if (HIWORD(wParam) != EN_CHANGE) return false;
      if (from != controls_.folderEdit && from != controls_.maskEdit) return false;
      EditsChanged();
      return true;
    }
    case WM_TIMER:
      if (wParam != kStillTimer) return false;
      Refresh();
      return true;
    case kListingArrived:
      TakeListing();
      return true;
  }
  return false;
}

// What the tips said is about texts that are gone: they say so until the
// edits are still and the new listing is in.
void PositionTips::EditsChanged() {
  worker_->Supersede();
  listing_ = PreviewListing();
  ShowTexts();
  ::SetTimer(controls_.dialog, kStillTimer, kStillMs, nullptr);
}

void PositionTips::TakeListing() {
  std::optional<PreviewListing> listing = worker_->Take();
  if (!listing) return;  // superseded since it was posted
  listing_ = std::move(*listing);
  ShowTexts();
}

std::string PositionTips::TextFor(HWND control) const {
  const auto box = std::find(controls_.boxes.begin(), controls_.boxes.end(), control);
  if (box == controls_.boxes.end()) return SummaryText(listing_);
  const auto position = static_cast<std::size_t>(box - controls_.boxes.begin()) + 1;
  return PositionTipText(listing_, position, LocalTimeText);
}

void PositionTips::ShowTexts() {
  HWND dialog = controls_.dialog;
  constexpr UINT kWindowTool = TTF_IDISHWND | TTF_SUBCLASS;
  for (HWND control : WatchedForFocus()) {
    SetToolText(hoverTip_.Get(), Tool(dialog, kWindowTool, reinterpret_cast<UINT_PTR>(control)),
                TextFor(control));
  }
  SetToolText(hoverTip_.Get(), Tool(dialog, TTF_SUBCLASS, kGroupTool), SummaryText(listing_));
  if (focused_) {
    SetToolText(focusTip_.Get(), Tool(dialog, TTF_TRACK | TTF_ABSOLUTE, kFocusTool),
                TextFor(focused_));
  }
}

// The keyboard has no pointer to hover with: the control with the focus
// shows its tip beneath it until the focus moves on.
void PositionTips::FocusEntered(HWND control) {
  focused_ = control;
  const TOOLINFOW tool = Tool(controls_.dialog, TTF_TRACK | TTF_ABSOLUTE, kFocusTool);
  SetToolText(focusTip_.Get(), tool, TextFor(control));
  RECT rect{};
  ::GetWindowRect(control, &rect);
  ::SendMessageW(focusTip_.Get(), TTM_TRACKPOSITION, 0, MAKELPARAM(rect.left, rect.bottom + 2));
  ::SendMessageW(focusTip_.Get(), TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void PositionTips::FocusLeft() {
  focused_ = nullptr;
  const TOOLINFOW tool = Tool(controls_.dialog, TTF_TRACK | TTF_ABSOLUTE, kFocusTool);
  ::SendMessageW(focusTip_.Get(), TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

LRESULT CALLBACK PositionTips::WatchFocus(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR, DWORD_PTR self) {
  auto* tips = reinterpret_cast<PositionTips*>(self);
  // Nothing may be thrown into the system: what escapes is shown.
  if (message == WM_SETFOCUS) tips->application_.Guard([&] { tips->FocusEntered(control); });
  if (message == WM_KILLFOCUS) tips->application_.Guard([&] { tips->FocusLeft(); });
  return ::DefSubclassProc(control, message, wParam, lParam);
}

}  // namespace ui
