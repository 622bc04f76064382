/*
 * Checks the verdict on texts that cannot be saved from two sides. A table fixes the exact message
 * for chosen texts, down to which fault is named when two apply. A sweep over the characters then
 * compares the verdict with what the XML writer really does, by writing a small document for each.
 * Disagreements are collected in both directions, and only one kind is allowed: controls the
 * writer takes though the check refuses them.
 */
#include "settings/TextFault.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "framework/Exceptions.h"
#include "framework/Utf8.h"
#include "xml/Document.h"

namespace {

struct FaultCase {
  const char* name;
  std::u16string text;
  // The whole message, leading blank included, is compared; nullopt is a text that can be saved.
  std::optional<std::string> fault;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name when a test fails,
// not the raw bytes of the struct.
void PrintTo(const FaultCase& c, std::ostream* out) {
  *out << c.name;
}

const std::string kEmpty = " is empty";
const std::string kControl = " holds a control character, which cannot be saved";
const std::string kHalf = " holds half of a character (a lone surrogate), which cannot be saved";

class UnsavableTextFaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(UnsavableTextFaultTest, NamesWhatKeepsTheTextFromBeingSaved) {
  EXPECT_EQ(settings::UnsavableTextFault(GetParam().text), GetParam().fault);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UnsavableTextFaultTest,
    testing::Values(
        FaultCase{"Nothing", u"", kEmpty}, FaultCase{"Blanks", u"  \t ", kEmpty},
        FaultCase{"BlankBeforeAName", u" C:\\Data", std::nullopt},
        FaultCase{"Mask", u"*.txt", std::nullopt},
        FaultCase{"TabInsideAName", u"*.txt\t", kControl},
        FaultCase{"LineFeed", u"C:\\in\n", kControl},
        FaultCase{"Nul", std::u16string(u"a\0b", 3), kControl},
        FaultCase{"Delete", u"*\x7F.txt", kControl}, FaultCase{"NextLine", u"out\x85", kControl},
        FaultCase{"LastC1Control", u"in\x9F", kControl},
        FaultCase{"NoBreakSpace", u"a\xA0", std::nullopt},
        FaultCase{"PairBeyondTheBasicPlane", u"\xD83D\xDE00*.txt", std::nullopt},
        FaultCase{"LastCharacter", u"\xDBFF\xDFFF", std::nullopt},
        FaultCase{"LoneHighSurrogate", u"*\xD83D.txt", kHalf},
        FaultCase{"LoneLowSurrogate", u"out\xDE00", kHalf},
        FaultCase{"PairInTheWrongOrder", u"\xDE00\xD83D", kHalf},
        FaultCase{"ControlBeforeHalfIsNamed", u"\xD83D\x01", kControl},
        FaultCase{"ReplacementCharacter", u"a\xFFFD", std::nullopt},
        FaultCase{"NoncharacterXmlHolds", u"a\xFDD0", std::nullopt},
        FaultCase{"Fffe", u"*\xFFFE.txt", " holds the character U+FFFE, which cannot be saved"},
        FaultCase{"Ffff", u"out\xFFFF", " holds the character U+FFFF, which cannot be saved"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// From 0x10000 on, the character becomes a surrogate pair: U+1F600 leaves 0xF600, whose upper bits
// 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
std::u16string Utf16Of(char32_t c) {
  if (c < 0x10000) return std::u16string(1, static_cast<char16_t>(c));
  const char32_t above = c - 0x10000;
  return {static_cast<char16_t>(0xD800 + (above >> 10)),
          static_cast<char16_t>(0xDC00 + (above & 0x3FF))};
}

// Refusal shows only as an exception from Write, so the document has to be written in full even
// though its text is thrown away.
bool WriterTakes(char32_t c) {
  std::string text = "a";
  fw::AppendUtf8(text, c);
  xml::Document document;
  document.AppendRootElement("Mask").SetText(text);
  try {
    document.Write();
    return true;
  } catch (const fw::Exception&) {
    return false;
  }
}

// Every character, one at a time: whatever the dialog lets through the save
// writes, so that "Ok" never takes the settings and then fails; the dialog
// refuses more than the writer only for the controls XML holds but no folder
// or mask means (Tab, line breaks, DEL, C1).
TEST(UnsavableTextFault, AgreesWithTheWriter) {
  std::vector<char32_t> refusedThoughWritten;
  std::vector<char32_t> passedThoughRefused;
  for (char32_t c = 1; c <= 0x10FFFF; ++c) {
    // Surrogates are no characters by themselves and have no UTF-8 form; the table above covers
    // them in UTF-16.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    // The "a" in front keeps a blank such as U+0020 from being refused as an empty text, which
    // would wrongly land in the second list.
    const bool passes = !settings::UnsavableTextFault(u"a" + Utf16Of(c));
    const bool written = WriterTakes(c);
    if (passes && !written) passedThoughRefused.push_back(c);
    if (!passes && written) refusedThoughWritten.push_back(c);
  }
  EXPECT_EQ(passedThoughRefused, std::vector<char32_t>{});
  // Kept in ascending order, as the sweep finds them, because the vectors are compared element by
  // element. A control missing here, such as U+0001, must be refused by both sides.
  std::vector<char32_t> controls = {U'\t', U'\n', U'\r'};
  for (char32_t c = 0x7F; c <= 0x9F; ++c) controls.push_back(c);
  EXPECT_EQ(refusedThoughWritten, controls);
}

}  // namespace
