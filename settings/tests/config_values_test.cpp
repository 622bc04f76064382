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
  EXPECT_EQ(settings::OverwriteKeyword(GetParam().mode), GetParam().keyword) << GetParam().mode;
}

INSTANTIATE_TEST_SUITE_P(Modes, OverwriteKeywordTest,
                         testing::Values(ModeCase{0, "no"}, ModeCase{1, "allways"},
                                         ModeCase{2, "ifnewest"}, ModeCase{3, ""}, ModeCase{-1, ""},
                                         ModeCase{INT32_MIN, ""}, ModeCase{INT32_MAX, ""}));

struct PositionCase {
  std::string_view text;
  std::string_view canonical;
};

class CanonicalPositionTest : public testing::TestWithParam<PositionCase> {};

TEST_P(CanonicalPositionTest, KeepsOnlyThePlainDecimalValue) {
  EXPECT_EQ(settings::CanonicalPosition(GetParam().text), GetParam().canonical)
      << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(Texts, CanonicalPositionTest,
                         testing::Values(PositionCase{"5", "5"}, PositionCase{" 7", "7"},
                                         PositionCase{"7 ", "0"}, PositionCase{"x", "0"},
                                         PositionCase{"-2", "-2"}, PositionCase{"046", "46"},
                                         PositionCase{"$1F", "31"}, PositionCase{"", "0"},
                                         PositionCase{"+45", "45"}, PositionCase{"$FFFFFFFF", "-1"},
                                         PositionCase{"2147483648", "0"},
                                         PositionCase{"-2147483648", "-2147483648"}));

bool NoLeadBytes(unsigned char) {
  return false;
}

// Lead bytes of the Japanese double-byte code page (932), whose second bytes
// include 0x5C, the backslash.
bool Cp932LeadBytes(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

struct FolderCase {
  std::string_view folder;
  std::string_view written;
  settings::LeadBytePredicate isLeadByte;
};

std::ostream& operator<<(std::ostream& out, const FolderCase& c) {
  return out << '"' << c.folder << "\" -> \"" << c.written << '"';
}

class FolderWithTrailingBackslashTest : public testing::TestWithParam<FolderCase> {};

TEST_P(FolderWithTrailingBackslashTest, EndsInExactlyOneAddedBackslash) {
  EXPECT_EQ(settings::FolderWithTrailingBackslash(GetParam().folder, GetParam().isLeadByte),
            GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(SingleByte, FolderWithTrailingBackslashTest,
                         testing::Values(FolderCase{"C:\\data", "C:\\data\\", NoLeadBytes},
                                         FolderCase{"C:\\data\\", "C:\\data\\", NoLeadBytes},
                                         FolderCase{"C:\\", "C:\\", NoLeadBytes},
                                         FolderCase{"C:\\data\\\\", "C:\\data\\\\", NoLeadBytes},
                                         FolderCase{"", "\\", NoLeadBytes},
                                         FolderCase{"\\", "\\", NoLeadBytes},
                                         FolderCase{"data/", "data/\\", NoLeadBytes},
                                         FolderCase{"\x95\\", "\x95\\", NoLeadBytes}));

// "\x95\x5C" is one character in code page 932: its second byte is no separator.
INSTANTIATE_TEST_SUITE_P(
    DoubleByte, FolderWithTrailingBackslashTest,
    testing::Values(FolderCase{"C:\\\x95\\", "C:\\\x95\\\\", Cp932LeadBytes},
                    FolderCase{"C:\\\x95\\\\", "C:\\\x95\\\\", Cp932LeadBytes},
                    FolderCase{"C:\\\x95\x41\\", "C:\\\x95\x41\\", Cp932LeadBytes},
                    FolderCase{"C:\\\x95\\\x95\\", "C:\\\x95\\\x95\\\\", Cp932LeadBytes},
                    FolderCase{"C:\\a\\", "C:\\a\\", Cp932LeadBytes},
                    FolderCase{"\x95", "\x95\\", Cp932LeadBytes}));

struct FolderPartCase {
  std::string_view path;
  std::size_t length;
  settings::LeadBytePredicate isLeadByte;
};

std::ostream& operator<<(std::ostream& out, const FolderPartCase& c) {
  return out << '"' << c.path << "\" up to " << c.length;
}

class FolderPartLengthTest : public testing::TestWithParam<FolderPartCase> {};

TEST_P(FolderPartLengthTest, EndsAfterTheLastSeparator) {
  EXPECT_EQ(settings::FolderPartLength(GetParam().path, GetParam().isLeadByte), GetParam().length);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FolderPartLengthTest,
    testing::Values(FolderPartCase{"C:\\in\\*.txt", 6, NoLeadBytes},
                    FolderPartCase{"C:\\in\\sub\\*.txt", 10, NoLeadBytes},
                    FolderPartCase{"C:\\in\\..\\*.txt", 9, NoLeadBytes},
                    FolderPartCase{"/in/sub/*.txt", 8, NoLeadBytes},
                    FolderPartCase{"C:\\in\\sub/*.txt", 10, NoLeadBytes},
                    FolderPartCase{"C:\\in\\", 6, NoLeadBytes},
                    FolderPartCase{"*.txt", 0, NoLeadBytes}, FolderPartCase{"", 0, NoLeadBytes},
                    FolderPartCase{"C:\\in\\\x95\\.txt", 8, NoLeadBytes},
                    FolderPartCase{"C:\\in\\\x95\\.txt", 6, Cp932LeadBytes},
                    FolderPartCase{"C:\\in\\\x95\\\\*.txt", 9, Cp932LeadBytes}));

}  // namespace
