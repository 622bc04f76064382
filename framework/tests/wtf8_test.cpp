#include "framework/Wtf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

struct Wtf8Case {
  std::u16string utf16;
  std::string wtf8;
};

class Wtf8Test : public testing::TestWithParam<Wtf8Case> {};

// Every name Windows can hold has one 8-bit form and comes back from it
// exactly: two names the system tells apart never meet in the program.
TEST_P(Wtf8Test, KeepsEveryUtf16TextExactly) {
  EXPECT_EQ(fw::Wtf8FromUtf16(GetParam().utf16), GetParam().wtf8);
  EXPECT_EQ(fw::Utf16FromWtf8(GetParam().wtf8), GetParam().utf16);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Wtf8Test,
    testing::Values(Wtf8Case{u"a.txt", "a.txt"}, Wtf8Case{u"", ""},
                    Wtf8Case{u"\u00e9\u4e2d", "\xc3\xa9\xe4\xb8\xad"},
                    Wtf8Case{u"\U0001F600.bin", "\xf0\x9f\x98\x80.bin"},
                    // The replacement character itself, beside the lone halves
                    // a conversion that replaces them would fold into it.
                    Wtf8Case{u"\uFFFD.bin", "\xef\xbf\xbd.bin"},
                    Wtf8Case{std::u16string{0xD800} + u".bin", "\xed\xa0\x80.bin"},
                    Wtf8Case{std::u16string{0xDBFF} + u".bin", "\xed\xaf\xbf.bin"},
                    Wtf8Case{std::u16string{0xDC00} + u".bin", "\xed\xb0\x80.bin"},
                    Wtf8Case{u"a" + std::u16string{0xD83D}, "a\xed\xa0\xbd"},
                    // Halves in the wrong order are two lone halves, not a pair.
                    Wtf8Case{std::u16string{0xDE00, 0xD83D}, "\xed\xb8\x80\xed\xa0\xbd"}));

struct ByteCase {
  std::string bytes;
  std::u16string utf16;
};

class NoWtf8Test : public testing::TestWithParam<ByteCase> {};

// Bytes no UTF-16 text gives (a stray byte, a sequence cut short or written
// too long) reach the system as its own conversion makes them.
TEST_P(NoWtf8Test, BecomesTheReplacementCharacter) {
  EXPECT_EQ(fw::Utf16FromWtf8(GetParam().bytes), GetParam().utf16);
}

INSTANTIATE_TEST_SUITE_P(Bytes, NoWtf8Test,
                         testing::Values(ByteCase{"\xff.bin", u"\uFFFD.bin"},
                                         ByteCase{"\xed\xa0", u"\uFFFD\uFFFD"},
                                         ByteCase{"\xc0\xaf", u"\uFFFD\uFFFD"},
                                         ByteCase{"a\x80", u"a\uFFFD"}));

}  // namespace
