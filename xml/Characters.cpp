/*
 * Decides which code points XML allows in text and in names, and walks UTF-8 text by those rules.
 * FindTextFault stops at the first fault and gives its byte offset, the kind of position LineAt
 * turns into a line number. LeadingCharacters replaces what is not allowed instead of stopping.
 */
#include "xml/Characters.h"

#include <cstdio>

#include "framework/Utf8.h"

namespace xml::detail {

namespace {

bool InRange(char32_t c, char32_t low, char32_t high) {
  return c >= low && c <= high;
}

// Pads with zeros to at least `digits`, so 0xA with 2 digits gives "0A"; a longer value is not
// cut.
std::string Hex(unsigned value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
  return buffer;
}

}  // namespace

}  // namespace xml::detail

// The gaps leave out the other control characters, the surrogates 0xD800 to 0xDFFF, and 0xFFFE and
// 0xFFFF.
bool xml::IsXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || detail::InRange(c, 0x20, 0xD7FF) ||
         detail::InRange(c, 0xE000, 0xFFFD) || detail::InRange(c, 0x10000, 0x10FFFF);
}

namespace xml::detail {

// The ranges are split to leave out single characters, such as the signs for multiplication (0xD7)
// and division (0xF7).
bool IsNameStartChar(char32_t c) {
  return InRange(c, 'a', 'z') || InRange(c, 'A', 'Z') || c == '_' || c == ':' ||
         InRange(c, 0xC0, 0xD6) || InRange(c, 0xD8, 0xF6) || InRange(c, 0xF8, 0x2FF) ||
         InRange(c, 0x370, 0x37D) || InRange(c, 0x37F, 0x1FFF) || InRange(c, 0x200C, 0x200D) ||
         InRange(c, 0x2070, 0x218F) || InRange(c, 0x2C00, 0x2FEF) || InRange(c, 0x3001, 0xD7FF) ||
         InRange(c, 0xF900, 0xFDCF) || InRange(c, 0xFDF0, 0xFFFD) || InRange(c, 0x10000, 0xEFFFF);
}

bool IsNameChar(char32_t c) {
  return IsNameStartChar(c) || InRange(c, '0', '9') || c == '-' || c == '.' || c == 0xB7 ||
         InRange(c, 0x300, 0x36F) || InRange(c, 0x203F, 0x2040);
}

std::optional<TextFault> FindTextFault(std::string_view text, std::string_view notUtf8Advice) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    // Plain ASCII passes without decoding; other control characters fall through, decode well and
    // are then refused by IsXmlChar.
    if ((byte >= 0x20 && byte < 0x80) || byte == '\t' || byte == '\n' || byte == '\r') {
      ++pos;
      continue;
    }
    const std::optional<fw::Utf8Char> decoded = fw::DecodeUtf8(text, pos);
    if (!decoded) {
      return TextFault{
          pos, "Invalid UTF-8 byte 0x" + Hex(byte, 2) + " (" + std::string(notUtf8Advice) + ")"};
    }
    if (!IsXmlChar(decoded->codePoint)) {
      return TextFault{pos, "The character " + fw::CodePointText(decoded->codePoint) +
                                " is not allowed in an XML document"};
    }
    pos += decoded->length;
  }
  return std::nullopt;
}

std::string LeadingCharacters(std::string_view text, std::size_t count) {
  std::string out;
  std::size_t pos = 0;
  for (std::size_t taken = 0; taken < count && pos < text.size(); ++taken) {
    const std::optional<fw::Utf8Char> decoded = fw::DecodeUtf8(text, pos);
    if (decoded && IsXmlChar(decoded->codePoint)) {
      out.append(text.substr(pos, decoded->length));
      pos += decoded->length;
    } else {
      fw::AppendUtf8(out, 0xFFFD);
      // A byte that cannot be decoded is skipped alone, so the loop always moves on, and each
      // replacement counts towards `count`.
      pos += decoded ? decoded->length : 1;
    }
  }
  return out;
}

int LineAt(std::string_view text, std::size_t pos) {
  int line = 1;
  for (std::size_t i = 0; i < pos && i < text.size(); ++i) {
    const std::size_t end = LineEndLength(text, i);
    // The LF of a CR LF is still on the line the CR ends.
    if (end == 0 || i + end > pos) continue;
    ++line;
    i += end - 1;
  }
  return line;
}

}  // namespace xml::detail
