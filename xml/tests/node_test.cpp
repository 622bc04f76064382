/*
 * Checks nodes and documents as a caller uses them: reading text, finding elements by name,
 * replacing children, and clearing or destroying a document. Many cases parse a short literal and
 * then question the tree, so they also rest on the reader dropping blank text; others build their
 * nodes directly. Picture turns a changed subtree into one string to compare.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "xml/Document.h"
#include "xml/tests/Picture.h"

namespace {

using xml::Document;
using xml::Node;
using xml::NodeKind;
using xml::testing::Picture;

struct TextCase {
  const char* name;
  std::string element;
  std::optional<std::string> text;  // nothing: NotSingleTextNodeError
};

// GoogleTest finds this function by the type of its argument, so a failing case shows its name
// instead of the raw bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* out) {
  *out << c.name;
}

class ElementText : public testing::TestWithParam<TextCase> {};

TEST_P(ElementText, IsTheSingleTextOrCDataChild) {
  Document document = Document::Parse(GetParam().element);
  const Node& element = document.TopLevel().Child(0);
  if (GetParam().text) {
    EXPECT_EQ(element.Text(), *GetParam().text);
  } else {
    EXPECT_THROW(element.Text(), xml::NotSingleTextNodeError);
  }
}

// An element without children and one with only blank text both give the empty string, since the
// reader drops the blanks. A single child is not enough by itself: in OnlyComment the one child is
// a comment, so Text throws.
INSTANTIATE_TEST_SUITE_P(
    Cases, ElementText,
    testing::Values(TextCase{"NoChildren", "<a/>", ""}, TextCase{"BlankOnly", "<a> \n </a>", ""},
                    TextCase{"Text", "<a> x </a>", " x "},
                    TextCase{"CData", "<a><![CDATA[<x>]]></a>", "<x>"},
                    TextCase{"ChildElement", "<a><b>x</b></a>", std::nullopt},
                    TextCase{"EmptyChildElement", "<a><b/></a>", std::nullopt},
                    TextCase{"OnlyComment", "<a><!--x--></a>", std::nullopt},
                    TextCase{"TextSplitByComment", "<a>x<!--c-->y</a>", std::nullopt},
                    TextCase{"TextAndCData", "<a>x<![CDATA[y]]></a>", std::nullopt},
                    TextCase{"TextAndElement", "<a>x<b/></a>", std::nullopt}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// The handler names the base class, so the test also requires NotSingleTextNodeError to derive
// from fw::Exception.
TEST(ElementText, ErrorMessage) {
  Document document = Document::Parse("<a><b/></a>");
  try {
    document.TopLevel().Child(0).Text();
    FAIL() << "no error";
  } catch (const fw::Exception& error) {
    EXPECT_EQ(error.Message(), "Element does not contain a single text node");
  }
}

// Every child of a container is read for its text, whatever its kind.
TEST(NodeText, OfOtherKindsIsTheirValue) {
  Document document = Document::Parse("<p><!-- 7 --><?pi 8?><![CDATA[9]]>10</p>");
  const Node& p = document.TopLevel().Child(0);
  ASSERT_EQ(p.ChildCount(), 4u);
  // A comment keeps its blanks, while the blank between target and data belongs to neither, so the
  // instruction's text is 8 alone.
  EXPECT_EQ(p.Child(0).Text(), " 7 ");
  EXPECT_EQ(p.Child(1).Text(), "8");
  EXPECT_EQ(p.Child(2).Text(), "9");
  EXPECT_EQ(p.Child(3).Text(), "10");
}

TEST(FindChildElement, TakesTheFirstMatchOfNameOrLocalName) {
  Document document = Document::Parse(
      "<r><!--Item--><item>0</item><p:Item>1</p:Item><Item>2</Item><q:Item>3</q:Item></r>");
  const Node& r = *document.FindRootElement("r");
  ASSERT_NE(r.FindChildElement("Item"), nullptr);
  // Document order decides, not the closer match: p:Item stands before Item and matches by its
  // local name, so the text is 1. The comment is no element, and item differs in case.
  EXPECT_EQ(r.FindChildElement("Item")->Text(), "1");
  EXPECT_EQ(r.FindChildElement("q:Item")->Text(), "3");
  EXPECT_EQ(r.FindChildElement("ITEM"), nullptr);
  EXPECT_EQ(r.FindChildElement("p"), nullptr);
  EXPECT_EQ(r.ChildCount(), 5u);
}

TEST(FindRootElement, MatchesLocalNameAndCreatesNothing) {
  Document document = Document::Parse("<!--Config--><x:Config/>");
  EXPECT_NE(document.FindRootElement("Config"), nullptr);
  EXPECT_EQ(document.FindRootElement("Other"), nullptr);
  // Still the comment and x:Config: the failed lookup of Other has added no element.
  EXPECT_EQ(document.TopLevel().ChildCount(), 2u);
}

TEST(LocalName, IsTheNameAfterThePrefix) {
  EXPECT_EQ(Node(NodeKind::Element, "p:Item").LocalName(), "Item");
  EXPECT_EQ(Node(NodeKind::Element, "Item").LocalName(), "Item");
  // A text node keeps p:x as its value and has no name, hence no local name either.
  EXPECT_EQ(Node(NodeKind::Text, "p:x").LocalName(), "");
}

TEST(SetText, ReplacesTheChildren) {
  Document document = Document::Parse("<a>x<b/><!--c--></a>");
  Node& a = document.TopLevel().Child(0);
  a.SetText("y");
  EXPECT_EQ(Picture(a), "a{'y'}");
  // Empty text leaves no child at all; an empty text node would show in the picture as a pair of
  // quotes.
  a.SetText("");
  EXPECT_EQ(Picture(a), "a{}");
}

TEST(NodeKinds, HoldNameAndValueByKind) {
  const Node element(NodeKind::Element, "e");
  const Node text(NodeKind::Text, "t");
  const Node instruction("target", "data");
  EXPECT_EQ(element.Name(), "e");
  EXPECT_EQ(element.Value(), "");
  EXPECT_EQ(text.Name(), "");
  EXPECT_EQ(text.Value(), "t");
  EXPECT_EQ(instruction.Name(), "target");
  EXPECT_EQ(instruction.Value(), "data");
}

TEST(Document, ClearStartsAnew) {
  // Both declared values differ from the defaults, so the checks below would notice if Clear left
  // either one alone.
  Document document = Document::Parse("<?xml version='1.1' encoding='iso-8859-1'?><a/>");
  document.Clear();
  EXPECT_EQ(document.version, "1.0");
  EXPECT_EQ(document.encoding, "UTF-8");
  EXPECT_EQ(document.TopLevel().ChildCount(), 0u);
}

TEST(Document, DestroysAVeryLongChainBuiltInMemory) {
  auto document = std::make_unique<Document>();
  Node* node = &document->AppendRootElement("e");
  // node moves down to each new child, so the chain ends up 1000001 elements deep, the root
  // included.
  for (int i = 0; i < 1000000; ++i) node = &node->AppendElement("e");
  document.reset();  // would exhaust the stack if destruction recursed
}

}  // namespace
