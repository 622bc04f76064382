/*
 * Decides whether a typed text can be saved and words the reason if not. The UTF-16 text is first
 * tested for blanks, then decoded to code points, which three passes check in turn for control
 * characters, lone surrogates and other characters XML refuses.
 */
#include "settings/TextFault.h"

#include "framework/Utf8.h"
#include "xml/Document.h"

namespace settings {

namespace {

bool IsBlank(std::u16string_view text) {
  return text.find_first_not_of(u" \t") == std::u16string_view::npos;
}

bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The code points of the text; a half of a pair without its other half
// stays as it is, a surrogate code point.
std::u32string CodePoints(std::u16string_view text) {
  std::u32string points;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char16_t unit = text[at];
    if (IsHighSurrogate(unit) && at + 1 < text.size() && IsLowSurrogate(text[at + 1])) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      points += static_cast<char32_t>(0x10000 + ((unit - 0xD800) << 10) + (text[at + 1] - 0xDC00));
      ++at;
    } else {
      points += unit;
    }
  }
  return points;
}

bool IsSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

}  // namespace

std::optional<std::string> UnsavableTextFault(std::u16string_view text) {
  if (IsBlank(text)) return " is empty";
  const std::u32string points = CodePoints(text);
  // Separate passes rank the faults: a control character anywhere is reported ahead of a lone
  // surrogate that stands before it. A text of tabs alone has already been reported as empty.
  for (const char32_t c : points) {
    if (IsControl(c)) return " holds a control character, which cannot be saved";
  }
  for (const char32_t c : points) {
    if (IsSurrogate(c)) {
      return " holds half of a character (a lone surrogate), which cannot be saved";
    }
  }
  for (const char32_t c : points) {
    if (!xml::IsXmlChar(c)) {
      return " holds the character " + fw::CodePointText(c) + ", which cannot be saved";
    }
  }
  return std::nullopt;
}

}  // namespace settings
