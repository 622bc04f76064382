// The folder glyph as the system sees it: a 16 x 16 picture in 256 colours,
// top row first, an open yellow folder on the transparent white.
#include "ui/FolderGlyph.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/Controls.h"

namespace {

struct BitmapInfo256 {
  BITMAPINFOHEADER header;
  RGBQUAD colors[256];
};

class FolderGlyphTest : public testing::Test {
 protected:
  FolderGlyphTest() : glyph_(ui::CreateFolderGlyph()) {}

  // The pixels read back from the bitmap, top row first, as 24-bit colours.
  std::vector<COLORREF> Pixels() const {
    BitmapInfo256 info{};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = ui::kGlyphSize;
    info.header.biHeight = -ui::kGlyphSize;
    info.header.biPlanes = 1;
    info.header.biBitCount = 32;
    info.header.biCompression = BI_RGB;
    std::vector<RGBQUAD> bits(ui::kGlyphSize * ui::kGlyphSize);
    const os::UniqueWindowDc screen = os::WindowDcOf(nullptr);
    int rows = ::GetDIBits(screen.Get().dc, glyph_.Get(), 0, ui::kGlyphSize, bits.data(),
                           reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    EXPECT_EQ(rows, ui::kGlyphSize);
    std::vector<COLORREF> pixels;
    for (const RGBQUAD& bit : bits) pixels.push_back(RGB(bit.rgbRed, bit.rgbGreen, bit.rgbBlue));
    return pixels;
  }

  os::UniqueBitmap glyph_;
};

TEST_F(FolderGlyphTest, Is16By16In256Colours) {
  ASSERT_TRUE(glyph_.IsValid());
  DIBSECTION section{};
  ASSERT_EQ(::GetObjectA(glyph_.Get(), sizeof section, &section), sizeof section);
  EXPECT_EQ(section.dsBm.bmWidth, 16);
  EXPECT_EQ(section.dsBm.bmHeight, 16);
  EXPECT_EQ(section.dsBm.bmBitsPixel, 8);
  EXPECT_EQ(section.dsBmih.biClrUsed, 256u);
}

TEST_F(FolderGlyphTest, FolderIsYellowOnTransparentWhite) {
  std::vector<COLORREF> pixels = Pixels();
  ASSERT_EQ(pixels.size(), 256u);
  auto at = [&](int x, int y) { return pixels[y * ui::kGlyphSize + x]; };
  // The corners and the top rows are background; so is the right end of the
  // bottom rows, where the open flap leans back.
  for (auto [x, y] : {std::pair{0, 0}, {15, 0}, {0, 15}, {15, 15}, {8, 1}, {15, 13}}) {
    EXPECT_EQ(at(x, y), ui::kGlyphTransparent) << x << "," << y;
  }
  int yellow = 0, white = 0;
  for (COLORREF pixel : pixels) {
    if (pixel == ui::kGlyphTransparent) ++white;
    // Yellow: strong red and green, little blue.
    if (GetRValue(pixel) > 200 && GetGValue(pixel) > 150 && GetBValue(pixel) < 100) ++yellow;
  }
  EXPECT_GT(yellow, 60) << "the folder is yellow";
  EXPECT_GT(white, 40) << "the folder stands on white";
  // The folder's body is drawn, not the background, in the middle.
  EXPECT_NE(at(8, 9), ui::kGlyphTransparent);
}

}  // namespace
