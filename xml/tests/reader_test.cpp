/*
 * Feeds documents to the reader and checks what comes out: a tree for well-formed input, a reason
 * and a line for malformed input, the complete error message, and survival at great depth. The
 * first two are driven by tables: a case struct, a fixture class, one TEST_P body and groups of
 * cases by topic, so a new case is one more entry in a group. Trees are compared as Picture
 * strings, which carry no attributes. Errors come from ParseFailure, which fails the test when the
 * input parses after all.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "xml/Document.h"
#include "xml/tests/ParseFailure.h"
#include "xml/tests/Picture.h"

namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;
using xml::Document;
using xml::ParseError;
using xml::testing::ParseFailure;
using xml::testing::Picture;

// Makes a case's name the last part of its test name, for any case struct with a member called
// name. GoogleTest accepts only letters, digits and underscores there and wants each name once per
// group, so case names are written as one word.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// ---- Well-formed documents ----------------------------------------------------

struct ReadCase {
  const char* name;
  std::string input;
  // The picture of the whole top level, so comments and instructions beside the root belong in it
  // too.
  std::string picture;
};

// Without this, GoogleTest would print the struct as raw bytes; the name is enough to find the
// case in its table.
void PrintTo(const ReadCase& c, std::ostream* out) {
  *out << c.name;
}

class ReadsWellFormed : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadsWellFormed, IntoTheExpectedTree) {
  EXPECT_EQ(Picture(Document::Parse(GetParam().input)), GetParam().picture);
}

// In CDataKeepsMarkupCharacters the section ends at the first "]]>", so of the three closing
// brackets in a row the first is still content and the value is "<&>]"; the last bracket in the
// expected string is Picture's own. BracketsAndGreaterThanInText holds the other side: "]]" and
// ">" are plain text as long as they do not stand together. Attributes must parse but leave no
// trace in the tree, so that case expects bare elements.
INSTANTIATE_TEST_SUITE_P(
    Structure, ReadsWellFormed,
    testing::Values(
        ReadCase{"EmptyElement", "<a/>", "a{}"}, ReadCase{"EndTagWithBlank", "<a></a \n>", "a{}"},
        ReadCase{"TwoLineForm",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Config><Source><Folder>C:\\in\\"
                 "</Folder><Mask>*.txt</Mask></Source></Config>\r\n",
                 "Config{Source{Folder{'C:\\in\\'} Mask{'*.txt'}}}"},
        ReadCase{"IndentedLikeTwoLineForm",
                 "<?xml version=\"1.0\"?>\n<Config>\n\t<Options>\r\n    <Position>\n      "
                 "<Item>1</Item>\n      <Item>3</Item>\n    </Position>\n  </Options>\n</Config>\n",
                 "Config{Options{Position{Item{'1'} Item{'3'}}}}"},
        ReadCase{"CommentsAndInstructionsAroundRoot",
                 "<?pi data?>\n<!--c-->\n<a/>\n<!--d-->\n<?end?>\n",
                 "?pi(data) !(c) a{} !(d) ?end()"},
        ReadCase{"CommentsInsidePosition",
                 "<Position><Item>3</Item><!-- 4 --><Other>5</Other><?pi 6?></Position>",
                 "Position{Item{'3'} !( 4 ) Other{'5'} ?pi(6)}"},
        ReadCase{"TextSplitByComment", "<a>x<!--c-->y</a>", "a{'x' !(c) 'y'}"},
        ReadCase{"CDataKeepsMarkupCharacters", "<a><![CDATA[<&>]]]></a>", "a{[<&>]]}"},
        ReadCase{"TextBesideCData", "<a>x<![CDATA[y]]>z</a>", "a{'x' [y] 'z'}"},
        ReadCase{"AttributesCheckedAndDropped",
                 "<a x=\"1\" y='&lt;2&#34;' z = \"3\"><b c=\"d\"\n/></a>", "a{b{}}"},
        ReadCase{"PrefixedAndNonAsciiNames", "<ns:Config><é-x.1/><日本/><_𐀀/></ns:Config>",
                 "ns:Config{é-x.1{} 日本{} _𐀀{}}"},
        ReadCase{"BracketsAndGreaterThanInText", "<a>]] x]y> z]]</a>", "a{']] x]y> z]]'}"},
        ReadCase{"InstructionTargetStartingWithXml", "<?xml-stylesheet href='a'?><a/>",
                 "?xml-stylesheet(href='a') a{}"},
        ReadCase{"CommentAndInstructionLineEnds", "<a><!--1\r\n2\r3--><?p 1\r\n2?></a>",
                 "a{!(1\n2\n3) ?p(1\n2)}"}),
    CaseName<ReadCase>);

// Text made only of blanks is dropped, but text with anything else in it keeps its blanks, as in
// LeadingAndTrailingBlanksKept. Whether text is blank is judged after references are expanded, so
// "&#32;&#9;" vanishes too, while a CDATA section stays even if blank. Line ends work the other
// way round: only those written literally become LF, so a CR from "&#13;" survives.
INSTANTIATE_TEST_SUITE_P(
    Whitespace, ReadsWellFormed,
    testing::Values(ReadCase{"BlankTextDropped", "<a> <b> \t\r\n</b>\n</a>", "a{b{}}"},
                    ReadCase{"BlankTextBetweenTopLevelNodesDropped", " \n<!--c--> \t <a/> \r\n ",
                             "!(c) a{}"},
                    ReadCase{"LeadingAndTrailingBlanksKept", "<a>  x \t</a>", "a{'  x \t'}"},
                    ReadCase{"BlankTextBesideCommentDropped", "<a> <!--c--> x</a>", "a{!(c) ' x'}"},
                    ReadCase{"LineEndsBecomeLf", "<a>x\r\ny\rz\n\r\n</a>", "a{'x\ny\nz\n\n'}"},
                    ReadCase{"ReferencedCrStaysCr", "<a>x&#13;&#10;y</a>", "a{'x\r\ny'}"},
                    ReadCase{"ReferencedBlankAloneDropped", "<a>&#32;&#9;</a>", "a{}"},
                    ReadCase{"BlankCDataKept", "<a><![CDATA[ ]]></a>", "a{[ ]}"}),
    CaseName<ReadCase>);

// Expansion is a single pass: "&amp;lt;" gives "&lt;" as text, not "<". Leading zeros do not
// count, so "&#0000066;" is B, and "&#x10FFFF;" is the highest code point a reference can name.
// WrittenEscapesReadBack uses the five numeric forms that Document::Write puts out.
INSTANTIATE_TEST_SUITE_P(
    References, ReadsWellFormed,
    testing::Values(
        ReadCase{"Predefined", "<a>&lt;&gt;&amp;&apos;&quot;</a>", "a{'<>&'\"'}"},
        ReadCase{"Decimal", "<a>&#65;&#0000066;&#233;&#128512;</a>", "a{'ABé😀'}"},
        ReadCase{"Hexadecimal", "<a>&#x41;&#x00e9;&#x20AC;&#x1F600;&#x10FFFF;</a>",
                 "a{'Aé€😀\U0010FFFF'}"},
        ReadCase{"WrittenEscapesReadBack", "<a>&#34;&#38;&#39;&#60;&#62;</a>", "a{'\"&'<>'}"},
        ReadCase{"ReferenceToAmpersandNotExpandedTwice", "<a>&amp;lt;</a>", "a{'&lt;'}"}),
    CaseName<ReadCase>);

// A byte order mark is not text; otherwise it would be refused as text before the root. The
// DOCTYPE with an internal subset is built to mislead a skipper that merely looks for the next "]"
// or ">": these stand inside a quoted entity value, a comment, an attribute default and an
// instruction, and none of them may end the subset.
INSTANTIATE_TEST_SUITE_P(
    Prolog, ReadsWellFormed,
    testing::Values(
        ReadCase{"ByteOrderMark", "\xEF\xBB\xBF<a>é</a>", "a{'é'}"},
        ReadCase{"ByteOrderMarkAndDeclaration",
                 "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>é</a>", "a{'é'}"},
        ReadCase{"AllPseudoAttributes",
                 "<?xml version='1.0' encoding='utf-8' standalone='no' ?>\n<a/>", "a{}"},
        ReadCase{"LaterMinorVersion", "<?xml version=\"1.1\"?><a/>", "a{}"},
        ReadCase{"DoctypeWithInternalSubsetSkipped",
                 "<?xml version=\"1.0\"?>\n<!DOCTYPE a [\n<!ENTITY e \"x>y\">\n<!-- ] -->\n"
                 "<!ELEMENT a (#PCDATA)>\n<!ATTLIST a b CDATA '>'>\n%pe;\n<?p ]?>\n]>\n<a>t</a>",
                 "a{'t'}"},
        ReadCase{"DoctypeSystem", "<!DOCTYPE a SYSTEM \"a.dtd\"><a/>", "a{}"},
        ReadCase{"DoctypePublic", "<!DOCTYPE a PUBLIC \"-//x//y\" 'a.dtd' [ ] ><a/>", "a{}"}),
    CaseName<ReadCase>);

TEST(ReadsEmptyInput, AsDocumentWithoutRoot) {
  // Input with no content is a valid document without a root, with or without a byte order mark.
  // Blanks alone are not: OnlyBlanks among the malformed cases expects an error.
  for (std::string_view input : {""sv, "\xEF\xBB\xBF"sv}) {
    Document document = Document::Parse(input);
    EXPECT_EQ(document.TopLevel().ChildCount(), 0u);
    EXPECT_EQ(document.FindRootElement("Config"), nullptr);
  }
}

TEST(ReadsDeclaration, IntoVersionAndEncoding) {
  Document declared = Document::Parse("<?xml version='1.1' encoding='utf-8'?><a/>");
  EXPECT_EQ(declared.version, "1.1");
  // The encoding keeps the spelling of the declaration, here in lower case, whereas the default
  // used without a declaration is in capitals.
  EXPECT_EQ(declared.encoding, "utf-8");
  Document undeclared = Document::Parse("<a/>");
  EXPECT_EQ(undeclared.version, "1.0");
  EXPECT_EQ(undeclared.encoding, "UTF-8");
}

// ---- Malformed documents ----------------------------------------------------

struct MalformedCase {
  const char* name;
  std::string input;
  // Counted from 1; LF, CR and CR LF each end one line.
  int line;
  std::string reason;  // a part of the reason
};

// Inputs in these tables may hold NUL or bytes that are not UTF-8, so only the name is printed.
void PrintTo(const MalformedCase& c, std::ostream* out) {
  *out << c.name;
}

class RejectsMalformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(RejectsMalformed, WithReasonAndLine) {
  const ParseError error = ParseFailure(GetParam().input);
  // Comparing only a part leaves the wording around it free to change. The whole reason is
  // streamed out because a failed search would otherwise show just a position.
  EXPECT_NE(error.Reason().find(GetParam().reason), std::string::npos) << error.Reason();
  EXPECT_EQ(error.Line(), GetParam().line) << error.Reason();
}

INSTANTIATE_TEST_SUITE_P(
    Structure, RejectsMalformed,
    testing::Values(
        MalformedCase{"UnclosedRoot", "<a>\n<b></b>\n", 3, "the end tag </a> is missing"},
        MalformedCase{"WrongEndTag", "<a>\n</b>", 2, "</b> does not match: </a> was expected"},
        MalformedCase{"EndTagWithoutStart", "\n</a>", 2, "</a> has no start tag"},
        MalformedCase{"SecondRoot", "<a></a>\n<b/>", 2, "Only one root element"},
        MalformedCase{"TextAfterRoot", "<a/>\ntext", 2, "Text is not allowed after the root"},
        MalformedCase{"TextBeforeRoot", "x<a/>", 1, "Text is not allowed before the root"},
        MalformedCase{"OnlyBlanks", "\n \n", 3, "no root element"},
        MalformedCase{"OnlyComment", "<!-- only -->", 1, "no root element"},
        MalformedCase{"LinesEndedByCr", "<a>\r\r</b>", 3, "does not match"},
        MalformedCase{"LinesEndedByCrLf", "<a>\r\n\r\n</b>", 3, "does not match"},
        MalformedCase{"CDataEndInText", "<a>\n]]></a>", 2, "']]>' is not allowed in text"},
        MalformedCase{"DoubleHyphenInComment", "<a>\n<!-- a -- b --></a>", 2, "'--' is not"},
        MalformedCase{"CommentEndingInHyphen", "<a><!-- x ---></a>", 1, "'--' is not"},
        MalformedCase{"UnclosedComment", "<a><!-- x\n", 2, "end of file inside a comment"},
        MalformedCase{"UnclosedCData", "<a><![CDATA[x</a>", 1, "end of file inside a CDATA"},
        MalformedCase{"CDataAtTopLevel", "<![CDATA[x]]><a/>", 1, "only allowed inside an element"},
        MalformedCase{"UnclosedInstruction", "<a><?pi x", 1, "inside a processing instruction"},
        MalformedCase{"UnknownMarkup", "<a><!foo></a>", 1, "Unknown markup"},
        MalformedCase{"BlankAfterLessThan", "< a/>", 1, "Expected an element name"},
        MalformedCase{"DigitStartsName", "<1a/>", 1, "Expected an element name"},
        MalformedCase{"UnclosedStartTag", "<a\n", 2, "end of file inside the start tag <a>"},
        MalformedCase{"DuplicateAttribute", "<a x='1'\n x='2'/>", 2, "x appears twice in <a>"},
        MalformedCase{"LessThanInAttribute", "<a x='<'/>", 1, "'<' is not allowed in an attr"},
        MalformedCase{"UnquotedAttribute", "<a x=1/>", 1, "Expected a quoted attribute value"},
        MalformedCase{"AttributeWithoutValue", "<a x/>", 1, "Expected '=' after the attribute"},
        MalformedCase{"AttributesWithoutBlank", "<a x='1'y='2'/>", 1, "Expected whitespace"},
        MalformedCase{"UnclosedAttributeValue", "<a x='1/>", 1, "inside an attribute value"},
        MalformedCase{"DoctypeAfterRoot", "<a/>\n<!DOCTYPE a>", 2, "DOCTYPE is only allowed"},
        MalformedCase{"SecondDoctype", "<!DOCTYPE a>\n<!DOCTYPE a><a/>", 2, "only allowed once"},
        MalformedCase{"UnknownDoctypeDeclaration", "<!DOCTYPE a [\n<!FOO x>]><a/>", 2,
                      "Unknown declaration <!FOO"},
        MalformedCase{"UnclosedDoctype", "<!DOCTYPE a [\n<!ELEMENT a ANY>", 2,
                      "end of file inside the DOCTYPE"}),
    CaseName<MalformedCase>);

// The declaration must be the very first thing in the text, so a single blank before it is an
// error. Its parts have a fixed order, version, encoding, standalone: an encoding after standalone
// is reported as unexpected although the name is known. Version 2.0 is refused while 1.1 is
// accepted among the well-formed cases. XML in capitals is a reserved target, not another spelling
// of the declaration.
INSTANTIATE_TEST_SUITE_P(
    Declaration, RejectsMalformed,
    testing::Values(
        MalformedCase{"DeclarationAfterRoot", "<a/>\n<?xml version='1.0'?>", 2,
                      "only allowed at the very start"},
        MalformedCase{"DeclarationAfterBlank", " <?xml version='1.0'?><a/>", 1,
                      "only allowed at the very start"},
        MalformedCase{"ReservedTarget", "<?XML version='1.0'?><a/>", 1, "XML is reserved"},
        MalformedCase{"EmptyDeclaration", "<?xml?><a/>", 1, "must begin with version"},
        MalformedCase{"NoVersion", "<?xml encoding='UTF-8'?><a/>", 1, "must begin with version"},
        MalformedCase{"VersionTwo", "<?xml version='2.0'?><a/>", 1, "Unsupported XML version"},
        MalformedCase{"BadStandalone", "<?xml version='1.0' standalone='maybe'?><a/>", 1,
                      "standalone must be"},
        MalformedCase{"UnknownPseudoAttribute", "<?xml version='1.0' foo='x'?><a/>", 1,
                      "Unexpected foo"},
        MalformedCase{"PseudoAttributesOutOfOrder",
                      "<?xml version='1.0' standalone='yes' encoding='UTF-8'?><a/>", 1,
                      "Unexpected encoding"},
        MalformedCase{"PseudoAttributesWithoutBlank", "<?xml version='1.0'encoding='UTF-8'?>", 1,
                      "Expected whitespace"},
        MalformedCase{"InvalidEncodingName", "<?xml version='1.0' encoding='9x'?><a/>", 1,
                      "Invalid encoding name \"9x\""},
        MalformedCase{"UnclosedDeclaration", "<?xml version='1.0'\n", 2,
                      "end of file inside the XML declaration"},
        MalformedCase{"TruncatedDeclaration", "<?xml", 1,
                      "end of file inside the XML declaration"}),
    CaseName<MalformedCase>);

// Entities declared in a DOCTYPE stay undefined, because the internal subset is skipped and not
// evaluated. ReferenceBeyondUnicode is one past the highest code point, which the Hexadecimal case
// accepts. HugeReference has twenty digits, more than 64 bits can hold, so the number must not
// wrap round to some valid character while it is being read. The x of a hexadecimal reference must
// be small: with a capital X the reader looks for decimal digits and finds none.
INSTANTIATE_TEST_SUITE_P(
    References, RejectsMalformed,
    testing::Values(
        MalformedCase{"UndefinedEntity", "<a>\n&nbsp;</a>", 2, "Undefined entity &nbsp;"},
        MalformedCase{"EntityDeclaredInDoctype", "<!DOCTYPE a [<!ENTITY e \"x\">]>\n<a>&e;</a>", 2,
                      "Undefined entity &e;"},
        MalformedCase{"EntityInAttribute", "<a x='&e;'/>", 1, "Undefined entity &e;"},
        MalformedCase{"ReferenceWithoutSemicolon", "<a>&amp</a>", 1, "Expected ';'"},
        MalformedCase{"BareAmpersand", "<a>a & b</a>", 1, "an ampersand is written &#38;"},
        MalformedCase{"NulReference", "<a>&#0;</a>", 1, "&#0; does not stand for a character"},
        MalformedCase{"ControlReference", "<a>&#1;</a>", 1, "does not stand for a character"},
        MalformedCase{"SurrogateReference", "<a>&#xD800;</a>", 1, "does not stand for"},
        MalformedCase{"NonCharacterReference", "<a>&#xFFFE;</a>", 1, "does not stand for"},
        MalformedCase{"ReferenceBeyondUnicode", "<a>&#x110000;</a>", 1, "does not stand for"},
        MalformedCase{"HugeReference", "<a>&#99999999999999999999;</a>", 1, "does not stand for"},
        MalformedCase{"NoDigits", "<a>&#;</a>", 1, "Expected digits after &#"},
        MalformedCase{"NoHexDigits", "<a>&#x;</a>", 1, "Expected hexadecimal digits"},
        MalformedCase{"CapitalX", "<a>&#X41;</a>", 1, "Expected digits after &#"},
        MalformedCase{"LetterInDecimal", "<a>&#12a;</a>", 1, "Expected ';'"}),
    CaseName<MalformedCase>);

// The Nul case needs the s suffix: without it the string would be built from a character pointer
// and end at the NUL, leaving only an unclosed root. For a bad sequence the reason names its first
// byte, as in EncodedSurrogate, where ED A0 80 is reported as 0xED. TruncatedAtEnd has its fault
// after a complete root element, so the check has to cover the text to its last byte.
INSTANTIATE_TEST_SUITE_P(
    Characters, RejectsMalformed,
    testing::Values(
        MalformedCase{"Nul", "<a>\n\0</a>"s, 2, "U+0000 is not allowed"},
        MalformedCase{"Control", "<a>\x01</a>", 1, "U+0001 is not allowed"},
        MalformedCase{"NonCharacter", "<a>\xEF\xBF\xBE</a>", 1, "U+FFFE is not allowed"},
        MalformedCase{"Latin1WithoutDeclaration", "<a>\n\nt\xE9</a>", 3, "Invalid UTF-8 byte 0xE9"},
        MalformedCase{"Overlong", "<a>\xC0\xAF</a>", 1, "Invalid UTF-8 byte 0xC0"},
        MalformedCase{"EncodedSurrogate", "<a>\xED\xA0\x80</a>", 1, "Invalid UTF-8 byte 0xED"},
        MalformedCase{"BeyondUnicode", "<a>\xF4\x90\x80\x80</a>", 1, "Invalid UTF-8 byte 0xF4"},
        MalformedCase{"LoneContinuation", "<a>\x80</a>", 1, "Invalid UTF-8 byte 0x80"},
        MalformedCase{"TruncatedAtEnd", "<a/>\xE2\x82", 1, "Invalid UTF-8 byte 0xE2"}),
    CaseName<MalformedCase>);

// ---- The error message --------------------------------------------------------

// The reason, CR LF, "Line: " and the number, CR LF, and the first 40
// characters (not bytes) of the text, where bytes that are no UTF-8 and
// characters XML forbids show as U+FFFD.
TEST(ParseErrorMessage, IsReasonLineAndTextStart) {
  // Each of these letters takes two bytes in UTF-8, so a limit of 40 bytes and one of 40
  // characters give different results.
  const std::string fiftyAcute = [] {
    std::string text;
    for (int i = 0; i < 50; ++i) text += "é";
    return text;
  }();
  // In the second case the start tag uses 3 of the 40 characters, which leaves 37 letters of two
  // bytes each, hence the cut at 37 * 2 = 74 bytes. The first case shows that line ends in the
  // quoted text stay as they were in the input, CR LF included. In the last two, one replacement
  // character stands for the one bad byte or character.
  const struct {
    const char* what;
    std::string input;
    std::string message;
  } cases[] = {
      {"reason, line and text", "<Config>\r\n<Source>\r\n</Target>",
       "The end tag </Target> does not match: </Source> was expected\r\nLine: 3\r\n"
       "<Config>\r\n<Source>\r\n</Target>"},
      {"forty characters, not bytes", "<a>" + fiftyAcute,
       "Unexpected end of file: the end tag </a> is missing\r\nLine: 1\r\n<a>" +
           fiftyAcute.substr(0, 37 * 2)},
      {"invalid bytes", "<a>\xE9</a>",
       "Invalid UTF-8 byte 0xE9 (a file in another encoding must name it in the XML "
       "declaration)\r\nLine: 1\r\n<a>\xEF\xBF\xBD</a>"},
      {"characters XML forbids", "<a>\0</a>"s,
       "The character U+0000 is not allowed in an XML document\r\nLine: 1\r\n"
       "<a>\xEF\xBF\xBD</a>"},
  };
  // what goes into the failure output, since all the cases share this one test.
  for (const auto& c : cases) EXPECT_EQ(ParseFailure(c.input).Message(), c.message) << c.what;
}

// ---- Depth ----------------------------------------------------------------------

// Far deeper than any call stack would survive if parsing, writing or
// destroying recursed per level.
constexpr int kDeep = 100000;

TEST(DeepNesting, ParsesWritesAndDestroysWithoutRecursion) {
  std::string body;
  for (int i = 0; i < kDeep; ++i) body += "<e>";
  body += "x";
  for (int i = 0; i < kDeep; ++i) body += "</e>";
  {
    // The document lives only in this block, so destroying the deep tree at the closing brace is
    // part of the test.
    Document document = Document::Parse(body);
    const xml::Node* node = &document.TopLevel();
    int depth = 0;
    // Goes down while the sole child is an element and stops at the innermost one, whose only
    // child is the text. The count starts above the root, so the root is level 1 and the depth
    // equals kDeep.
    while (node->ChildCount() == 1 && node->Child(0).Kind() == xml::NodeKind::Element) {
      node = &node->Child(0);
      ++depth;
    }
    EXPECT_EQ(depth, kDeep);
    EXPECT_EQ(node->Text(), "x");
    // The body comes back unchanged because it has no blanks between tags, no attributes and
    // nothing to escape; Write adds the declaration with the default version and encoding, and the
    // line ends.
    EXPECT_EQ(document.Write(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + body + "\r\n");
  }
}

TEST(DeepNesting, UnclosedReportsTheInnermostEndTag) {
  std::string body;
  // The names run from e0 to e9 in turn, and the last index, 99999, gives e9. If every element had
  // the same name, the reason could not show which level it refers to.
  for (int i = 0; i < kDeep; ++i) body += "<e" + std::to_string(i % 10) + ">";
  const std::string reason = ParseFailure(body).Reason();
  // The root is e0, so a reader that reported the outermost open element would fail here.
  EXPECT_NE(reason.find("</e9> is missing"), std::string::npos) << reason;
}

}  // namespace
