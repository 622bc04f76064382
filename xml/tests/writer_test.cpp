/*
 * Pins the exact text that Document::Write produces and checks it against what Document::Parse
 * accepts. The first tests build small trees by hand, or parse them, and compare the whole output
 * string, so any change in spacing, order or escaping shows up. The later ones cover refusals: a
 * sweep over the code points asks the parser for its verdict and holds the writer to the same one,
 * and a table puts bad text into different kinds of node. The tests share only constants and
 * helpers, and each builds its own document.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "framework/Utf8.h"
#include "xml/Document.h"
#include "xml/tests/Picture.h"

namespace {

using xml::Document;
using xml::Node;
using xml::NodeKind;
using xml::testing::Picture;

// Ends in a carriage return and line feed. The expected strings below add the tree and a second
// such line end.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

TEST(Write, IsTheDeclarationAndTheTreeOnOneLine) {
  Document document;
  Node& config = document.AppendRootElement("Config");
  Node& source = config.AppendElement("Source");
  source.AppendElement("Folder").SetText("C:\\in\\");
  source.AppendElement("Mask").SetText("*.txt");
  config.AppendElement("Target").AppendElement("Folder").SetText("D:\\out\\");
  Node& options = config.AppendElement("Options");
  options.AppendElement("Overwrite").SetText("ifnewest");
  Node& position = options.AppendElement("Position");
  position.AppendElement("Item").SetText("3");
  position.AppendElement("Item").SetText("12");
  EXPECT_EQ(document.Write(),
            kDeclaration +
                "<Config><Source><Folder>C:\\in\\</Folder><Mask>*.txt</Mask></Source><Target>"
                "<Folder>D:\\out\\</Folder></Target><Options><Overwrite>ifnewest</Overwrite>"
                "<Position><Item>3</Item><Item>12</Item></Position></Options></Config>\r\n");
}

// An element whose text was set to an empty string and one that never got any content are written
// alike, and neither is shortened to a self-closing tag.
TEST(Write, EmptyElementsGetAnEndTag) {
  Document document;
  Node& options = document.AppendRootElement("Options");
  options.AppendElement("Overwrite").SetText("");
  options.AppendElement("Position");
  EXPECT_EQ(document.Write(),
            kDeclaration + "<Options><Overwrite></Overwrite><Position></Position></Options>\r\n");
}

TEST(Write, EmptyDocumentIsTheDeclarationAndAnEmptyLine) {
  EXPECT_EQ(Document().Write(), kDeclaration + "\r\n");
}

struct EscapeCase {
  const char* name;
  std::string text;
  std::string written;
};

// GoogleTest finds this overload by argument lookup and prints the case name when a test fails,
// instead of its own rendering of the struct.
void PrintTo(const EscapeCase& c, std::ostream* out) {
  *out << c.name;
}

class WriteEscapes : public testing::TestWithParam<EscapeCase> {};

TEST_P(WriteEscapes, ExactlyFiveCharactersAsNumericReferences) {
  Document document;
  document.AppendRootElement("Mask").SetText(GetParam().text);
  EXPECT_EQ(document.Write(), kDeclaration + "<Mask>" + GetParam().written + "</Mask>\r\n");
}

// Complements the exact comparison above: whatever form the references take, parsing must restore
// the original text, including leading and trailing spaces and the tab.
TEST_P(WriteEscapes, AndReadsBackUnchanged) {
  Document document;
  document.AppendRootElement("Mask").SetText(GetParam().text);
  EXPECT_EQ(Document::Parse(document.Write()).FindRootElement("Mask")->Text(), GetParam().text);
}

// Texts are given as they stand in memory, before escaping. The text "&amp;" is therefore five
// literal characters, and only its ampersand is replaced, which gives "&#38;amp;". In "]]>" the
// escaped ">" keeps the sequence, which XML forbids in plain text, out of the output. The last
// argument turns the case name into part of the test name, so names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteEscapes,
    testing::Values(EscapeCase{"FiveCharacters", "a\"b&c'd<e>f", "a&#34;b&#38;c&#39;d&#60;e&#62;f"},
                    EscapeCase{"Ampersand", "*&*.txt", "*&#38;*.txt"},
                    EscapeCase{"NamedReferenceText", "&amp;", "&#38;amp;"},
                    EscapeCase{"CDataEnd", "]]>", "]]&#62;"},
                    EscapeCase{"OtherCharactersAsTheyAre", " C:\\x y\t€é;#% ", " C:\\x y\t€é;#% "}),
    [](const testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

// A CDATA section cannot contain its own end mark, so "x]]>y" is split between "]]" and ">": the
// first section holds "x]]", the second ">y". The comment added before the root is also written
// before it, and an instruction without data gets no space after its target.
TEST(Write, OtherKindsInTheirNaturalForm) {
  Document document;
  document.TopLevel().AppendChild(std::make_unique<Node>(NodeKind::Comment, " top "));
  Node& a = document.AppendRootElement("a");
  a.AppendChild(std::make_unique<Node>(NodeKind::CData, "<&>"));
  a.AppendChild(std::make_unique<Node>(NodeKind::CData, "x]]>y"));
  a.AppendChild(std::make_unique<Node>("pi", "data"));
  a.AppendChild(std::make_unique<Node>("go", ""));
  EXPECT_EQ(document.Write(), kDeclaration +
                                  "<!-- top --><a><![CDATA[<&>]]><![CDATA[x]]]]><![CDATA[>y]]>"
                                  "<?pi data?><?go?></a>\r\n");
}

TEST(Write, ParsedTreeWritesBackInTheTwoLineForm) {
  const std::string indented =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Config>\n  <Source>\n    <Folder>C:\\in\\"
      "</Folder>\n  </Source>\n  <Options>\n    <Position>\n      <Item>1</Item>\n      <!-- x -->"
      "\n    </Position>\n  </Options>\n</Config>\n";
  // The line breaks and indentation between elements do not come back, while the comment inside
  // Position does.
  const std::string written = Document::Parse(indented).Write();
  EXPECT_EQ(written, kDeclaration +
                         "<Config><Source><Folder>C:\\in\\</Folder></Source><Options><Position>"
                         "<Item>1</Item><!-- x --></Position></Options></Config>\r\n");
  EXPECT_EQ(Picture(Document::Parse(written)), Picture(Document::Parse(indented)));
}

// Parsing keeps the declared encoding in the document, and Write goes by that field. The byte 0xE9
// was already converted on reading, so changing the field is enough to get é written as UTF-8.
TEST(Write, RefusesAnEncodingOtherThanUtf8) {
  Document document = Document::Parse("<?xml version='1.0' encoding='ISO-8859-1'?><a>\xE9</a>");
  EXPECT_THROW(document.Write(), fw::Exception);
  document.encoding = "UTF-8";
  EXPECT_EQ(document.Write(), kDeclaration + "<a>é</a>\r\n");
}

// ---- Texts the reader would refuse ----------------------------------------

std::string CodeName(char32_t c) {
  // The longest result, "U+10FFFF", takes nine bytes with its terminator. Shorter values are
  // padded to four digits, so 1 becomes "U+0001".
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

// The reader's own verdict on a character, asked through a reference to it.
bool ReaderTakesCharacter(char32_t c) {
  try {
    // The number is written in decimal, as in "&#38;" for an ampersand, so characters that are
    // markup when written raw can be asked about too.
    Document::Parse("<a>&#" + std::to_string(c) + ";</a>");
    return true;
  } catch (const xml::ParseError&) {
    return false;
  }
}

// What goes wrong when the character stands in a text between two letters;
// empty when nothing does.
std::string WriteFault(char32_t c) {
  std::string text = "a";
  fw::AppendUtf8(text, c);
  text += "b";
  Document document;
  document.AppendRootElement("Mask").SetText(text);
  const bool readerTakes = ReaderTakesCharacter(c);
  std::string written;
  try {
    written = document.Write();
  } catch (const fw::Exception& error) {
    if (readerTakes) return "refused, though the reader takes it: " + error.Message();
    const std::string expected =
        "The character " + CodeName(c) + " is not allowed in an XML document";
    return error.Message() == expected ? "" : "refused as: " + error.Message();
  }
  if (!readerTakes) return "written, though the reader refuses it";
  try {
    // Copied into a string because the parsed document is a temporary that is gone after this
    // statement.
    const std::string readBack = Document::Parse(written).FindRootElement("Mask")->Text();
    // XML reads every line end, a lone carriage return too, as a line feed.
    const std::string expected = c == U'\r' ? "a\nb" : text;
    return readBack == expected ? "" : "read back as '" + readBack + "'";
  } catch (const xml::ParseError& error) {
    return "written, then refused: " + error.Message();
  }
}

// Every character a text of the settings can hold, one at a time: the writer
// refuses exactly those the reader refuses, and what it writes reads back.
// Surrogates are no characters and have no UTF-8 form; a NUL ends the text
// of an edit.
TEST(Write, NeverWritesWhatTheReaderRefuses) {
  std::vector<std::string> faults;
  for (char32_t c = 1; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string fault = WriteFault(c);
    // Ten faults are enough to show a pattern; the loop still runs to the end, but a broad failure
    // does not flood the report.
    if (!fault.empty() && faults.size() < 10) faults.push_back(CodeName(c) + ": " + fault);
  }
  EXPECT_EQ(faults, std::vector<std::string>{});
}

struct RefusedCase {
  const char* name;
  // Receives the empty root "a" and adds the offending node, so one test body serves text, CDATA,
  // comments and instructions.
  std::function<void(Node& root)> add;
  std::string message;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
  *out << c.name;
}

class WriteRefuses : public testing::TestWithParam<RefusedCase> {};

TEST_P(WriteRefuses, TextTheReaderWouldRefuse) {
  Document document;
  GetParam().add(document.AppendRootElement("a"));
  // Caught by hand because the message is compared as well as the exception type.
  try {
    document.Write();
    ADD_FAILURE() << "written";
  } catch (const fw::Exception& error) {
    EXPECT_EQ(error.Message(), GetParam().message);
  }
}

const std::string kU0001 = "The character U+0001 is not allowed in an XML document";

// The bytes EF BF BF are well-formed UTF-8 for U+FFFF, so that case is refused for the character
// itself. In the last case 0xE9 would start a three-byte sequence, but a backslash follows, so the
// bytes are not UTF-8 and another message is expected.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteRefuses,
    testing::Values(
        RefusedCase{"ControlCharacterInText",
                    [](Node& root) { root.AppendElement("Mask").SetText("*\x01.txt"); }, kU0001},
        RefusedCase{
            "ControlCharacterInCData",
            [](Node& root) { root.AppendChild(std::make_unique<Node>(NodeKind::CData, "\x01")); },
            kU0001},
        RefusedCase{
            "ControlCharacterInComment",
            [](Node& root) { root.AppendChild(std::make_unique<Node>(NodeKind::Comment, "\x01")); },
            kU0001},
        RefusedCase{"ControlCharacterInInstruction",
                    [](Node& root) { root.AppendChild(std::make_unique<Node>("pi", "\x01")); },
                    kU0001},
        RefusedCase{"UnitSeparatorInText",
                    [](Node& root) { root.AppendElement("Folder").SetText("D:\\out\x1F"); },
                    "The character U+001F is not allowed in an XML document"},
        RefusedCase{"NonCharacterInText",
                    [](Node& root) { root.AppendElement("Mask").SetText("\xEF\xBF\xBF"); },
                    "The character U+FFFF is not allowed in an XML document"},
        RefusedCase{"NotUtf8",
                    [](Node& root) { root.AppendElement("Folder").SetText("C:\\\xE9\\"); },
                    "Invalid UTF-8 byte 0xE9 (a file in another encoding must name it in the XML "
                    "declaration)"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// Tab, line ends, letters beyond ASCII and U+FFFD are text XML allows.
TEST(Write, TakesEveryTextXmlAllows) {
  Document document;
  Node& root = document.AppendRootElement("Config");
  root.AppendElement("Empty").SetText("");
  root.AppendElement("Mask").SetText("C:\\x y\t\r\n\xC3\xA9\xEF\xBF\xBD");
  EXPECT_NO_THROW(document.Write());
}

}  // namespace
