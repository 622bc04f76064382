#include "xml/Encoding.h"

#include <optional>

#include "framework/Utf8.h"
#include "os/os.h"
#include "xml/Characters.h"
#include "xml/Document.h"

namespace xml::detail {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::size_t kTextStartLength = 40;

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// The name the operating-system seam knows a supported single-byte encoding
// by, or "" when the declared name is none of them.
std::string SingleByteCharset(std::string_view declared) {
  const std::string name = UpperAscii(declared);
  for (int part = 1; part <= 16; ++part) {
    if (part == 12) continue;  // ISO-8859-12 was never published
    const std::string number = std::to_string(part);
    if (name == "ISO-8859-" + number || name == "ISO_8859-" + number || name == "ISO8859-" + number)
      return "ISO-8859-" + number;
  }
  if (name == "KOI8-R") return "KOI8-R";
  if (name == "MACINTOSH" || name == "MAC" || name == "MACROMAN" || name == "X-MAC-ROMAN")
    return "MACINTOSH";
  for (const char* page : {"1250", "1251", "1252"}) {
    if (name == std::string("WINDOWS-") + page || name == std::string("CP") + page)
      return std::string("WINDOWS-") + page;
  }
  return "";
}

// UTF-16 and UTF-32 start with a byte-order mark or, since the text begins
// with an ASCII character, with a zero byte among the first two.
std::optional<bool> Utf16BigEndian(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE")) return false;
  if (bytes.starts_with("\xFE\xFF")) return true;
  if (bytes.size() >= 2 && bytes[0] == '\0') return true;
  if (bytes.size() >= 2 && bytes[1] == '\0') return false;
  return std::nullopt;
}

// Enough of UTF-16 to show the start of such a file in the error message.
std::string LeadingUtf16Characters(std::string_view bytes, bool bigEndian) {
  auto unit = [&](std::size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  std::string out;
  std::size_t i = (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) ? 2 : 0;
  for (std::size_t taken = 0; taken < kTextStartLength && i + 1 < bytes.size(); ++taken, i += 2) {
    char32_t c = unit(i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 &&
        unit(i + 2) <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    }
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
  return UpperAscii(name) == "UTF-8";
}

DecodedText DecodeDocumentBytes(std::string_view bytes) {
  if (std::optional<bool> bigEndian = Utf16BigEndian(bytes)) {
    throw ParseError("The file is in UTF-16 or UTF-32, which is not supported; save it as UTF-8", 1,
                     LeadingUtf16Characters(bytes, *bigEndian));
  }
  const bool hasBom = bytes.starts_with(kUtf8Bom);
  DecodedText result;
  result.unconverted = hasBom ? bytes.substr(kUtf8Bom.size()) : bytes;
  const std::optional<DeclaredEncoding> declared = FindDeclaredEncoding(result.unconverted);
  if (!declared || IsUtf8Name(declared->name)) return result;

  const std::string quoted = "\"" + std::string(declared->name) + "\"";
  auto fail = [&](const std::string& reason) {
    throw ParseError(reason, LineAt(result.unconverted, declared->pos),
                     LeadingCharacters(result.unconverted, kTextStartLength));
  };
  const std::string charset = SingleByteCharset(declared->name);
  if (charset.empty()) {
    fail("The encoding " + quoted +
         " is not supported (use UTF-8, ISO-8859-1 to -16, KOI8-R, macintosh or windows-1250 to "
         "-1252)");
  }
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
