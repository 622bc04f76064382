// The controls of the settings dialog: where each one sits, what it shows and
// its place in the tab order, which is the order of creation. Each control
// carries its identifier (ui/ControlIds.h), by which it is found.
#pragma once

#include <windows.h>

#include "ui/ControlIds.h"
#include "ui/Controls.h"

namespace ui {

// The client area at 96 dpi.
inline constexpr int kClientWidth = 700;
inline constexpr int kClientHeight = 274;

// The controls the handlers read and write, beyond finding them by id.
struct SettingsControls {
  Edit sourceFolderEdit;
  Edit sourceMaskEdit;
  Edit targetFolderEdit;
  RadioGroup overwriteGroup;
};

struct LayoutResources {
  HFONT font;
  HFONT boldFont;
  HBITMAP glyph;
};

// Creates every control inside `dialog`. Throws fw::SystemError.
SettingsControls CreateSettingsControls(HWND dialog, const Scaler& scale,
                                        const LayoutResources& resources);

// Draws a rule: an etched line two pixels high. False for other items.
bool DrawRule(const DRAWITEMSTRUCT& item);

}  // namespace ui
