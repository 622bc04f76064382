/*
 * Decodes and encodes UTF-8, sorts code points into the classes XML defines, and supplies what an
 * error report needs. FindTextFault runs the decoder and IsXmlChar over a whole text and returns
 * the first fault with its byte position. LineAt turns such a position into a line number, and
 * LeadingCharacters makes an excerpt that is valid UTF-8 even when the text is not.
 */
#include "xml/Utf8.h"

#include <cstdio>

namespace xml::detail {

namespace {

bool InRange(char32_t c, char32_t low, char32_t high) {
  return c >= low && c <= high;
}

// Pads with zeros to at least the given number of digits; longer values are not cut.
std::string Hex(unsigned value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
  return buffer;
}

}  // namespace

// Needs pos inside the text. Returns nothing for a malformed, cut off or overlong sequence. For E2
// 82 AC the code point grows from 0x2 to 0x82 to 0x20AC.
std::optional<Decoded> DecodeUtf8(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) return Decoded{lead, 1};
  std::size_t length;
  char32_t codePoint;
  // The lowest code point that needs this length. It catches overlong forms: C0 AF would give
  // 0x2F, which is below 0x80.
  char32_t smallest;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, codePoint = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, codePoint = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, codePoint = lead & 0x07, smallest = 0x10000;
  } else {
    // A continuation byte, or a byte from 0xF8 up, cannot start a sequence.
    return std::nullopt;
  }
  if (text.size() - pos < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  if (codePoint < smallest || codePoint > 0x10FFFF || InRange(codePoint, 0xD800, 0xDFFF))
    return std::nullopt;
  return Decoded{codePoint, length};
}

// Does not check c: the caller must pass a valid code point, as a surrogate would be encoded like
// any other value.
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

bool IsXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || InRange(c, 0x20, 0xD7FF) ||
         InRange(c, 0xE000, 0xFFFD) || InRange(c, 0x10000, 0x10FFFF);
}

// The colon counts as a name character, so a prefixed name is read as one name. The gaps at 0xD7
// and 0xF7 leave out the multiplication and division signs.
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

std::optional<TextFault> FindTextFault(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    // Shortcut for common ASCII, which needs no decoding. Other control characters go on to the
    // check by IsXmlChar below.
    if ((byte >= 0x20 && byte < 0x80) || byte == '\t' || byte == '\n' || byte == '\r') {
      ++pos;
      continue;
    }
    const std::optional<Decoded> decoded = DecodeUtf8(text, pos);
    if (!decoded) {
      return TextFault{pos,
                       "Invalid UTF-8 byte 0x" + Hex(byte, 2) +
                           " (a file in another encoding must name it in the XML declaration)"};
    }
    if (!IsXmlChar(decoded->codePoint)) {
      return TextFault{pos, "The character U+" + Hex(decoded->codePoint, 4) +
                                " is not allowed in an XML document"};
    }
    pos += decoded->length;
  }
  return std::nullopt;
}

// Counts characters, not bytes. A character XML does not allow becomes one U+FFFD, and so does
// each byte that cannot be decoded.
std::string LeadingCharacters(std::string_view text, std::size_t count) {
  std::string out;
  std::size_t pos = 0;
  for (std::size_t taken = 0; taken < count && pos < text.size(); ++taken) {
    const std::optional<Decoded> decoded = DecodeUtf8(text, pos);
    if (decoded && IsXmlChar(decoded->codePoint)) {
      out.append(text.substr(pos, decoded->length));
      pos += decoded->length;
    } else {
      AppendUtf8(out, 0xFFFD);
      pos += decoded ? decoded->length : 1;
    }
  }
  return out;
}

// Lines start at 1. A CR directly before an LF is not counted, so CR LF is one line end, and a
// lone CR is one too.
int LineAt(std::string_view text, std::size_t pos) {
  int line = 1;
  for (std::size_t i = 0; i < pos && i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
      ++line;
  }
  return line;
}

}  // namespace xml::detail
