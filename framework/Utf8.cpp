/*
 * Converts between UTF-8 bytes and code points in both directions. DecodeUtf8 does the strict
 * reading and gives nothing for malformed bytes; DecodeUtf8OrByte builds on it and turns such a
 * byte into a code from kStrayByteBase up, which AppendUtf8OrByte later writes back as the one
 * byte.
 */
#include "framework/Utf8.h"

#include <cstdio>

namespace fw {

std::string CodePointText(char32_t codePoint) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
  return text;
}

std::optional<Utf8Char> DecodeUtf8(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) return Utf8Char{lead, 1};
  std::size_t length;
  char32_t codePoint;
  // Lowest code point that needs this length; a smaller result is an overlong form. C0 AF decodes
  // to 0x2F, below 0x80, and is refused.
  char32_t smallest;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, codePoint = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, codePoint = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, codePoint = lead & 0x07, smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  // With pos inside text the subtraction cannot wrap, and passing this check keeps text[pos + i]
  // in range below.
  if (text.size() - pos < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits: C3 A9 starts at 3 and gives (3 << 6) | 0x29 = 0xE9.
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  if (codePoint < smallest || codePoint > 0x10FFFF || surrogate) return std::nullopt;
  return Utf8Char{codePoint, length};
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

char32_t DecodeUtf8OrByte(std::string_view text, std::size_t& pos) {
  if (const std::optional<Utf8Char> decoded = DecodeUtf8(text, pos)) {
    pos += decoded->length;
    return decoded->codePoint;
  }
  // Advances one byte only, so the bytes after a bad lead are decoded afresh on the next call.
  return kStrayByteBase + static_cast<unsigned char>(text[pos++]);
}

void AppendUtf8OrByte(std::string& out, char32_t code) {
  if (code >= kStrayByteBase) {
    out += static_cast<char>(code - kStrayByteBase);
  } else {
    AppendUtf8(out, code);
  }
}

}  // namespace fw
