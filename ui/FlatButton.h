// A flat tool button showing a glyph and no caption. It never takes the
// focus and is no tab stop; its edge rises while the mouse is over it and
// sinks while it is held down. A click reaches the parent as WM_COMMAND with
// BN_CLICKED, like a push button's, and BM_CLICK clicks it.
#pragma once

#include <windows.h>

namespace ui {

inline constexpr wchar_t kFlatButtonClass[] = L"MorvelaFlatButton";

// `glyph` stays owned by the caller and must outlive the button; it is drawn
// centred at glyphSize x glyphSize pixels with white left transparent.
// Throws fw::SystemError.
HWND CreateFlatButton(HWND parent, int id, const RECT& bounds, HBITMAP glyph, int glyphSize);

}  // namespace ui
