#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "xml/Document.h"
#include "xml/tests/Picture.h"

namespace {

using xml::Document;
using xml::Node;
using xml::NodeKind;
using xml::testing::Picture;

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

void PrintTo(const EscapeCase& c, std::ostream* out) {
  *out << c.name;
}

class WriteEscapes : public testing::TestWithParam<EscapeCase> {};

TEST_P(WriteEscapes, ExactlyFiveCharactersAsNumericReferences) {
  Document document;
  document.AppendRootElement("Mask").SetText(GetParam().text);
  EXPECT_EQ(document.Write(), kDeclaration + "<Mask>" + GetParam().written + "</Mask>\r\n");
}

TEST_P(WriteEscapes, AndReadsBackUnchanged) {
  Document document;
  document.AppendRootElement("Mask").SetText(GetParam().text);
  EXPECT_EQ(Document::Parse(document.Write()).FindRootElement("Mask")->Text(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteEscapes,
    testing::Values(EscapeCase{"FiveCharacters", "a\"b&c'd<e>f", "a&#34;b&#38;c&#39;d&#60;e&#62;f"},
                    EscapeCase{"Ampersand", "*&*.txt", "*&#38;*.txt"},
                    EscapeCase{"NamedReferenceText", "&amp;", "&#38;amp;"},
                    EscapeCase{"CDataEnd", "]]>", "]]&#62;"},
                    EscapeCase{"OtherCharactersAsTheyAre", " C:\\x y\t€é;#% ", " C:\\x y\t€é;#% "}),
    [](const testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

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
  const std::string written = Document::Parse(indented).Write();
  EXPECT_EQ(written, kDeclaration +
                         "<Config><Source><Folder>C:\\in\\</Folder></Source><Options><Position>"
                         "<Item>1</Item><!-- x --></Position></Options></Config>\r\n");
  EXPECT_EQ(Picture(Document::Parse(written)), Picture(Document::Parse(indented)));
}

TEST(Write, RefusesAnEncodingOtherThanUtf8) {
  Document document = Document::Parse("<?xml version='1.0' encoding='ISO-8859-1'?><a>\xE9</a>");
  EXPECT_THROW(document.Write(), fw::Exception);
  document.encoding = "UTF-8";
  EXPECT_EQ(document.Write(), kDeclaration + "<a>é</a>\r\n");
}

}  // namespace
