// The picture on both folder buttons: an open yellow folder on white, 16 x 16
// pixels in 256 colours. White is the transparent colour.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>

#include "os/unique_handles.h"

namespace ui {

inline constexpr int kGlyphSize = 16;
inline constexpr COLORREF kGlyphTransparent = RGB(255, 255, 255);

// One palette index per pixel, top row first.
using GlyphPixels = std::array<std::uint8_t, kGlyphSize * kGlyphSize>;
using GlyphPalette = std::array<RGBQUAD, 256>;

const GlyphPixels& FolderGlyphPixels();
const GlyphPalette& FolderGlyphPalette();

// A new 8-bit device-independent bitmap holding the folder. Throws
// fw::SystemError when the system refuses it.
os::UniqueBitmap CreateFolderGlyph();

}  // namespace ui
