#include "ui/FolderGlyph.h"

#include <cstring>
#include <string_view>

#include "os/win32_error.h"

namespace ui {

namespace {

// The picture itself, one character per pixel; the legend below gives each
// character its colour. The compiler turns it into palette indexes, and
// refuses a row of the wrong length or a character without a colour.
constexpr std::string_view kFolderRows[kGlyphSize] = {
    "................",  //
    "................",  //
    ".kkkk...........",  //
    "kLLLLk..........",  //
    "kLyyyykkkkkkk...",  //
    "kLyyyyyyyyyyk...",  //
    "kLyyykkkkkkkkkkk",  //
    "kLyykLLLLLLLLLLk",  //
    "kLyykYYYYYYYYYk.",  //
    "kLykLYYYYYYYYYk.",  //
    "kLykYYYYYYYYYok.",  //
    "kykLYYYYYYYYYk..",  //
    "kykYYYYYYYYYok..",  //
    "kkkkkkkkkkkkk...",  //
    "................",  //
    "................",  //
};

struct LegendEntry {
  char symbol;
  BYTE red, green, blue;
};

// Index 0 is the transparent white background.
constexpr LegendEntry kLegend[] = {
    {'.', 255, 255, 255},  // background, transparent
    {'k', 128, 96, 0},     // outline, dark brown
    {'Y', 255, 220, 64},   // front flap, yellow
    {'y', 224, 176, 32},   // inside of the back, darker yellow
    {'L', 255, 244, 176},  // lit edges, pale yellow
    {'o', 200, 140, 0},    // shaded corners, ochre
};

constexpr int IndexOf(char symbol) {
  for (int i = 0; i < static_cast<int>(std::size(kLegend)); ++i) {
    if (kLegend[i].symbol == symbol) return i;
  }
  return -1;
}

consteval GlyphPixels ConvertRows() {
  GlyphPixels pixels{};
  for (int y = 0; y < kGlyphSize; ++y) {
    if (kFolderRows[y].size() != kGlyphSize) throw "every row holds 16 pixels";
    for (int x = 0; x < kGlyphSize; ++x) {
      int index = IndexOf(kFolderRows[y][x]);
      if (index < 0) throw "every pixel character needs a colour in the legend";
      pixels[y * kGlyphSize + x] = static_cast<std::uint8_t>(index);
    }
  }
  return pixels;
}

constexpr GlyphPixels kPixels = ConvertRows();

// The unused entries of the 256-colour table stay black.
constexpr GlyphPalette MakePalette() {
  GlyphPalette palette{};
  for (int i = 0; i < static_cast<int>(std::size(kLegend)); ++i) {
    palette[i] = RGBQUAD{kLegend[i].blue, kLegend[i].green, kLegend[i].red, 0};
  }
  return palette;
}

constexpr GlyphPalette kPalette = MakePalette();

static_assert(kLegend[0].red == GetRValue(kGlyphTransparent) &&
                  kLegend[0].green == GetGValue(kGlyphTransparent) &&
                  kLegend[0].blue == GetBValue(kGlyphTransparent),
              "the background is the transparent colour");

struct GlyphBitmapInfo {
  BITMAPINFOHEADER header;
  RGBQUAD colors[256];
};

}  // namespace

const GlyphPixels& FolderGlyphPixels() {
  return kPixels;
}
const GlyphPalette& FolderGlyphPalette() {
  return kPalette;
}

os::UniqueBitmap CreateFolderGlyph() {
  GlyphBitmapInfo info{};
  info.header.biSize = sizeof info.header;
  info.header.biWidth = kGlyphSize;
  info.header.biHeight = -kGlyphSize;  // top row first, as written above
  info.header.biPlanes = 1;
  info.header.biBitCount = 8;
  info.header.biCompression = BI_RGB;
  info.header.biClrUsed = 256;
  std::memcpy(info.colors, kPalette.data(), sizeof info.colors);

  void* bits = nullptr;
  os::UniqueBitmap bitmap(::CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info),
                                             DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap) os::ThrowLastWin32Error();
  // Rows of an 8-bit bitmap are padded to 4 bytes; 16 pixels need none.
  std::memcpy(bits, kPixels.data(), kPixels.size());
  ::GdiFlush();
  return bitmap;
}

}  // namespace ui
