#include "os/wildcard_fast.h"

#include "framework/AsciiCase.h"

namespace os {
namespace {

bool IsPlainAscii(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 || c == '*' || c == '?') return false;
  }
  return true;
}

std::string AsciiLowered(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(fw::AsciiLower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

QuickMask::QuickMask(std::string_view mask) : general_(mask), shape_(ShapeOf(mask, literal_)) {}

// Only shapes whose meaning under the rewriting into DOS wildcards
// (wildcard.h) is plain: a final dot would become DOS_DOT, and a dot before
// "*" too; "*" followed by a dot is DOS_STAR, which a suffix starting with a
// dot holds to its plain meaning, since the name's last dot lies in that
// suffix.
QuickMask::Shape QuickMask::ShapeOf(std::string_view mask, std::string& literal) {
  if (mask == "*" || mask == "*.*") return Shape::kEverything;
  if (mask.empty() || mask.back() == '.') return Shape::kGeneral;
  if (mask.size() >= 2 && mask.front() == '*' && mask[1] == '.' && IsPlainAscii(mask.substr(1))) {
    literal = AsciiLowered(mask.substr(1));
    return Shape::kSuffix;
  }
  if (mask.size() >= 2 && mask.back() == '*') {
    const std::string_view prefix = mask.substr(0, mask.size() - 1);
    if (prefix.back() == '.' || !IsPlainAscii(prefix)) return Shape::kGeneral;
    literal = AsciiLowered(prefix);
    return Shape::kPrefix;
  }
  if (!IsPlainAscii(mask)) return Shape::kGeneral;
  literal = AsciiLowered(mask);
  return Shape::kWhole;
}

}  // namespace os
