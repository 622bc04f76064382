/*
 * Converts between UTF-16 and its 8-bit form, one character at a time in both directions.
 * Well-formed characters go through the shared UTF-8 functions; lone surrogate halves, which
 * DecodeUtf8 refuses, are written and read by hand here. Writing first joins a high half with a
 * low half right after it, so only unpaired halves take the three-byte form.
 */
#include "framework/Wtf8.h"

#include <cstddef>

#include "framework/Utf8.h"

namespace fw {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsHighHalf(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowHalf(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The bytes ED A0 80 to ED BF BF: one half of a pair, alone.
bool LoneHalfAt(std::string_view text, std::size_t pos, char16_t& half) {
  if (pos + 2 >= text.size() || static_cast<unsigned char>(text[pos]) != 0xED) return false;
  const auto second = static_cast<unsigned char>(text[pos + 1]);
  const auto third = static_cast<unsigned char>(text[pos + 2]);
  if (second < 0xA0 || second > 0xBF || (third & 0xC0) != 0x80) return false;
  // ED A0 80 gives 0xD000 | 0x800 | 0 = 0xD800, and ED BF BF gives 0xDFFF.
  half = static_cast<char16_t>(0xD000 | ((second & 0x3F) << 6) | (third & 0x3F));
  return true;
}

void AppendUtf16(std::u16string& out, char32_t code) {
  if (code < 0x10000) {
    out += static_cast<char16_t>(code);
    return;
  }
  code -= 0x10000;
  out += static_cast<char16_t>(0xD800 + (code >> 10));
  out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
}

}  // namespace

std::string Wtf8FromUtf16(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  AppendWtf8(out, utf16);
  return out;
}

void AppendWtf8(std::string& out, std::u16string_view utf16) {
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t code = utf16[i];
    if (IsHighHalf(code) && i + 1 < utf16.size() && IsLowHalf(utf16[i + 1])) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600; the ++i takes the low half, so
      // the loop does not read it again.
      code = 0x10000 + ((code - 0xD800) << 10) + (utf16[++i] - 0xDC00);
    }
    if (IsHighHalf(code) || IsLowHalf(code)) {
      out += static_cast<char>(0xED);
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      AppendUtf8(out, code);
    }
  }
}

std::u16string Utf16FromWtf8(std::string_view wtf8) {
  std::u16string out;
  out.reserve(wtf8.size());
  for (std::size_t pos = 0; pos < wtf8.size();) {
    char16_t half = 0;
    // Asked before DecodeUtf8, which refuses surrogates: the three bytes would otherwise become
    // three replacement characters.
    if (LoneHalfAt(wtf8, pos, half)) {
      out += half;
      pos += 3;
    } else if (const std::optional<Utf8Char> decoded = DecodeUtf8(wtf8, pos)) {
      AppendUtf16(out, decoded->codePoint);
      pos += decoded->length;
    } else {
      out += kReplacement;
      // Only one byte is skipped, so a valid character right after a bad byte is still read.
      ++pos;
    }
  }
  return out;
}

}  // namespace fw
