// The controls of the settings dialog as the handlers see them: an edit with
// its text, a check box with its state, a radio group with its item index.
// Each wraps a window owned by the dialog, which destroys them with itself.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace ui {

// The dialog is laid out in pixels at 96 dots per inch; on a screen set to
// another density every position, size and the font grow with it.
class Scaler {
 public:
  explicit Scaler(int dpi) : dpi_(dpi) {}
  static Scaler ForSystem();
  int Dpi() const { return dpi_; }
  int operator()(int pixelsAt96) const { return ::MulDiv(pixelsAt96, dpi_, 96); }

 private:
  int dpi_;
};

// A window's text in UTF-8, through the wide calls, whatever the code page.
std::string TextOf(HWND window);
void SetTextOf(HWND window, const std::string& text);

class Edit {
 public:
  Edit() = default;
  explicit Edit(HWND handle) : handle_(handle) {}
  HWND Handle() const { return handle_; }
  std::string Text() const { return TextOf(handle_); }
  void SetText(const std::string& text) { SetTextOf(handle_, text); }

 private:
  HWND handle_ = nullptr;
};

class CheckBox {
 public:
  CheckBox() = default;
  explicit CheckBox(HWND handle) : handle_(handle) {}
  HWND Handle() const { return handle_; }
  bool Checked() const;
  void SetChecked(bool checked);

 private:
  HWND handle_ = nullptr;
};

// Radio buttons of which at most one is selected. Only the selected one is a
// tab stop, so Tab enters the group at the selection, as users expect.
class RadioGroup {
 public:
  RadioGroup() = default;
  explicit RadioGroup(std::vector<HWND> items) : items_(std::move(items)) {}
  const std::vector<HWND>& Items() const { return items_; }
  // -1 when no item is selected.
  int SelectedIndex() const;
  // Selects the item; -1 clears the selection, a value past the last item
  // selects the last one.
  void Select(int index);
  // Moves the tab stop to the selected item after the user changed it.
  void SelectionChanged();

 private:
  std::vector<HWND> items_;
};

}  // namespace ui
