// Text to integer and back, with the rules the configuration file and the
// position list rely on.
//
// A valid integer text: leading spaces (not tabs), one optional "+" or "-",
// then either decimal digits or a hexadecimal number introduced by "$", "x",
// "X", "0x" or "0X"; nothing may follow, not even a space.
// - Decimal values must lie in the signed 32-bit range.
// - Hexadecimal values are 32-bit patterns read as signed: "$FFFFFFFF" is -1,
//   "$80000000" is -2147483648. Leading zeros are free, but a value that needs
//   more than 32 bits is invalid rather than cut down to its low bits, so that
//   "$100000001" never passes for 1.
// - A sign before a hexadecimal number negates the pattern in 32-bit
//   arithmetic: "-$1" is -1, "-$FFFFFFFF" is 1, "-$80000000" is -2147483648.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

// The value of text, or nothing when it is not a valid integer.
std::optional<std::int32_t> ParseInt(std::string_view text);

// The value of text, or fallback when it is not a valid integer.
std::int32_t ParseIntOr(std::string_view text, std::int32_t fallback);

// Plain decimal text: "-" for negatives, no leading zeros, no "+".
std::string DecimalText(std::int32_t value);

}  // namespace fw
