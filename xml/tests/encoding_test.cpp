// Declared single-byte encodings are decoded by the operating system (iconv
// natively, MultiByteToWideChar under Wine); these tests run against both.
// UTF-16 with its mark is read; other declared names are read as UTF-8.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "xml/Document.h"
#include "xml/tests/ParseFailure.h"

namespace {

using namespace std::string_literals;
using xml::Document;
using xml::ParseError;
using xml::testing::ParseFailure;

std::string Declared(const std::string& encoding, const std::string& rest) {
  return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\r\n" + rest;
}

// The text of the root element a.
std::string TextOfA(const Document& document) {
  // A null result becomes a readable string, so a failed lookup shows as an unequal comparison and
  // not as a crash. Text() can still throw, for instance when a holds a child element.
  const xml::Node* a = document.FindRootElement("a");
  return a ? a->Text() : "(no root element a)";
}

// ASCII text as UTF-16, little-endian, with its mark.
std::string Utf16LittleEndian(const std::string& ascii) {
  std::string bytes = "\xFF\xFE";
  // The braces pick the list constructor, which gives two bytes: the character and a zero high
  // byte, so 'a' becomes 61 00. Parentheses would mean c copies of NUL. This holds for ASCII
  // alone, so the surrogate cases append their units as raw bytes.
  for (char c : ascii) bytes += std::string{c, '\0'};
  return bytes;
}

struct DecodeCase {
  const char* name;
  std::string encoding;
  std::string byte;  // one byte in that encoding
  std::string utf8;  // the same character in UTF-8
};

// GoogleTest finds this overload through the argument's type and prints the case by its name;
// otherwise it would fall back to its own rendering of the struct.
void PrintTo(const DecodeCase& c, std::ostream* out) {
  *out << c.name;
}

class DecodesDeclaredEncoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodesDeclaredEncoding, IntoUtf8Text) {
  const DecodeCase& c = GetParam();
  // The letters x and y on both sides show that decoding neither swallows a neighbour nor shifts
  // the text. In the utf-8 case the part between them is two bytes, C3 A9, which must still come
  // out as one character.
  Document document = Document::Parse(Declared(c.encoding, "<a>x" + c.byte + "y</a>"));
  EXPECT_EQ(TextOfA(document), "x" + c.utf8 + "y");
  // The document keeps the name as it was spelled, so "iso-8859-1" and "ISO_8859-1" must come back
  // unchanged even though both decode like "ISO-8859-1".
  EXPECT_EQ(document.encoding, c.encoding);
}

// The bytes lie above 0x7F, where these encodings part from ASCII and from each other: the euro
// sign is 0x80 in windows-1252 but 0xA4 in ISO-8859-15. The name before each encoding becomes part
// of the test name, so it has to be unique and made of letters, digits and underscores.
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

// The message quotes 40 characters of decoded text. The tag <a> takes 37 to 39 and the first é
// takes 40, so the second é and the end tag are cut off. A count in bytes would split or drop that
// é, which is two bytes in UTF-8.
TEST(DecodesDeclaredEncoding, ShowsDecodedCharactersInErrors) {
  // The declaration is 36 characters, so the 40th is the decoded é.
  EXPECT_EQ(ParseFailure("<?xml version=\"1.0\" encoding=\"mac\"?><a>\x8E\x8E</b>").Message(),
            "The end tag </b> does not match: </a> was expected\r\nLine: 1\r\n"
            "<?xml version=\"1.0\" encoding=\"mac\"?><a>é");
}

struct RejectCase {
  const char* name;
  std::string input;
  int line;
  std::string reason;  // a part of the reason
  // What the message must quote of the input, already converted to UTF-8; bytes that stand for no
  // character appear there as U+FFFD, written EF BF BD.
  std::string textStart;
};

void PrintTo(const RejectCase& c, std::ostream* out) {
  *out << c.name;
}

class RejectsEncoding : public testing::TestWithParam<RejectCase> {};

TEST_P(RejectsEncoding, WithClearReason) {
  const ParseError error = ParseFailure(GetParam().input);
  EXPECT_NE(error.Reason().find(GetParam().reason), std::string::npos) << error.Reason();
  EXPECT_EQ(error.Line(), GetParam().line);
  const std::string message = error.Message();
  // The quoted text follows the last CR LF of the message, so this works only while the quoted
  // text holds no CR LF itself. Hence the surrogate case breaks its line with a bare line feed,
  // and in MarkContradictsDeclaration the 40 characters end right after "ISO-8859-1", before the
  // declaration's own line end.
  EXPECT_EQ(message.substr(message.rfind("\r\n") + 2), GetParam().textStart);
}

// The s suffix keeps the NUL bytes; as a plain literal, "<\0a\0/\0>\0" would end after its first
// byte. Utf32LittleEndianWithMark begins with FF FE, which is also the UTF-16 mark, so the two
// zero bytes behind it have to be looked at before UTF-16 is settled on. In the odd-length case a
// single byte follows four complete characters.
INSTANTIATE_TEST_SUITE_P(
    Unsupported, RejectsEncoding,
    testing::Values(
        RejectCase{"Utf16WithoutMark", "<\0a\0/\0>\0"s, 1,
                   "UTF-16 without a byte-order mark, which is not supported", "<a/>"},
        RejectCase{"Utf16BigEndianWithoutMark", "\0<\0a\0/\0>"s, 1, "UTF-16", "<a/>"},
        RejectCase{"Utf32WithoutMark", "\0\0\0<"s, 1, "UTF-32", "\xEF\xBF\xBD<"},
        RejectCase{"Utf32LittleEndianWithMark", "\xFF\xFE\0\0<\0\0\0"s, 1, "UTF-32",
                   "\xEF\xBF\xBD<\xEF\xBF\xBD"},
        RejectCase{"Utf16LoneHighSurrogate", Utf16LittleEndian("<a>\nx") + "\x00\xD8"s + "y\0"s, 2,
                   "Invalid UTF-16: the surrogate U+D800 stands without its other half", "<a>\nx"},
        RejectCase{"Utf16LoneLowSurrogate", "\xFE\xFF\0<\xDC\x00"s, 1, "the surrogate U+DC00", "<"},
        RejectCase{"Utf16OddLength", Utf16LittleEndian("<a/>") + "\n", 1,
                   "Invalid UTF-16: the file ends inside a character", "<a/>"},
        RejectCase{"MarkContradictsDeclaration", "\xEF\xBB\xBF" + Declared("ISO-8859-1", "<a/>"), 1,
                   "starts with a UTF-8 byte-order mark but declares the encoding",
                   "<?xml version=\"1.0\" encoding=\"ISO-8859-1"}),
    [](const testing::TestParamInfo<RejectCase>& info) { return std::string(info.param.name); });

// A declared encoding the reader does not know leaves the file to be read as
// UTF-8, as hand-made files often name theirs loosely.
class ReadsUnknownDeclaredEncodingAsUtf8 : public testing::TestWithParam<std::string> {};

TEST_P(ReadsUnknownDeclaredEncodingAsUtf8, WhenTheBytesAreUtf8) {
  Document document = Document::Parse(Declared(GetParam(), "<a>\xC3\xA9</a>"));
  EXPECT_EQ(TextOfA(document), "é");
  // The unknown name is kept as declared and not replaced by UTF-8, although the bytes were read
  // as UTF-8.
  EXPECT_EQ(document.encoding, GetParam());
}

// "UTF-16" belongs here because the input is made of single bytes without a mark: the declaration
// alone does not switch the reader to two-byte units.
INSTANTIATE_TEST_SUITE_P(Names, ReadsUnknownDeclaredEncodingAsUtf8,
                         testing::Values("US-ASCII", "ascii", "utf8", "windows-1253", "UTF-16",
                                         "Shift_JIS", "ISO-8859-12", "EBCDIC-US"),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           // GoogleTest does not accept a hyphen in a test name, so "ISO-8859-12"
                           // becomes "ISO885912". Two names that differ only in these signs would
                           // collide.
                           std::erase_if(name, [](char c) { return c == '-' || c == '_'; });
                           return name;
                         });

TEST(ReadsUnknownDeclaredEncodingAsUtf8, ButNotBytesThatAreNoUtf8) {
  const ParseError error =
      ParseFailure("<?xml version='1.0'\n encoding='windows-1253'?><a>\xE1</a>");
  EXPECT_EQ(error.Reason(),
            "Invalid UTF-8 byte 0xE1 (the encoding \"windows-1253\" is unknown here, so the "
            "file is read as UTF-8; save it as UTF-8)");
  EXPECT_EQ(error.Line(), 2);
}

// What older Notepad saves as "Unicode": UTF-16 with its mark, whatever the
// declaration says.
struct Utf16Case {
  const char* name;
  std::string bytes;
  std::string text;  // of the root element a
};

void PrintTo(const Utf16Case& c, std::ostream* out) {
  *out << c.name;
}

class ReadsUtf16 : public testing::TestWithParam<Utf16Case> {};

TEST_P(ReadsUtf16, WithItsByteOrderMark) {
  EXPECT_EQ(TextOfA(Document::Parse(GetParam().bytes)), GetParam().text);
}

// The mark decides even against a declaration of UTF-8 or windows-1252. The pair D83D DE00 stands
// for 0x10000 + 0x3D * 0x400 + 0x200 = U+1F600. It is put between two converted pieces, and
// substr(2) drops the mark of the second one, which would otherwise stand inside the text as a
// character.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadsUtf16,
    testing::Values(
        Utf16Case{"LittleEndian", Utf16LittleEndian("<a>x</a>"), "x"},
        Utf16Case{"BigEndian", "\xFE\xFF\0<\0a\0>\0\xE9\x20\xAC\0<\0/\0a\0>"s, "é€"},
        Utf16Case{"DeclaredUtf16", Utf16LittleEndian(Declared("UTF-16", "<a>x</a>")), "x"},
        Utf16Case{"DeclaredUtf8", Utf16LittleEndian(Declared("UTF-8", "<a>x</a>")), "x"},
        Utf16Case{"DeclaredSingleByte", Utf16LittleEndian(Declared("windows-1252", "<a>x</a>")),
                  "x"},
        Utf16Case{
            "SurrogatePair",
            Utf16LittleEndian("<a>") + "\x3D\xD8\x00\xDE"s + Utf16LittleEndian("</a>").substr(2),
            "😀"}),
    [](const testing::TestParamInfo<Utf16Case>& info) { return std::string(info.param.name); });

TEST(ReadsUtf16, CountsLinesInErrors) {
  EXPECT_EQ(
      ParseFailure(Utf16LittleEndian("<a>\r\n<b>\r\n</c></a>")).Message(),
      "The end tag </c> does not match: </b> was expected\r\nLine: 3\r\n<a>\r\n<b>\r\n</c></a>");
}

TEST(RejectsEncoding, ByteTheEncodingLeavesUndefined) {
  // ISO-8859-7 assigns no character to 0xAE. The reason names two possible causes, an encoding the
  // system lacks and an undefined byte, and the test expects that same text on either platform.
  EXPECT_EQ(ParseFailure(Declared("ISO-8859-7", "<a>\xAE</a>")).Reason(),
            "This system cannot decode the file as \"ISO-8859-7\": it lacks the encoding, or the "
            "file holds a byte the encoding leaves undefined");
}

// Windows has no code page for ISO-8859-10, -14 and -16 (ISO-8859-11 it reads
// with its Thai page 874); iconv has them all.
#ifdef _WIN32
TEST(DecodesDeclaredEncoding, Iso8859_16RefusedWhereTheSystemLacksIt) {
  // Only the type of the error is checked here, not its wording.
  EXPECT_THROW(Document::Parse(Declared("ISO-8859-16", "<a>\xA1</a>")), ParseError);
}
#else
TEST(DecodesDeclaredEncoding, Iso8859_16WhereTheSystemHasIt) {
  EXPECT_EQ(TextOfA(Document::Parse(Declared("ISO-8859-16", "<a>\xA1</a>"))), "Ą");
}
#endif

// Decoding does not bypass the character check.
TEST(RejectsEncoding, ControlCharacterInDecodedText) {
  // The byte 0x01 decodes without trouble, as ISO-8859-1 maps it to U+0001, so the refusal has to
  // come from the check on characters that follows decoding.
  const ParseError error = ParseFailure(Declared("ISO-8859-1", "<a>\n\x01</a>"));
  EXPECT_NE(error.Reason().find("U+0001 is not allowed"), std::string::npos) << error.Reason();
  EXPECT_EQ(error.Line(), 3);
}

}  // namespace
