// Character-level helpers of the reader: the character classes of XML 1.0,
// and where a text breaks them. UTF-8 itself is framework/Utf8.h.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "xml/Document.h"

namespace xml::detail {

// NameStartChar and NameChar of XML 1.0 (fifth edition); Char is the
// public IsXmlChar (xml/Document.h).
bool IsNameStartChar(char32_t c);
bool IsNameChar(char32_t c);
inline bool IsXmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The first place where text is not well-formed UTF-8 or holds a character
// XML does not allow, with a sentence saying what is wrong there; for bytes
// that are not UTF-8 it ends in notUtf8Advice, in parentheses.
struct TextFault {
  std::size_t pos;
  std::string reason;
};
std::optional<TextFault> FindTextFault(std::string_view text, std::string_view notUtf8Advice);

// How many characters of a text an error message quotes.
inline constexpr std::size_t kTextStartLength = 40;

// The first count characters of text, for error messages; bytes that are
// not UTF-8, and characters XML does not allow (NUL would cut the message
// short), each show as U+FFFD.
std::string LeadingCharacters(std::string_view text, std::size_t count);

// The one rule of line ends: LF, CR LF and a lone CR each end a line, and
// XML hands every one to applications as one LF. The length of the line end
// that starts at text[pos]; 0 where none does.
inline std::size_t LineEndLength(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  if (text[pos] == '\n') return 1;
  if (text[pos] != '\r') return 0;
  return pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
}

// The line (from 1) holding text[pos].
int LineAt(std::string_view text, std::size_t pos);

}  // namespace xml::detail
