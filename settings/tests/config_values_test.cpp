/*
 * Checks the conversions between the texts of the configuration file and the values the program
 * works with: the overwrite keyword, a list position and a folder that ends in a backslash. The
 * cases sit in tables of inputs and expected results that feed parameterised tests. For overwrite
 * rules and positions the tests also go back the other way, which ties reading and writing to each
 * other. No test here keeps state for another, so their order is free.
 */
#include "settings/ConfigValues.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string_view>

namespace {

using settings::OverwriteMode;

// The text reaches OverwriteModeFromKeyword as it stands. The row "IfNewest" has capitals and
// expects kNever, so a caller that wants any case to match has to lower the text first.
struct KeywordCase {
  std::string_view lowerCaseText;
  OverwriteMode mode;
};

class OverwriteModeFromKeywordTest : public testing::TestWithParam<KeywordCase> {};

TEST_P(OverwriteModeFromKeywordTest, MapsKnownKeywordsAndDefaultsToNever) {
  EXPECT_EQ(settings::OverwriteModeFromKeyword(GetParam().lowerCaseText), GetParam().mode)
      << GetParam().lowerCaseText;
}

// The match is exact: "allways" with two l is the keyword, so "always" falls back to kNever, and
// so does "ifnewest " because of its last blank.
INSTANTIATE_TEST_SUITE_P(Keywords, OverwriteModeFromKeywordTest,
                         testing::Values(KeywordCase{"no", OverwriteMode::kNever},
                                         KeywordCase{"allways", OverwriteMode::kAlways},
                                         KeywordCase{"ifnewest", OverwriteMode::kIfNewest},
                                         KeywordCase{"always", OverwriteMode::kNever},
                                         KeywordCase{"yes", OverwriteMode::kNever},
                                         KeywordCase{"", OverwriteMode::kNever},
                                         KeywordCase{"ifnewest ", OverwriteMode::kNever},
                                         KeywordCase{"1", OverwriteMode::kNever},
                                         KeywordCase{"IfNewest", OverwriteMode::kNever}));

struct RuleCase {
  OverwriteMode mode;
  std::string_view keyword;
  std::string_view label;
  int radio;
};

class OverwriteRuleTest : public testing::TestWithParam<RuleCase> {};

// The file's keyword, the dialog's label and its radio item name one rule,
// and each leads back to it.
TEST_P(OverwriteRuleTest, KeywordLabelAndRadioItemNameOneRule) {
  const RuleCase& c = GetParam();
  EXPECT_EQ(settings::OverwriteKeyword(c.mode), c.keyword);
  EXPECT_EQ(settings::OverwriteModeFromKeyword(c.keyword), c.mode);
  EXPECT_EQ(settings::OverwriteRadioIndex(c.mode), c.radio);
  EXPECT_EQ(settings::OverwriteModeAtRadio(c.radio), c.mode);
  // The label is reached by the radio number, so the order of kOverwriteRules must stay that of
  // the dialog's items.
  EXPECT_EQ(settings::kOverwriteRules[static_cast<std::size_t>(c.radio)].label, c.label);
}

INSTANTIATE_TEST_SUITE_P(Rules, OverwriteRuleTest,
                         testing::Values(RuleCase{OverwriteMode::kNever, "no", "No", 0},
                                         RuleCase{OverwriteMode::kAlways, "allways", "Allways", 1},
                                         RuleCase{OverwriteMode::kIfNewest, "ifnewest", "If Newest",
                                                  2}));

// No item selected, or one the dialog does not have, is read as "No", as an
// unknown keyword is.
TEST(OverwriteRadioTest, AnIndexNamingNoItemIsNever) {
  // -1 and 3 lie just outside the items 0 to 2; the two extremes would expose an index check that
  // overflows or narrows the number.
  for (const int index : {-1, 3, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(settings::OverwriteModeAtRadio(index), OverwriteMode::kNever) << index;
  }
}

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

// A blank before the number is skipped, one after it spoils it: " 7" is 7 but "7 " is 0. A leading
// 0 does not mean octal, so "046" is 46. The decimal 2147483648 is one above INT32_MAX and gives
// 0, while $FFFFFFFF fills the 32 bits and gives -1.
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
  // INT32_MIN has no positive counterpart in 32 bits, so turning the sign before writing the
  // digits would overflow.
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

// A text that ends in a backslash comes back unchanged, even with two of them. A slash does not
// count as an ending, so "data/" becomes "data/\", and the empty folder becomes a lone backslash.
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
