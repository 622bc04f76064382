// Texts through the system: code page conversions, single-byte charsets,
// letter case under the user's locale. The program's texts are UTF-8, in
// any script.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "os/os.h"

namespace {

// Both texts are NUL-terminated, so a row cannot hold a zero byte. Bytes beyond ASCII are written
// as escapes, since alone they are not UTF-8.
struct DecodeCase {
  const char* charset;
  const char* bytes;
  const char* utf8;
};

std::ostream& operator<<(std::ostream& out, const DecodeCase& c) {
  return out << c.charset;
}

class DecodeSingleByteTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeSingleByteTest, DecodesToUtf8) {
  // A text is there beforehand so that the row with no bytes proves something: its expected ""
  // comes out only if the function clears what it was given.
  std::string utf8 = "untouched";
  ASSERT_TRUE(os::DecodeSingleByte(GetParam().charset, GetParam().bytes, utf8));
  EXPECT_EQ(utf8, GetParam().utf8);
}

// Windows has no code page for these; Linux decodes them like the others.
#ifdef _WIN32
TEST(DecodeSingleByte, RefusesCharsetsWindowsHasNoCodePageFor) {
  // The input is not empty, so the refusal comes from the charset: CodePageOf gives 0 for these
  // names, and the output is left as it was.
  for (const char* charset : {"ISO-8859-10", "ISO-8859-14", "ISO-8859-16"}) {
    std::string utf8 = "untouched";
    EXPECT_FALSE(os::DecodeSingleByte(charset, "\xA2", utf8)) << charset;
    EXPECT_EQ(utf8, "untouched");
  }
}
#else
TEST(DecodeSingleByte, DecodesCharsetsWindowsHasNoCodePageFor) {
  const DecodeCase cases[] = {
      {"ISO-8859-10", "\xA2", "Ē"}, {"ISO-8859-14", "\xA1", "Ḃ"}, {"ISO-8859-16", "\xAA", "Ș"}};
  for (const DecodeCase& c : cases) {
    std::string utf8;
    EXPECT_TRUE(os::DecodeSingleByte(c.charset, c.bytes, utf8)) << c.charset;
    EXPECT_EQ(utf8, c.utf8);
  }
}
#endif

// One character per charset that sits elsewhere (or nowhere) in the others.
INSTANTIATE_TEST_SUITE_P(
    Charsets, DecodeSingleByteTest,
    testing::Values(DecodeCase{"ISO-8859-1", "caf\xE9", "café"},
                    DecodeCase{"ISO-8859-2", "\xB1", "ą"}, DecodeCase{"ISO-8859-3", "\xA1", "Ħ"},
                    DecodeCase{"ISO-8859-4", "\xA2", "ĸ"}, DecodeCase{"ISO-8859-5", "\xD0", "а"},
                    DecodeCase{"ISO-8859-6", "\xC7", "ا"}, DecodeCase{"ISO-8859-7", "\xE1", "α"},
                    DecodeCase{"ISO-8859-8", "\xE0", "א"}, DecodeCase{"ISO-8859-9", "\xFD", "ı"},
                    DecodeCase{"ISO-8859-11", "\xA1", "ก"}, DecodeCase{"ISO-8859-13", "\xE0", "ą"},
                    DecodeCase{"ISO-8859-15", "\xA4", "€"}, DecodeCase{"KOI8-R", "\xC1", "а"},
                    DecodeCase{"MACINTOSH", "\x8E", "é"}, DecodeCase{"WINDOWS-1250", "\x9A", "š"},
                    DecodeCase{"WINDOWS-1251", "\xE0", "а"},
                    DecodeCase{"WINDOWS-1252", "\x80 <&>", "€ <&>"},
                    DecodeCase{"windows-1252", "", ""}));

// Outside the #ifdef, so both systems must refuse an unknown name and leave the caller's text
// alone.
TEST(DecodeSingleByte, RefusesCharsetsItDoesNotKnow) {
  std::string utf8 = "untouched";
  EXPECT_FALSE(os::DecodeSingleByte("NO-SUCH-CHARSET", "abc", utf8));
  EXPECT_EQ(utf8, "untouched");
}

struct LowerCaseCase {
  const char* text;
  const char* lower;
};

std::ostream& operator<<(std::ostream& out, const LowerCaseCase& c) {
  return out << '"' << c.text << '"';
}

class LowerCaseTest : public testing::TestWithParam<LowerCaseCase> {};

TEST_P(LowerCaseTest, LowersUnderTheLocale) {
  EXPECT_EQ(os::LowerCase(GetParam().text), GetParam().lower);
}

// The emoji row mixes character lengths: in UTF-8 it is 4 + 3 + 6 = 13 bytes, in the UTF-16 that
// the Win32 backend lowers 2 + 3 + 2 = 7 units. Taking one count for the other would cut or
// overrun the text.
INSTANTIATE_TEST_SUITE_P(Texts, LowerCaseTest,
                         testing::Values(LowerCaseCase{"", ""},
                                         LowerCaseCase{"IfNewest", "ifnewest"},
                                         LowerCaseCase{"ALLWAYS 123 -_.", "allways 123 -_."},
                                         LowerCaseCase{"ÄÖÜ É", "äöü é"},
                                         LowerCaseCase{"ΩMEGA ЖУК ŽŠ", "ωmega жук žš"},
                                         LowerCaseCase{"😀ABC日本", "😀abc日本"},
                                         LowerCaseCase{"already lower", "already lower"}));

// sign is -1 when a sorts before b, 0 when they differ at most in case, and 1 otherwise.
struct CompareCase {
  const char* a;
  const char* b;
  int sign;
};

std::ostream& operator<<(std::ostream& out, const CompareCase& c) {
  return out << '"' << c.a << "\" vs \"" << c.b << '"';
}

class CompareTextIgnoreCaseTest : public testing::TestWithParam<CompareCase> {};

// Reduces a result to its direction, as the rows promise no size: 5 gives 1 - 0 = 1, -3 gives 0 -
// 1 = -1, and 0 stays 0.
int Sign(int value) {
  return (value > 0) - (value < 0);
}

TEST_P(CompareTextIgnoreCaseTest, OrdersWithoutRegardToCase) {
  const auto& param = GetParam();
  EXPECT_EQ(Sign(os::CompareTextIgnoreCase(param.a, param.b)), param.sign);
  // Swapped arguments must turn the sign around, so each row also tests the opposite order, and an
  // equal pair must be equal both ways.
  EXPECT_EQ(Sign(os::CompareTextIgnoreCase(param.b, param.a)), -param.sign);
}

// "a" before "B" fails under a plain byte order, where B (0x42) comes before a (0x61). The rows
// also fix that a text sorts before its own continuation, and that Latin comes before Greek and
// Greek before Cyrillic.
INSTANTIATE_TEST_SUITE_P(Texts, CompareTextIgnoreCaseTest,
                         testing::Values(CompareCase{"abc", "ABC", 0}, CompareCase{"", "", 0},
                                         CompareCase{"Äpfel", "äPFEL", 0},
                                         CompareCase{"Ωmega", "ωMEGA", 0},
                                         CompareCase{"Жук", "жУК", 0}, CompareCase{"ŽŠ", "žš", 0},
                                         CompareCase{"😀a", "😀A", 0}, CompareCase{"z", "Ω", -1},
                                         CompareCase{"Ωmega", "Жук", -1}, CompareCase{"a", "B", -1},
                                         CompareCase{"B", "c", -1}, CompareCase{"ab", "abc", -1},
                                         CompareCase{"", "a", -1},
                                         CompareCase{"2008-10-14 a.txt", "2008-10-15 a.txt", -1},
                                         CompareCase{"file1.txt", "FILE2.txt", -1}));

}  // namespace
