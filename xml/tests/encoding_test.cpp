// Declared single-byte encodings are decoded by the operating system (iconv
// natively, MultiByteToWideChar under Wine); these tests run against both.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "xml/Document.h"

namespace {

using namespace std::string_literals;
using xml::Document;
using xml::ParseError;

std::string Declared(const std::string& encoding, const std::string& rest) {
  return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\r\n" + rest;
}

struct DecodeCase {
  const char* name;
  std::string encoding;
  std::string byte;  // one byte in that encoding
  std::string utf8;  // the same character in UTF-8
};

void PrintTo(const DecodeCase& c, std::ostream* out) {
  *out << c.name;
}

class DecodesDeclaredEncoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodesDeclaredEncoding, IntoUtf8Text) {
  const DecodeCase& c = GetParam();
  Document document = Document::Parse(Declared(c.encoding, "<a>x" + c.byte + "y</a>"));
  ASSERT_NE(document.FindRootElement("a"), nullptr);
  EXPECT_EQ(document.FindRootElement("a")->Text(), "x" + c.utf8 + "y");
  EXPECT_EQ(document.encoding, c.encoding);
}

INSTANTIATE_TEST_SUITE_P(
    SingleByte, DecodesDeclaredEncoding,
    testing::Values(DecodeCase{"Iso8859_1", "ISO-8859-1", "\xE9", "é"},
                    DecodeCase{"Iso8859_1LowerCase", "iso-8859-1", "\xE9", "é"},
                    DecodeCase{"Iso8859_1Underscore", "ISO_8859-1", "\xE9", "é"},
                    DecodeCase{"Iso8859_2", "ISO-8859-2", "\xB1", "ą"},
                    DecodeCase{"Iso8859_5", "ISO-8859-5", "\xB0", "А"},
                    DecodeCase{"Iso8859_7", "ISO-8859-7", "\xE1", "α"},
                    DecodeCase{"Iso8859_9", "ISO-8859-9", "\xFD", "ı"},
                    DecodeCase{"Iso8859_15", "ISO-8859-15", "\xA4", "€"},
                    DecodeCase{"Iso8859_13", "ISO-8859-13", "\xE0", "ą"},
                    DecodeCase{"Koi8R", "KOI8-R", "\xC1", "а"},
                    DecodeCase{"Macintosh", "macintosh", "\x8E", "é"},
                    DecodeCase{"Windows1250", "windows-1250", "\x8A", "Š"},
                    DecodeCase{"Windows1251", "windows-1251", "\xC0", "А"},
                    DecodeCase{"Windows1252", "windows-1252", "\x80", "€"},
                    DecodeCase{"Utf8Declared", "utf-8", "\xC3\xA9", "é"}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(DecodesDeclaredEncoding, ShowsDecodedCharactersInErrors) {
  // The declaration is 36 characters, so the 40th is the decoded é.
  try {
    Document::Parse("<?xml version=\"1.0\" encoding=\"mac\"?><a>\x8E\x8E</b>");
    FAIL() << "parsed without error";
  } catch (const ParseError& error) {
    EXPECT_EQ(error.Message(),
              "The end tag </b> does not match: </a> was expected\r\nLine: 1\r\n"
              "<?xml version=\"1.0\" encoding=\"mac\"?><a>é");
  }
}

struct RejectCase {
  const char* name;
  std::string input;
  int line;
  std::string reason;  // a part of the reason
  std::string textStart;
};

void PrintTo(const RejectCase& c, std::ostream* out) {
  *out << c.name;
}

class RejectsEncoding : public testing::TestWithParam<RejectCase> {};

TEST_P(RejectsEncoding, WithClearReason) {
  try {
    Document::Parse(GetParam().input);
    FAIL() << "parsed without error";
  } catch (const ParseError& error) {
    EXPECT_NE(error.Reason().find(GetParam().reason), std::string::npos) << error.Reason();
    EXPECT_EQ(error.Line(), GetParam().line);
    const std::string message = error.Message();
    EXPECT_EQ(message.substr(message.rfind("\r\n") + 2), GetParam().textStart);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Unsupported, RejectsEncoding,
    testing::Values(
        RejectCase{"Utf16LittleEndianWithMark", "\xFF\xFE<\0a\0/\0>\0"s, 1,
                   "UTF-16 or UTF-32, which is not supported", "<a/>"},
        RejectCase{"Utf16BigEndianWithMark", "\xFE\xFF\0<\0a\0/\0>"s, 1, "UTF-16", "<a/>"},
        RejectCase{"Utf16WithoutMark", "<\0a\0/\0>\0"s, 1, "UTF-16", "<a/>"},
        RejectCase{"Utf32WithoutMark", "\0\0\0<"s, 1, "UTF-32", "\xEF\xBF\xBD<"},
        RejectCase{"DeclaredUtf16", Declared("UTF-16", "<a/>"), 1,
                   "The encoding \"UTF-16\" is not supported",
                   "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r"},
        RejectCase{"DeclaredShiftJis", Declared("Shift_JIS", "<a/>"), 1, "\"Shift_JIS\" is not",
                   "<?xml version=\"1.0\" encoding=\"Shift_JIS\""},
        RejectCase{"DeclaredIso8859_12", Declared("ISO-8859-12", "<a/>"), 1,
                   "\"ISO-8859-12\" is not supported",
                   "<?xml version=\"1.0\" encoding=\"ISO-8859-1"},
        RejectCase{"DeclaredOnSecondLine", "<?xml version='1.0'\n encoding='EBCDIC-US'?><a/>", 2,
                   "\"EBCDIC-US\" is not supported", "<?xml version='1.0'\n encoding='EBCDIC-US"},
        RejectCase{"MarkContradictsDeclaration", "\xEF\xBB\xBF" + Declared("ISO-8859-1", "<a/>"), 1,
                   "starts with a UTF-8 byte-order mark but declares the encoding",
                   "<?xml version=\"1.0\" encoding=\"ISO-8859-1"}),
    [](const testing::TestParamInfo<RejectCase>& info) { return std::string(info.param.name); });

TEST(RejectsEncoding, ByteTheEncodingLeavesUndefined) {
  try {
    Document::Parse(Declared("ISO-8859-7", "<a>\xAE</a>"));
    FAIL() << "parsed without error";
  } catch (const ParseError& error) {
    EXPECT_EQ(error.Reason(),
              "This system cannot decode the file as \"ISO-8859-7\": it lacks the encoding, or the "
              "file holds a byte the encoding leaves undefined");
  }
}

// Windows has no code page for ISO-8859-10, -14 and -16 (ISO-8859-11 it reads
// with its Thai page 874); iconv has them all.
#ifdef _WIN32
TEST(DecodesDeclaredEncoding, Iso8859_16RefusedWhereTheSystemLacksIt) {
  EXPECT_THROW(Document::Parse(Declared("ISO-8859-16", "<a>\xA1</a>")), ParseError);
}
#else
TEST(DecodesDeclaredEncoding, Iso8859_16WhereTheSystemHasIt) {
  EXPECT_EQ(Document::Parse(Declared("ISO-8859-16", "<a>\xA1</a>")).FindRootElement("a")->Text(),
            "Ą");
}
#endif

// Decoding does not bypass the character check.
TEST(RejectsEncoding, ControlCharacterInDecodedText) {
  try {
    Document::Parse(Declared("ISO-8859-1", "<a>\n\x01</a>"));
    FAIL() << "parsed without error";
  } catch (const ParseError& error) {
    EXPECT_NE(error.Reason().find("U+0001 is not allowed"), std::string::npos) << error.Reason();
    EXPECT_EQ(error.Line(), 3);
  }
}

}  // namespace
