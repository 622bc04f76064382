#include "framework/ShownName.h"

#include <cstdio>
#include <optional>

#include "framework/Utf8.h"

namespace fw {
namespace {

void AppendHex(std::string& out, const char* prefix, unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%s%0*x", prefix, digits, value);
  out += text;
}

// The 8-bit form of one half of a UTF-16 pair at text[pos]: ED, then A0 to
// BF, then a continuation byte. Strict UTF-8 refuses it.
std::optional<char32_t> LoneHalf(std::string_view text, std::size_t pos) {
  if (pos + 3 > text.size()) return std::nullopt;
  const auto b0 = static_cast<unsigned char>(text[pos]);
  const auto b1 = static_cast<unsigned char>(text[pos + 1]);
  const auto b2 = static_cast<unsigned char>(text[pos + 2]);
  if (b0 != 0xED || b1 < 0xA0 || b1 > 0xBF || (b2 & 0xC0) != 0x80) return std::nullopt;
  return 0xD000 | ((b1 & 0x3FU) << 6) | (b2 & 0x3FU);
}

bool IsControl(char32_t code) {
  return code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F);
}

void AppendControl(std::string& out, char32_t code) {
  switch (code) {
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default:
      if (code < 0x80) {
        AppendHex(out, "\\x", static_cast<unsigned>(code), 2);
      } else {
        AppendHex(out, "\\u", static_cast<unsigned>(code), 4);
      }
  }
}

}  // namespace

std::string ShownName(std::string_view name, Backslash backslash) {
  std::string shown;
  shown.reserve(name.size());
  for (std::size_t pos = 0; pos < name.size();) {
    if (const std::optional<Utf8Char> decoded = DecodeUtf8(name, pos)) {
      const char32_t code = decoded->codePoint;
      if (IsControl(code)) {
        AppendControl(shown, code);
      } else if (code == '\\' && backslash == Backslash::kDoubled) {
        shown += "\\\\";
      } else {
        shown.append(name.substr(pos, decoded->length));
      }
      pos += decoded->length;
    } else if (const std::optional<char32_t> half = LoneHalf(name, pos)) {
      AppendHex(shown, "\\u", static_cast<unsigned>(*half), 4);
      pos += 3;
    } else {
      AppendHex(shown, "\\x", static_cast<unsigned char>(name[pos]), 2);
      ++pos;
    }
  }
  return shown;
}

}  // namespace fw
