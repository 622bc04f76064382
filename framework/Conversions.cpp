#include "framework/Conversions.h"

#include <cstddef>

namespace fw {
namespace {

bool IsDecimalDigit(char c) {
  return c >= '0' && c <= '9';
}

int HexDigitValue(char c) {
  if (IsDecimalDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Length of the prefix that introduces a hexadecimal number, 0 if none.
std::size_t HexPrefixLength(std::string_view text) {
  if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) return 1;
  if (text.starts_with("0x") || text.starts_with("0X")) return 2;
  return 0;
}

// The magnitude as an unsigned 32-bit pattern; nothing when a character is
// not a hex digit or the value needs more than 32 bits.
std::optional<std::uint32_t> ParseHex(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    int digit = HexDigitValue(c);
    if (digit < 0 || value > 0x0FFFFFFFu) return std::nullopt;
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  }
  return value;
}

// The magnitude of a decimal number while it stays within the largest
// magnitude a signed 32-bit value can take (2147483648, for the negative end).
std::optional<std::uint32_t> ParseDecimalMagnitude(std::string_view digits) {
  constexpr std::uint32_t kLimit = 2147483648u;
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    if (!IsDecimalDigit(c)) return std::nullopt;
    std::uint32_t digit = static_cast<std::uint32_t>(c - '0');
    if (value > (kLimit - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::int32_t AsSigned(std::uint32_t pattern) {
  return static_cast<std::int32_t>(pattern);
}

}  // namespace

std::optional<std::int32_t> ParseInt(std::string_view text) {
  std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  text.remove_prefix(start);

  bool negative = false;
  if (text.starts_with('+') || text.starts_with('-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }

  if (std::size_t prefix = HexPrefixLength(text)) {
    std::optional<std::uint32_t> pattern = ParseHex(text.substr(prefix));
    if (!pattern) return std::nullopt;
    // Unsigned negation: two's complement without signed overflow.
    return AsSigned(negative ? 0u - *pattern : *pattern);
  }

  std::optional<std::uint32_t> magnitude = ParseDecimalMagnitude(text);
  if (!magnitude) return std::nullopt;
  if (negative) return AsSigned(0u - *magnitude);
  if (*magnitude > 2147483647u) return std::nullopt;
  return AsSigned(*magnitude);
}

std::int32_t ParseIntOr(std::string_view text, std::int32_t fallback) {
  return ParseInt(text).value_or(fallback);
}

std::string DecimalText(std::int32_t value) {
  return std::to_string(value);
}

}  // namespace fw
