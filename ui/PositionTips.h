// Tooltips over the position boxes that name the file standing at each
// position now, for the folder and mask in the edits (not the saved ones),
// so that nobody has to work out that "01" is the second-oldest file. The
// folder is listed off the window's thread (ListingWorker), once the edits
// have been still for a moment.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "os/desktop.h"
#include "os/unique_handles.h"
#include "ui/Controls.h"
#include "ui/ListingWorker.h"
#include "ui/PositionPreview.h"

namespace application {
class Application;
}

namespace ui {

struct SettingsControls;

class PositionTips {
 public:
  struct Controls {
    HWND dialog;
    HWND folderEdit;
    HWND maskEdit;
    HWND positionsGroup;
    std::vector<HWND> boxes;  // box 1 ("01") first
  };

  static Controls ControlsOf(HWND dialog, const SettingsControls& settings);

  // Throws fw::SystemError when the window system refuses the tooltips.
  PositionTips(const Controls& controls, const Scaler& scale,
               application::Application& application);
  // Call while the dialog still exists. Waits for no listing: one that still
  // runs ends on its own and tells nobody.
  ~PositionTips();
  PositionTips(const PositionTips&) = delete;
  PositionTips& operator=(const PositionTips&) = delete;

  // Lists the folder of the edits at once.
  void Refresh();
  // The dialog's messages about the tips: true when handled, with `result`.
  bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

 private:
  static LRESULT CALLBACK WatchFocus(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR self);
  void AddTools();
  void EditsChanged();
  void TakeListing();
  void ShowTexts();
  std::string TextFor(HWND control) const;
  void FocusEntered(HWND control);
  void FocusLeft();
  std::vector<HWND> WatchedForFocus() const;

  Controls controls_;
  application::Application& application_;  // shows what a focus handler raises
  PreviewListing listing_;
  HWND focused_ = nullptr;  // the control the focus tip is about
  os::UniqueWindow hoverTip_;
  os::UniqueWindow focusTip_;
  // Last: goes first, so that no listing is announced to a dialog being torn
  // down.
  std::unique_ptr<ListingWorker> worker_;
};

}  // namespace ui
