// Any text: ParseInt agrees with a plain 64-bit reading of the same rules,
// ParseIntOr falls back exactly when it finds nothing, and every value
// printed by DecimalText is canonical and reads back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "framework/Conversions.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool AllOf(std::string_view digits, bool hex) {
  if (digits.empty()) return false;
  for (char c : digits) {
    const bool decimal = c >= '0' && c <= '9';
    const bool letter = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!decimal && !(hex && letter)) return false;
  }
  return true;
}

std::string_view WithoutLeadingZeros(std::string_view digits) {
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  return digits;
}

// The rules again, spelled out with room to spare in 64 bits.
std::optional<std::int32_t> Reference(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::size_t prefix = 0;
  if (!text.empty() && (text.front() == '$' || text.front() == 'x' || text.front() == 'X'))
    prefix = 1;
  else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    prefix = 2;
  const bool hex = prefix > 0;
  std::string_view digits = text.substr(prefix);
  if (!AllOf(digits, hex)) return std::nullopt;
  digits = WithoutLeadingZeros(digits);
  if (digits.size() > (hex ? 8u : 10u)) return std::nullopt;
  const std::uint64_t magnitude = std::stoull(std::string(digits), nullptr, hex ? 16 : 10);
  if (hex) {
    const auto pattern = static_cast<std::uint32_t>(magnitude);
    return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
  }
  if (magnitude > (negative ? 2147483648u : 2147483647u)) return std::nullopt;
  return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                            : static_cast<std::int64_t>(magnitude));
}

void CheckPrinted(std::int32_t value) {
  const std::string printed = fw::DecimalText(value);
  const std::string_view digits = std::string_view(printed).substr(value < 0 ? 1 : 0);
  Check(AllOf(digits, false) && WithoutLeadingZeros(digits) == digits);
  Check(fw::ParseInt(printed) == value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::int32_t> value = fw::ParseInt(text);
  Check(value == Reference(text));
  if (value) {
    CheckPrinted(*value);
    Check(fw::ParseIntOr(text, 7) == *value);
  } else {
    Check(fw::ParseIntOr(text, 7) == 7 && fw::ParseIntOr(text, -7) == -7);
  }
  // The first four bytes as a value: every 32-bit value prints and reads back.
  if (size >= sizeof(std::int32_t)) {
    std::int32_t raw = 0;
    std::memcpy(&raw, data, sizeof raw);
    CheckPrinted(raw);
  }
  return 0;
}
