#include "xml/Encoding.h"

#include <optional>

#include "framework/AsciiCase.h"
#include "framework/Utf8.h"
#include "os/os.h"
#include "xml/Characters.h"
#include "xml/Document.h"

namespace xml::detail {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";
constexpr std::string_view kUtf32LittleEndianMark("\xFF\xFE\0\0", 4);

// The name the operating-system seam knows a supported single-byte encoding
// by, or "" when the declared name is none of them.
std::string SingleByteCharset(std::string_view declared) {
  const auto is = [declared](const std::string& name) {
    return fw::EqualsIgnoringAsciiCase(declared, name);
  };
  for (int part = 1; part <= 16; ++part) {
    if (part == 12) continue;  // ISO-8859-12 was never published
    const std::string number = std::to_string(part);
    if (is("ISO-8859-" + number) || is("ISO_8859-" + number) || is("ISO8859-" + number))
      return "ISO-8859-" + number;
  }
  if (is("KOI8-R")) return "KOI8-R";
  if (is("MACINTOSH") || is("MAC") || is("MACROMAN") || is("X-MAC-ROMAN")) return "MACINTOSH";
  for (const char* page : {"1250", "1251", "1252"}) {
    if (is(std::string("WINDOWS-") + page) || is(std::string("CP") + page))
      return std::string("WINDOWS-") + page;
  }
  return "";
}

bool IsSurrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDFFF;
}

// The UTF-16 character at bytes[pos] (two bytes at least), pos moved past it.
// A surrogate without its other half comes back as itself, which is no
// character.
char32_t NextUtf16Char(std::string_view bytes, bool bigEndian, std::size_t& pos) {
  auto unit = [&](std::size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  const char32_t first = unit(pos);
  pos += 2;
  if (first < 0xD800 || first > 0xDBFF || pos + 1 >= bytes.size()) return first;
  const char32_t second = unit(pos);
  if (second < 0xDC00 || second > 0xDFFF) return first;
  pos += 2;
  return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
}

// Text in UTF-16 without its mark, as UTF-8.
std::string Utf16ToUtf8(std::string_view units, bool bigEndian) {
  std::string utf8;
  utf8.reserve(units.size());
  auto fail = [&](const std::string& reason) {
    throw ParseError("Invalid UTF-16: " + reason, LineAt(utf8, utf8.size()),
                     LeadingCharacters(utf8, kTextStartLength));
  };
  std::size_t pos = 0;
  while (pos + 1 < units.size()) {
    const char32_t c = NextUtf16Char(units, bigEndian, pos);
    if (IsSurrogate(c))
      fail("the surrogate " + fw::CodePointText(c) + " stands without its other half");
    fw::AppendUtf8(utf8, c);
  }
  if (pos < units.size()) fail("the file ends inside a character");
  return utf8;
}

// UTF-32, and UTF-16 without a mark (which XML does not allow), start with a
// zero byte among the first two, since the text begins with an ASCII
// character. The UTF-32 little-endian mark starts like the UTF-16 one, but a
// UTF-16 file cannot go on with U+0000.
std::optional<bool> UnreadableWideBigEndian(std::string_view bytes) {
  if (bytes.starts_with(kUtf32LittleEndianMark)) return false;
  if (bytes.starts_with(kUtf16LittleEndianMark) || bytes.starts_with(kUtf16BigEndianMark))
    return std::nullopt;
  if (bytes.size() >= 2 && bytes[0] == '\0') return true;
  if (bytes.size() >= 2 && bytes[1] == '\0') return false;
  return std::nullopt;
}

// Enough of such a file, read as UTF-16, to show its start in the error message.
std::string LeadingUtf16Characters(std::string_view bytes, bool bigEndian) {
  std::string out;
  std::size_t pos = bytes.starts_with(kUtf32LittleEndianMark) ? 2 : 0;
  for (std::size_t taken = 0; taken < kTextStartLength && pos + 1 < bytes.size(); ++taken) {
    const char32_t c = NextUtf16Char(bytes, bigEndian, pos);
    fw::AppendUtf8(out, IsXmlChar(c) ? c : 0xFFFD);
  }
  return out;
}

struct DeclaredEncoding {
  std::string_view name;
  std::size_t pos;
};

// A light look at the XML declaration, before the characters can be decoded:
// finds the encoding pseudo-attribute's value. Anything malformed, an invalid
// encoding name included, is left for the reader to report with its proper
// reason.
std::optional<DeclaredEncoding> FindDeclaredEncoding(std::string_view text) {
  if (!text.starts_with("<?xml") || text.size() < 6 || !IsXmlSpace(text[5])) return std::nullopt;
  std::size_t pos = 5;
  auto skipSpace = [&] {
    while (pos < text.size() && IsXmlSpace(text[pos])) ++pos;
  };
  for (;;) {
    skipSpace();
    const std::size_t nameStart = pos;
    while (pos < text.size() && ((text[pos] >= 'a' && text[pos] <= 'z'))) ++pos;
    const std::string_view name = text.substr(nameStart, pos - nameStart);
    skipSpace();
    if (name.empty() || pos >= text.size() || text[pos] != '=') return std::nullopt;
    ++pos;
    skipSpace();
    if (pos >= text.size() || (text[pos] != '"' && text[pos] != '\'')) return std::nullopt;
    const std::size_t end = text.find(text[pos], pos + 1);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view value = text.substr(pos + 1, end - pos - 1);
    if (name == "encoding" && !IsEncodingName(value)) return std::nullopt;
    if (name == "encoding") return DeclaredEncoding{value, pos + 1};
    pos = end + 1;
  }
}

}  // namespace

bool IsEncodingName(std::string_view name) {
  auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (name.empty() || !isLetter(name[0])) return false;
  for (char c : name) {
    if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '.' && c != '_' && c != '-') return false;
  }
  return true;
}

bool IsUtf8Name(std::string_view name) {
  return fw::EqualsIgnoringAsciiCase(name, "UTF-8");
}

DecodedText DecodeDocumentBytes(std::string_view bytes) {
  if (std::optional<bool> bigEndian = UnreadableWideBigEndian(bytes)) {
    throw ParseError(
        "The file is in UTF-32, or in UTF-16 without a byte-order mark, which is not supported; "
        "save it as UTF-8",
        1, LeadingUtf16Characters(bytes, *bigEndian));
  }
  DecodedText result;
  // The mark decides: with its zero bytes, such a file cannot be read as any
  // encoding its declaration might name.
  if (bytes.starts_with(kUtf16LittleEndianMark) || bytes.starts_with(kUtf16BigEndianMark)) {
    result.converted = Utf16ToUtf8(bytes.substr(2), bytes.starts_with(kUtf16BigEndianMark));
    result.wasConverted = true;
    return result;
  }
  const bool hasBom = bytes.starts_with(kUtf8Bom);
  result.unconverted = hasBom ? bytes.substr(kUtf8Bom.size()) : bytes;
  const std::optional<DeclaredEncoding> declared = FindDeclaredEncoding(result.unconverted);
  if (!declared || IsUtf8Name(declared->name)) return result;

  // Appended, not "\"" + name: gcc 12 at -O3 sees a false overlap in the
  // inserting form and stops the build under -Werror.
  const std::string quoted = std::string("\"").append(declared->name).append("\"");
  const std::string charset = SingleByteCharset(declared->name);
  // Any other name is read as UTF-8: hand-made files name encodings loosely
  // ("utf8", "US-ASCII", "UTF-16" on a UTF-8 file), and refusing them would
  // fail every run of such a file. Bytes that are not UTF-8 still fail.
  if (charset.empty()) {
    result.notUtf8Advice = "the encoding " + quoted +
                           " is unknown here, so the file is read as UTF-8; save it as UTF-8";
    return result;
  }
  auto fail = [&](const std::string& reason) {
    throw ParseError(reason, LineAt(result.unconverted, declared->pos),
                     LeadingCharacters(result.unconverted, kTextStartLength));
  };
  if (hasBom)
    fail("The file starts with a UTF-8 byte-order mark but declares the encoding " + quoted);
  if (!os::DecodeSingleByte(charset, result.unconverted, result.converted))
    fail("This system cannot decode the file as " + quoted +
         ": it lacks the encoding, or the file holds a byte the encoding leaves undefined");
  result.converted.shrink_to_fit();  // a decoder may reserve for the longest outcome
  result.wasConverted = true;
  return result;
}

}  // namespace xml::detail
