#include "settings/ConfigValues.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string_view>

namespace {

struct KeywordCase {
  std::string_view lowerCaseText;
  std::int32_t mode;
};

class OverwriteModeFromKeywordTest : public testing::TestWithParam<KeywordCase> {};

TEST_P(OverwriteModeFromKeywordTest, MapsKnownKeywordsAndDefaultsToNever) {
  EXPECT_EQ(settings::OverwriteModeFromKeyword(GetParam().lowerCaseText), GetParam().mode)
      << GetParam().lowerCaseText;
}

INSTANTIATE_TEST_SUITE_P(Keywords, OverwriteModeFromKeywordTest,
                         testing::Values(KeywordCase{"no", 0}, KeywordCase{"allways", 1},
                                         KeywordCase{"ifnewest", 2}, KeywordCase{"always", 0},
                                         KeywordCase{"yes", 0}, KeywordCase{"", 0},
                                         KeywordCase{"ifnewest ", 0}, KeywordCase{"1", 0},
                                         KeywordCase{"IfNewest", 0}));

struct ModeCase {
  std::int32_t mode;
  std::string_view keyword;
};

class OverwriteKeywordTest : public testing::TestWithParam<ModeCase> {};

TEST_P(OverwriteKeywordTest, GivesTheFileKeywordOrNothing) {
  EXPECT_EQ(settings::OverwriteKeyword(static_cast<settings::OverwriteMode>(GetParam().mode)),
            GetParam().keyword)
      << GetParam().mode;
}

INSTANTIATE_TEST_SUITE_P(Modes, OverwriteKeywordTest,
                         testing::Values(ModeCase{0, "no"}, ModeCase{1, "allways"},
                                         ModeCase{2, "ifnewest"}, ModeCase{3, ""}, ModeCase{-1, ""},
                                         ModeCase{INT32_MIN, ""}, ModeCase{INT32_MAX, ""}));

struct PositionCase {
  std::string_view text;
  std::int32_t position;
};

class PositionFromTextTest : public testing::TestWithParam<PositionCase> {};

// What the file's item says is read once, here; written back it is the
// plain decimal text of that number.
TEST_P(PositionFromTextTest, ReadsTheIntegerValueAndWritesItPlain) {
  EXPECT_EQ(settings::PositionFromText(GetParam().text), GetParam().position)
      << '"' << GetParam().text << '"';
  EXPECT_EQ(settings::PositionFromText(settings::PositionText(GetParam().position)),
            GetParam().position);
}

INSTANTIATE_TEST_SUITE_P(Texts, PositionFromTextTest,
                         testing::Values(PositionCase{"5", 5}, PositionCase{" 7", 7},
                                         PositionCase{"7 ", 0}, PositionCase{"x", 0},
                                         PositionCase{"-2", -2}, PositionCase{"046", 46},
                                         PositionCase{"$1F", 31}, PositionCase{"", 0},
                                         PositionCase{"+45", 45}, PositionCase{"$FFFFFFFF", -1},
                                         PositionCase{"2147483648", 0},
                                         PositionCase{"-2147483648", INT32_MIN}));

TEST(PositionText, IsPlainDecimal) {
  EXPECT_EQ(settings::PositionText(46), "46");
  EXPECT_EQ(settings::PositionText(0), "0");
  EXPECT_EQ(settings::PositionText(-2), "-2");
  EXPECT_EQ(settings::PositionText(INT32_MIN), "-2147483648");
}

struct FolderCase {
  std::string_view folder;
  std::string_view written;
};

std::ostream& operator<<(std::ostream& out, const FolderCase& c) {
  return out << '"' << c.folder << "\" -> \"" << c.written << '"';
}

class FolderWithTrailingBackslashTest : public testing::TestWithParam<FolderCase> {};

TEST_P(FolderWithTrailingBackslashTest, EndsInExactlyOneAddedBackslash) {
  EXPECT_EQ(settings::FolderWithTrailingBackslash(GetParam().folder), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Ascii, FolderWithTrailingBackslashTest,
    testing::Values(FolderCase{"C:\\data", "C:\\data\\"}, FolderCase{"C:\\data\\", "C:\\data\\"},
                    FolderCase{"C:\\", "C:\\"}, FolderCase{"C:\\data\\\\", "C:\\data\\\\"},
                    FolderCase{"", "\\"}, FolderCase{"\\", "\\"}, FolderCase{"data/", "data/\\"}));

// A backslash byte in UTF-8 is always a character of its own. "Ж" ends in
// 0x96 and "表" in 0xA8, which a double-byte code page (932) would take for
// lead and trail bytes; "😀" takes four bytes.
INSTANTIATE_TEST_SUITE_P(
    Utf8, FolderWithTrailingBackslashTest,
    testing::Values(FolderCase{"C:\\src-\xD0\x96\xE6\x96\x87\\", "C:\\src-\xD0\x96\xE6\x96\x87\\"},
                    FolderCase{"C:\\\xD0\x96\\\\", "C:\\\xD0\x96\\\\"},
                    FolderCase{"C:\\\xD0\x96", "C:\\\xD0\x96\\"},
                    FolderCase{"C:\\\xE8\xA1\xA8\\", "C:\\\xE8\xA1\xA8\\"},
                    FolderCase{"D:\\\xF0\x9F\x98\x80", "D:\\\xF0\x9F\x98\x80\\"},
                    FolderCase{"\x95\\", "\x95\\"}));

}  // namespace
