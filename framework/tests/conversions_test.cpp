/*
 * Runs tables of texts through fw::ParseInt and fw::ParseIntOr, and a table of values through
 * fw::DecimalText and back. The integer tables are split into decimal range, blanks and signs, and
 * hexadecimal patterns, with accepted texts next to near misses that must give nothing.
 */
#include "framework/Conversions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;

struct IntCase {
  std::string_view text;
  std::optional<std::int32_t> value;  // nothing: not a valid integer
};

// GoogleTest prints a parameter with this operator, so a failing case shows its text and expected
// value.
std::ostream& operator<<(std::ostream& out, const IntCase& c) {
  out << '"' << c.text << "\" -> ";
  if (c.value) return out << *c.value;
  return out << "invalid";
}

// Both TEST_P bodies below use this fixture, so each table instantiated for it runs through
// ParseInt and ParseIntOr alike.
class ParseIntTest : public testing::TestWithParam<IntCase> {};

TEST_P(ParseIntTest, ReadsTheValueOrRejects) {
  EXPECT_EQ(fw::ParseInt(GetParam().text), GetParam().value);
}

TEST_P(ParseIntTest, ParseIntOrFallsBackOnlyForInvalidTexts) {
  // Must differ from the valid values in the tables, or a wrong fallback would pass unnoticed.
  const std::int32_t fallback = 1234567;
  EXPECT_EQ(fw::ParseIntOr(GetParam().text, fallback), GetParam().value.value_or(fallback));
}

// 2147483648 passes the magnitude limit, which exists for the negative end, and is refused only
// for lacking a minus. With a final 9 the digit loop itself stops: 214748364 exceeds (2147483648 -
// 9) / 10 = 214748363. 4294967296 would wrap to 0 in 32 bits if that check were gone.
INSTANTIATE_TEST_SUITE_P(
    Decimal, ParseIntTest,
    testing::Values(IntCase{"0", 0}, IntCase{"5", 5}, IntCase{"046", 46},
                    IntCase{"000000000000000000007", 7}, IntCase{"2147483647", 2147483647},
                    IntCase{"2147483648", std::nullopt}, IntCase{"-2147483648", INT32_MIN},
                    IntCase{"-2147483649", std::nullopt}, IntCase{"4294967295", std::nullopt},
                    IntCase{"4294967296", std::nullopt},
                    IntCase{"99999999999999999999", std::nullopt}, IntCase{"12a", std::nullopt},
                    IntCase{"1e3", std::nullopt}, IntCase{"1.0", std::nullopt}));

// Blanks are skipped only before the sign, and one sign at most is taken, so "- 12" and "+-1" fail
// at the first character that is no digit. The sv suffix keeps the NUL of "7\0" in the view; a
// plain literal would end before it and read as 7.
INSTANTIATE_TEST_SUITE_P(BlanksAndSigns, ParseIntTest,
                         testing::Values(IntCase{" 7", 7}, IntCase{"     7", 7},
                                         IntCase{"7 ", std::nullopt}, IntCase{"\t7", std::nullopt},
                                         IntCase{"\n7", std::nullopt}, IntCase{"+7", 7},
                                         IntCase{"-2", -2}, IntCase{"-0", 0}, IntCase{"  -12", -12},
                                         IntCase{"- 12", std::nullopt},
                                         IntCase{"+-1", std::nullopt}, IntCase{"--1", std::nullopt},
                                         IntCase{"+", std::nullopt}, IntCase{"-", std::nullopt},
                                         IntCase{"", std::nullopt}, IntCase{"   ", std::nullopt},
                                         IntCase{"7\0"sv, std::nullopt},
                                         IntCase{"x", std::nullopt}));

// Leading zeros leave the value at 0, so sixteen digits can still fit. "$100000000" fails at its
// ninth digit, when the value is already 0x10000000, above 0x0FFFFFFF. Only one prefix is removed:
// "$0x1" stops at the x, and "00x1" has no prefix and is read as decimal.
INSTANTIATE_TEST_SUITE_P(
    Hexadecimal, ParseIntTest,
    testing::Values(
        IntCase{"$1F", 31}, IntCase{"$1f", 31}, IntCase{"x10", 16}, IntCase{"X10", 16},
        IntCase{"0x10", 16}, IntCase{"0XaB", 171}, IntCase{"$7FFFFFFF", 2147483647},
        IntCase{"$80000000", INT32_MIN}, IntCase{"$FFFFFFFF", -1}, IntCase{"$00000000FFFFFFFE", -2},
        IntCase{"$100000000", std::nullopt}, IntCase{"$123456789ABCDEF0123", std::nullopt},
        IntCase{"-$1", -1}, IntCase{"-0x10", -16}, IntCase{"+$10", 16}, IntCase{"-$FFFFFFFF", 1},
        IntCase{"-$80000000", INT32_MIN}, IntCase{"  $A", 10}, IntCase{"$", std::nullopt},
        IntCase{"0x", std::nullopt}, IntCase{"$ 1", std::nullopt}, IntCase{"$-1", std::nullopt},
        IntCase{"$1G", std::nullopt}, IntCase{"$1 ", std::nullopt}, IntCase{"0x0x1", std::nullopt},
        IntCase{"$0x1", std::nullopt}, IntCase{"00x1", std::nullopt}, IntCase{"h1", std::nullopt}));

struct DecimalTextCase {
  std::int32_t value;
  std::string_view text;
};

class DecimalTextTest : public testing::TestWithParam<DecimalTextCase> {};

TEST_P(DecimalTextTest, WritesPlainDecimalThatReadsBack) {
  EXPECT_EQ(fw::DecimalText(GetParam().value), GetParam().text);
  EXPECT_EQ(fw::ParseInt(GetParam().text), GetParam().value);
}

// INT32_MIN is the edge: its magnitude, 2147483648, has no positive 32-bit counterpart, yet it
// must print and read back.
INSTANTIATE_TEST_SUITE_P(Values, DecimalTextTest,
                         testing::Values(DecimalTextCase{0, "0"}, DecimalTextCase{46, "46"},
                                         DecimalTextCase{-2, "-2"},
                                         DecimalTextCase{INT32_MAX, "2147483647"},
                                         DecimalTextCase{INT32_MIN, "-2147483648"}));

}  // namespace
