// The warnings of a load: what a hand-written file probably meant otherwise,
// each naming the file and the element, while what is read stays as the
// file format says.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Exceptions.h"
#include "os/os.h"
#include "os/tests/TempFolder.h"
#include "settings/Settings.h"
#include "settings/tests/ConfigText.h"

namespace {

using settings_test::ConfigParts;
using settings_test::ConfigText;
using settings_test::TwoLineFile;
using Strings = std::vector<std::string>;

// One configuration file with all that loading it must give: the warnings, in order, and the
// settings read in spite of them. A case with no warnings claims that the load stays silent.
struct WarningCase {
  const char* name;
  std::string file;
  Strings warnings;  // each after the file's quoted full path and ": "
  settings::OverwriteMode mode;
  std::vector<std::int32_t> positions;
};

// Stands in an expected warning for the path of the working folder, which differs from test to
// test and is not known when the table is written. The test body replaces its first occurrence in
// each warning.
constexpr char kWorkingFolder[] = "{working folder}";

// Keeps failure messages to the case's name; the file text and the warnings would otherwise swamp
// them.
void PrintTo(const WarningCase& c, std::ostream* out) {
  *out << c.name;
}

class LoadWarningsTest : public testing::TestWithParam<WarningCase> {
 protected:
  // Must be declared before working_, which is built from its path. Members are destroyed in
  // reverse order, so working_ is gone before the folder it names.
  testing_fs::TempFolder folder_;
  testing_fs::WorkingFolder working_{folder_.Path()};
};

// Writes the case's file into the fresh working folder, loads it by its bare name and compares
// everything the load gives back. The expected warnings are completed here, since both the path in
// front and the working folder depend on the running test.
TEST_P(LoadWarningsTest, NameTheFileAndTheElementAndReadAsTheFormatSays) {
  const WarningCase& c = GetParam();
  testing_fs::WriteFile("Kelvra.Config", c.file);
  settings::Settings settings;
  Strings warnings;
  EXPECT_TRUE(settings::Load("Kelvra.Config", settings, warnings));
  Strings expected;
  const std::string file = "\"" + os::FullPath("Kelvra.Config") + "\": ";
  // Taken by value, because the marker is replaced in the copy while the case itself stays const.
  for (std::string warning : c.warnings) {
    // The working folder is the test's own only while it runs.
    if (const std::size_t at = warning.find(kWorkingFolder); at != std::string::npos)
      warning.replace(at, std::string_view(kWorkingFolder).size(), os::FullPath(""));
    expected.push_back(file + warning);
  }
  // Compares the whole list, so an extra warning, a missing one or a changed order fails as much
  // as a wrong text.
  EXPECT_EQ(warnings, expected);
  EXPECT_EQ(settings.overwriteMode, c.mode);
  EXPECT_EQ(settings.positions, c.positions);
  // The plain load reads the same.
  settings::Settings plain;
  // The overload without a list must not differ in what it reads: asking for warnings may not
  // change the settings.
  settings::Load("Kelvra.Config", plain);
  EXPECT_EQ(plain, settings);
}

// A configuration that loads without a warning, as the first case below proves. The other cases
// start from it and change one or two parts, so that a warning can be traced to that change. The
// two items give the positions {1, 2} that most of the cases expect.
ConfigParts Written() {
  ConfigParts parts;
  parts.sourceFolder = "C:\\in\\";
  parts.mask = "*.txt";
  parts.targetFolder = "D:\\out\\";
  parts.items = settings_test::Items({"1", "2"});
  return parts;
}

// Builds the file text from a fresh Written() with one change applied, so cases cannot affect each
// other. The parameter is a plain function pointer: a lambda passed here must capture nothing.
std::string With(void (*change)(ConfigParts&)) {
  ConfigParts parts = Written();
  change(parts);
  return ConfigText(parts);
}

// The hint for a text unlike any keyword. The cases with "always" and "Always" expect a different
// one, which points straight at the odd spelling "allways".
const std::string kKeywords = "the keywords are \"no\", \"allways\" and \"ifnewest\"";

// Each case pairs a slip with its warnings and with the settings that are read all the same. An
// unknown Overwrite text reads as kNever, and an unknown element changes nothing. In
// UnknownNamesOnEveryLevel the names under Config come first, then those inside its children, then
// the missing mask. Names are matched by case, so "folder" is unknown beside "Folder", but without
// their prefix: x:Position draws no warning and its item gives {3}.
INSTANTIATE_TEST_SUITE_P(
    Slips, LoadWarningsTest,
    testing::Values(
        WarningCase{"AsTheProgramWritesIt",
                    ConfigText(Written()),
                    {},
                    settings::OverwriteMode::kNever,
                    {1, 2}},
        WarningCase{"AlwaysWithOneL",
                    With([](ConfigParts& p) { p.overwrite = "always"; }),
                    {"Config/Options/Overwrite \"always\" is no keyword and is read as \"no\" "
                     "(the keyword for replacing is \"allways\")"},
                    settings::OverwriteMode::kNever,
                    {1, 2}},
        WarningCase{"AlwaysInCapitals",
                    With([](ConfigParts& p) { p.overwrite = "Always"; }),
                    {"Config/Options/Overwrite \"Always\" is no keyword and is read as \"no\" "
                     "(the keyword for replacing is \"allways\")"},
                    settings::OverwriteMode::kNever,
                    {1, 2}},
        WarningCase{"OtherText",
                    With([](ConfigParts& p) { p.overwrite = "yes"; }),
                    {"Config/Options/Overwrite \"yes\" is no keyword and is read as \"no\" (" +
                     kKeywords + ")"},
                    settings::OverwriteMode::kNever,
                    {1, 2}},
        // The keyword is compared in lower case, and the program writes an
        // empty text itself for no keyword: neither is a slip.
        WarningCase{"KeywordInMixedCase",
                    With([](ConfigParts& p) { p.overwrite = "IfNewest"; }),
                    {},
                    settings::OverwriteMode::kIfNewest,
                    {1, 2}},
        WarningCase{"EmptyOverwrite",
                    With([](ConfigParts& p) { p.overwrite = ""; }),
                    {},
                    settings::OverwriteMode::kNever,
                    {1, 2}},
        WarningCase{
            "PositionsForPosition",
            With([](ConfigParts& p) { p.inOptions = "<Positions><Item>4</Item></Positions>"; }),
            {"Config/Options/Positions is no element of the settings and is ignored (the "
             "names there are Overwrite and Position)"},
            settings::OverwriteMode::kNever,
            {1, 2}},
        WarningCase{"UnknownNamesOnEveryLevel",
                    TwoLineFile("<Source><Folder>C:\\in\\</Folder><Masks>*</Masks></Source>"
                                "<Target><Folder>D:\\</Folder><folder>E:\\</folder></Target>"
                                "<Option/><Options><x:Position><Item>3</Item></x:Position>"
                                "</Options>"),
                    {"Config/Option is no element of the settings and is ignored (the names "
                     "there are Source, Target and Options)",
                     "Config/Source/Masks is no element of the settings and is ignored (the names "
                     "there are Folder and Mask)",
                     "Config/Target/folder is no element of the settings and is ignored (the names "
                     "there are Folder)",
                     "there is no Config/Source/Mask: it matches no file, so no run copies "
                     "anything"},
                    settings::OverwriteMode::kNever,
                    {3}},
        WarningCase{"ItemsThatAreNoNumbers",
                    With([](ConfigParts& p) {
                      // Seven children give {0, 7, 0, 0, 0, 31, 0}. A leading blank is accepted,
                      // so " 7" reads as 7, while the trailing one in "7 " makes it 0. "$1F" is
                      // hexadecimal for 31, and 2147483648 is one more than the largest 32-bit
                      // integer. Items 2 and 6 are valid and draw no warning, but they still
                      // count, so the numbers in the warnings run 1, 3, 4, 5, 7.
                      p.items =
                          "<Item>one</Item><Item> 7</Item><Item>7 </Item><!--<Item>1</Item>-->"
                          "<Item>2147483648</Item><Item>$1F</Item><Item></Item>";
                    }),
                    {"item 1 of Config/Options/Position, \"one\", is no 32-bit integer and is read "
                     "as position 0",
                     "item 3 of Config/Options/Position, \"7 \", is no 32-bit integer and is read "
                     "as position 0",
                     "item 4 of Config/Options/Position is a comment (\"<Item>1</Item>\"), not an "
                     "element, and counts all the same: it is read as position 0 (remove it to "
                     "leave the position out)",
                     "item 5 of Config/Options/Position, \"2147483648\", is no 32-bit integer and "
                     "is read as position 0",
                     "item 7 of Config/Options/Position, \"\", is no 32-bit integer and is read as "
                     "position 0"},
                    settings::OverwriteMode::kNever,
                    {0, 7, 0, 0, 0, 31, 0}},
        WarningCase{"NoTarget",
                    TwoLineFile("<Source><Folder>C:\\in\\</Folder><Mask>*</Mask></Source>"),
                    {std::string("there is no Config/Target/Folder: the copies go into the working "
                                 "folder \"") +
                     kWorkingFolder + "\""},
                    settings::OverwriteMode::kNever,
                    {}},
        WarningCase{
            "EmptyTargetFolder",
            With([](ConfigParts& p) { p.targetFolder = ""; }),
            {std::string(
                 "Config/Target/Folder is empty: the copies go into the working folder \"") +
             kWorkingFolder + "\""},
            settings::OverwriteMode::kNever,
            {1, 2}},
        // Every child of Position counts, whatever its kind: one that is no
        // element is a position nobody sees in the file as one.
        WarningCase{"NodesThatAreNoElements",
                    With([](ConfigParts& p) {
                      // Five children, of which only the first is an element. The others are read
                      // by their own content: the comment as 3, the text as 2, the CDATA section
                      // "x" as 0 since it is no number, and the processing instruction as 4, from
                      // what follows its target "item".
                      p.items = "<Item>1</Item><!--3-->2<![CDATA[x]]><?item 4?>";
                    }),
                    {"item 2 of Config/Options/Position is a comment (\"3\"), not an element, and "
                     "counts all the same: it is read as position 3 (remove it to leave the "
                     "position out)",
                     "item 3 of Config/Options/Position is text (\"2\"), not an element, and "
                     "counts all the same: it is read as position 2 (remove it to leave the "
                     "position out)",
                     "item 4 of Config/Options/Position is a CDATA section (\"x\"), not an "
                     "element, and counts all the same: it is read as position 0 (remove it to "
                     "leave the position out)",
                     "item 5 of Config/Options/Position is a processing instruction (\"4\"), not "
                     "an element, and counts all the same: it is read as position 4 (remove it "
                     "to leave the position out)"},
                    settings::OverwriteMode::kNever,
                    {1, 3, 2, 0, 4}},
        // Blanks between the items are no children: the layout of the
        // shipped example reads without a word.
        WarningCase{"IndentedItems",
                    With([](ConfigParts& p) {
                      // Were the blanks counted like the text "2" in the case above, there would
                      // be five children here instead of two, and each real position would move.
                      p.items = "\r\n      <Item>1</Item>\r\n      <Item>2</Item>\r\n    ";
                    }),
                    {},
                    settings::OverwriteMode::kNever,
                    {1, 2}},
        WarningCase{"EmptyMask",
                    With([](ConfigParts& p) { p.mask = ""; }),
                    {"Config/Source/Mask is empty: it matches no file, so no run copies anything"},
                    settings::OverwriteMode::kNever,
                    {1, 2}},
        WarningCase{"NoMask",
                    TwoLineFile("<Source><Folder>C:\\in\\</Folder></Source><Target><Folder>D:\\"
                                "</Folder></Target>"),
                    {"there is no Config/Source/Mask: it matches no file, so no run copies "
                     "anything"},
                    settings::OverwriteMode::kNever,
                    {}},
        // A warning is one line of standard error or one event: what the
        // file holds is quoted with its line breaks and tabs escaped.
        WarningCase{"TextsHoldingLineBreaks",
                    With([](ConfigParts& p) {
                      // "&lt;" is needed because a bare "<" would open a tag in element text; once
                      // read, the value holds "<0>forged" after a line break. Unescaped in the
                      // warning, that part would start a line of its own and pass for a separate
                      // message.
                      p.overwrite = "yes\n&lt;0>forged";
                      // Inside a comment "<" may stand as it is. Neither content is a number as a
                      // whole, so both read as 0, although they begin with 1 and 2.
                      p.items = "<Item>1\tx</Item><!--2\n<0>forged-->";
                    }),
                    {"Config/Options/Overwrite \"yes\\n<0>forged\" is no keyword and is read as "
                     "\"no\" (" +
                         kKeywords + ")",
                     "item 1 of Config/Options/Position, \"1\\tx\", is no 32-bit integer and is "
                     "read as position 0",
                     "item 2 of Config/Options/Position is a comment (\"2\\n<0>forged\"), not an "
                     "element, and counts all the same: it is read as position 0 (remove it to "
                     "leave the position out)"},
                    settings::OverwriteMode::kNever,
                    {0, 0}},
        // A file without Config reads nothing, and nothing is said of it.
        WarningCase{"NoConfigElement",
                    settings_test::kDeclaration + "<config/>\r\n",
                    {},
                    settings::OverwriteMode::kNever,
                    {}}),
    [](const testing::TestParamInfo<WarningCase>& info) { return std::string(info.param.name); });

#ifndef _WIN32
// Windows names hold no control character; a Linux folder's may, and the
// warning naming the file and the working folder stays one line.
TEST(LoadWarningsPathTest, FolderNamesAreShownEscaped) {
  testing_fs::TempFolder folder;
  // The name holds a line feed and an escape character. The hexadecimal escape ends before "[",
  // which is no hexadecimal digit.
  const std::string odd = folder.Path() + "/a\nb\x1b[2K";
  // Stops the test on failure, since everything after it needs this folder to exist.
  ASSERT_TRUE(std::filesystem::create_directory(odd));
  testing_fs::WorkingFolder working(odd);
  // Has a mask but no target, so the one warning expected names both the file and the working
  // folder, and the odd name has to be escaped in two places.
  testing_fs::WriteFile("Kelvra.Config",
                        TwoLineFile("<Source><Folder>/in/</Folder><Mask>*</Mask></Source>"));
  settings::Settings settings;
  Strings warnings;
  EXPECT_TRUE(settings::Load("Kelvra.Config", settings, warnings));
  // The doubled backslashes are single ones in the text: the line feed shows as a backslash and
  // "n", the escape character as a backslash and "x1b". The printable rest of the name stays
  // unchanged.
  const std::string shown = folder.Path() + "/a\\nb\\x1b[2K";
  EXPECT_EQ(warnings, Strings{"\"" + shown +
                              "/Kelvra.Config\": there is no Config/Target/Folder: the copies go "
                              "into the working folder \"" +
                              shown + "/\""});
}
#endif

// The warnings go straight into the caller's list, so those found before the exception are still
// there for the caller to show beside the error.
TEST(LoadWarningsErrorTest, WarningsBeforeAnErrorStay) {
  testing_fs::TempFolder folder;
  testing_fs::WorkingFolder working(folder.Path());
  // Holds two slips and then an error: no Target, the misspelt keyword, and an Item with an
  // element inside, which makes the load throw.
  testing_fs::WriteFile(
      "Kelvra.Config",
      TwoLineFile("<Source><Folder>C:\\in\\</Folder><Mask>*</Mask></Source><Options>"
                  "<Overwrite>always</Overwrite><Position><Item><x/></Item>"
                  "</Position></Options>"));
  settings::Settings settings;
  Strings warnings;
  EXPECT_THROW(settings::Load("Kelvra.Config", settings, warnings), fw::Exception);
  // An assertion that ends the test, because the next lines index the list and would read past its
  // end if it were shorter.
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("there is no Config/Target/Folder"), std::string::npos);
  EXPECT_NE(warnings[1].find("\"always\" is no keyword"), std::string::npos);
}

}  // namespace
