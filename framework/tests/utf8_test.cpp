#include "framework/Utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;

struct DecodeCase {
  std::string_view bytes;
  std::optional<char32_t> codePoint;  // nothing: not well-formed at the start
};

std::ostream& operator<<(std::ostream& out, const DecodeCase& c) {
  for (const char byte : c.bytes)
    out << "\\x" << std::hex << (static_cast<unsigned>(byte) & 0xFF) << std::dec;
  return out;
}

class DecodeUtf8Test : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeUtf8Test, ReadsWellFormedSequencesOnly) {
  const std::optional<fw::Utf8Char> decoded = fw::DecodeUtf8(GetParam().bytes, 0);
  ASSERT_EQ(decoded.has_value(), GetParam().codePoint.has_value());
  if (!decoded) return;
  EXPECT_EQ(decoded->codePoint, *GetParam().codePoint);
  EXPECT_EQ(decoded->length, GetParam().bytes.size());
}

// A stray byte reads as a code of its own and is written back as that byte;
// a character reads and writes as itself.
TEST_P(DecodeUtf8Test, OrByteKeepsEveryByte) {
  const std::string_view bytes = GetParam().bytes;
  std::size_t pos = 0;
  const char32_t first = fw::DecodeUtf8OrByte(bytes, pos);
  if (GetParam().codePoint) {
    EXPECT_EQ(first, *GetParam().codePoint);
    EXPECT_EQ(pos, bytes.size());
    // The last code points share their codes with the stray bytes.
    if (first >= fw::kStrayByteBase) return;
  } else {
    EXPECT_EQ(first, fw::kStrayByteBase + static_cast<unsigned char>(bytes[0]));
    EXPECT_EQ(pos, 1u);
  }
  std::string written;
  fw::AppendUtf8OrByte(written, first);
  while (pos < bytes.size()) fw::AppendUtf8OrByte(written, fw::DecodeUtf8OrByte(bytes, pos));
  EXPECT_EQ(written, bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, DecodeUtf8Test,
    testing::Values(DecodeCase{"A"sv, U'A'}, DecodeCase{"\0"sv, U'\0'}, DecodeCase{"\x7F"sv, 0x7F},
                    DecodeCase{"\xC2\x80"sv, 0x80}, DecodeCase{"\xC3\xA9"sv, U'é'},
                    DecodeCase{"\xDF\xBF"sv, 0x7FF}, DecodeCase{"\xE0\xA0\x80"sv, 0x800},
                    DecodeCase{"\xE2\x82\xAC"sv, U'€'}, DecodeCase{"\xED\x9F\xBF"sv, 0xD7FF},
                    DecodeCase{"\xEE\x80\x80"sv, 0xE000}, DecodeCase{"\xEF\xBF\xBF"sv, 0xFFFF},
                    DecodeCase{"\xF0\x90\x80\x80"sv, 0x10000},
                    DecodeCase{"\xF4\x8F\xBF\xBF"sv, 0x10FFFF},
                    // Continuation bytes cannot start a character.
                    DecodeCase{"\x80"sv, {}}, DecodeCase{"\xBF"sv, {}},
                    // Overlong forms of "/" and of the largest code of each shorter form.
                    DecodeCase{"\xC0\xAF"sv, {}}, DecodeCase{"\xC1\xBF"sv, {}},
                    DecodeCase{"\xE0\x9F\xBF"sv, {}}, DecodeCase{"\xF0\x8F\xBF\xBF"sv, {}},
                    // Surrogates, and values beyond U+10FFFF.
                    DecodeCase{"\xED\xA0\x80"sv, {}}, DecodeCase{"\xED\xBF\xBF"sv, {}},
                    DecodeCase{"\xF4\x90\x80\x80"sv, {}}, DecodeCase{"\xF5\x80\x80\x80"sv, {}},
                    DecodeCase{"\xF8\x88\x80\x80\x80"sv, {}}, DecodeCase{"\xFF"sv, {}},
                    // Cut short, or broken by a byte that is no continuation.
                    DecodeCase{"\xC3"sv, {}}, DecodeCase{"\xE2\x82"sv, {}},
                    DecodeCase{"\xF0\x90\x80"sv, {}}, DecodeCase{"\xC3("sv, {}},
                    DecodeCase{"\xE2\x28\xAC"sv, {}}));

TEST(AppendUtf8, WritesEachLengthAtItsBounds) {
  std::string out;
  for (const char32_t c :
       {U'\x7F', U'\x80', U'\x7FF', U'\x800', U'\xFFFF', U'\x10000', U'\x10FFFF'}) {
    fw::AppendUtf8(out, c);
  }
  EXPECT_EQ(out, "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF");
}

}  // namespace
