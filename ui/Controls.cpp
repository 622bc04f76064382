#include "ui/Controls.h"

#include "os/unique_handles.h"
#include "os/win32_wide.h"

namespace ui {

Scaler Scaler::ForSystem() {
  const os::UniqueWindowDc screen = os::WindowDcOf(nullptr);
  // Without a screen context, or with a density of zero, 96 leaves sizes unscaled.
  int dpi = screen ? ::GetDeviceCaps(screen.Get().dc, LOGPIXELSY) : 96;
  return Scaler(dpi > 0 ? dpi : 96);
}

std::string TextOf(HWND window) {
  int length = ::GetWindowTextLengthW(window);
  if (length <= 0) return std::string();
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  int copied = ::GetWindowTextW(window, text.data(), length + 1);
  text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  return os::Utf8FromWide(text);
}

void SetTextOf(HWND window, const std::string& text) {
  ::SetWindowTextW(window, os::WideFromUtf8(text).c_str());
}

bool CheckBox::Checked() const {
  return ::SendMessageA(handle_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CheckBox::SetChecked(bool checked) {
  ::SendMessageA(handle_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

int RadioGroup::SelectedIndex() const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (::SendMessageA(items_[i], BM_GETCHECK, 0, 0) == BST_CHECKED) return static_cast<int>(i);
  }
  return -1;
}

void RadioGroup::Select(int index) {
  int last = static_cast<int>(items_.size()) - 1;
  // With 3 items, 7 becomes 2; -1 matches no item and so clears them all.
  if (index > last) index = last;
  for (int i = 0; i <= last; ++i) {
    ::SendMessageA(items_[i], BM_SETCHECK, i == index ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  SelectionChanged();
}

void RadioGroup::SelectionChanged() {
  int selected = SelectedIndex();
  // With nothing selected the first item takes the tab stop, so Tab can still reach the group.
  if (selected < 0) selected = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    LONG_PTR style = ::GetWindowLongPtrA(items_[i], GWL_STYLE);
    style = static_cast<int>(i) == selected ? style | WS_TABSTOP : style & ~WS_TABSTOP;
    ::SetWindowLongPtrA(items_[i], GWL_STYLE, style);
  }
}

}  // namespace ui
