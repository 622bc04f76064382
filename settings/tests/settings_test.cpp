/*
 * Runs settings::Load and settings::Save against real files in a temporary working folder and
 * compares file bytes, settings and error messages with what is expected. SettingsFileTest
 * supplies the folder and the store under test; Assign puts a plain Fields value into the store
 * and FieldsOf takes one out for comparison. Tests of loading fill the store with kBeforeLoad
 * first where kept values matter. Tests that expect the system's error text provoke the same
 * failure through the os functions beforehand, so the expected message follows the system they run
 * on. The working directory belongs to the whole process, so these tests cannot share a process
 * with others running at the same time.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "framework/Exceptions.h"
#include "os/os.h"
#include "os/tests/Blockers.h"
#include "os/tests/TempFolder.h"
#include "settings/Settings.h"
#include "settings/tests/ConfigText.h"
#include "xml/Document.h"

namespace {

using settings_test::kDeclaration;
using settings_test::TwoLineFile;
using testing_fs::ReadFile;
using testing_fs::WriteFile;
using Strings = std::vector<std::string>;

// Texts beyond ASCII, in UTF-8 as the settings hold them: "é", and a folder
// name with Cyrillic and CJK, and names in Greek, beyond the Basic
// Multilingual Plane, and in Latin letters that windows-1252 lacks.
const std::string kEAcute = "\xC3\xA9";
const std::string kCyrillicCjk = "src-\xD0\x96\xE6\x96\x87";
const std::string kGreek = "\xCE\xA9mega";
const std::string kEmoji = "\xF0\x9F\x98\x80";
// The literal is split before "d" because a hex escape takes in every hex digit that follows:
// "\xB3d" would be read as one number, not as a byte and a letter.
const std::string kPolishHungarian =
    "\xC5\x81\xC3\xB3"
    "d\xC5\xBA-\xC5\x91";

// A copy of the settings that can be compared and printed. The mode is held as a number, so a
// wrong one still shows in a failure message: 0 is never, 1 always, 2 if newest.
struct Fields {
  std::string sourceFolder;
  std::string sourceMask;
  std::string targetFolder;
  std::int32_t overwriteMode = 0;
  std::vector<std::int32_t> positions;

  bool operator==(const Fields&) const = default;
};

// The quotes make blanks at the ends of a text visible, which matters for cases such as "  C:\in
// ".
std::ostream& operator<<(std::ostream& out, const Fields& f) {
  out << "{source '" << f.sourceFolder << "', mask '" << f.sourceMask << "', target '"
      << f.targetFolder << "', mode " << f.overwriteMode << ", positions";
  for (const std::int32_t p : f.positions) out << ' ' << p;
  return out << "}";
}

// A setting left out here is compared by no test in this file, so a new member needs its place in
// Fields, here, in Assign and in the output operator.
Fields FieldsOf(const settings::Settings& settings) {
  return {settings.sourceFolder, settings.sourceMask, settings.targetFolder,
          static_cast<std::int32_t>(settings.overwriteMode), settings.positions};
}

// Overwrites each field that FieldsOf reads, so nothing of an earlier load or assignment remains
// in them.
void Assign(settings::Settings& settings, const Fields& fields) {
  settings.sourceFolder = fields.sourceFolder;
  settings.sourceMask = fields.sourceMask;
  settings.targetFolder = fields.targetFolder;
  settings.overwriteMode = static_cast<settings::OverwriteMode>(fields.overwriteMode);
  settings.positions = fields.positions;
}

// What the settings hold before a load, so that kept values are told apart
// from values the file set.
const Fields kBeforeLoad{"old-source", "old-mask", "old-target", 1, {9}};

// Written exactly as Save writes it, with folders ending in a backslash and no blanks between
// elements. That lets one text serve both as a file to load and as the bytes expected after a
// save.
const std::string kExampleContent =
    "<Source><Folder>C:\\in\\</Folder><Mask>*.txt</Mask></Source>"
    "<Target><Folder>D:\\out\\</Folder></Target>"
    "<Options><Overwrite>ifnewest</Overwrite>"
    "<Position><Item>3</Item><Item>12</Item></Position></Options>";
const Fields kExampleFields{"C:\\in\\", "*.txt", "D:\\out\\", 2, {3, 12}};

// Only the Options element, all else missing.
std::string OptionsOnly(const std::string& optionsContent) {
  return TwoLineFile("<Options>" + optionsContent + "</Options>");
}
// The expected result of loading an OptionsOnly file: the three texts are empty because their
// elements are missing. Load adds no backslash to an empty folder; that happens on saving.
Fields OptionsFields(std::int32_t mode, std::vector<std::int32_t> positions) {
  return {"", "", "", mode, std::move(positions)};
}

// A fresh temporary folder made the working directory for each test, since
// the configuration file lives in the working directory.
class SettingsFileTest : public testing::Test {
 protected:
  // The names in the working folder, sorted.
  Strings FolderNames() const { return testing_fs::NamesIn(folder_.Path()); }

  // Returns what settings::Load returns: false only says that no file was found, while a file that
  // cannot be read or understood raises an exception.
  bool Load() { return settings::Load(settings::kConfigFileName, store); }
  void Save() const { settings::Save(settings::kConfigFileName, store); }

  settings::Settings store;

 private:
  // Must stay declared before working_, which is built from its path. Members end in reverse
  // order, so working_ also ends while the folder still exists.
  testing_fs::TempFolder folder_;
  testing_fs::WorkingFolder working_{folder_.Path()};
};

// ---- Loading ----------------------------------------------------------------

struct LoadCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // be unique within its suite.
  std::string name;
  std::string file;
  Fields loaded;
};

// Prints the name alone; otherwise the whole file text would appear in the test's output.
std::ostream& operator<<(std::ostream& out, const LoadCase& c) {
  return out << c.name;
}

// The parameter comes in through WithParamInterface because SettingsFileTest already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class LoadSettingsTest : public SettingsFileTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(LoadSettingsTest, ReplacesTheSettingsFromTheFile) {
  WriteFile("Kelvra.Config", GetParam().file);
  // The old values differ from what most files here set, so an element missing from the file must
  // visibly reset its field, and a file without a Config root must visibly leave them alone.
  Assign(store, kBeforeLoad);
  EXPECT_TRUE(Load());
  EXPECT_EQ(FieldsOf(store), GetParam().loaded);
}

// Unlike OverwriteModeFromKeyword itself, Load ignores case: "ALLWAYS" gives 1 and "IfNewest"
// gives 2. It does not trim, so " ifnewest" gives 0, and "2" is an unknown keyword, not mode 2.
std::vector<LoadCase> OverwriteCases() {
  auto overwrite = [](const std::string& text) {
    return OptionsOnly("<Overwrite>" + text + "</Overwrite>");
  };
  return {
      {"IfNewestMixedCase", overwrite("IfNewest"), OptionsFields(2, {})},
      {"AlwaysWithOneL", overwrite("always"), OptionsFields(0, {})},
      {"AllwaysUpperCase", overwrite("ALLWAYS"), OptionsFields(1, {})},
      {"No", overwrite("no"), OptionsFields(0, {})},
      {"KeywordWithBlank", overwrite(" ifnewest"), OptionsFields(0, {})},
      {"Number", overwrite("2"), OptionsFields(0, {})},
      {"EmptyElement", overwrite(""), OptionsFields(0, {})},
      {"MissingElement", OptionsOnly(""), OptionsFields(0, {})},
  };
}

// Each child node of Position yields one entry, whatever its name, and even a comment does:
// <!--8--> gives 8. A text that is no number, or an empty item, gives 0 and keeps its place, so
// later entries do not move up. Repeats stay. "0x2D" is read as hexadecimal, 2 * 16 + 13 = 45.
std::vector<LoadCase> PositionCases() {
  auto position = [](const std::string& content) {
    return OptionsOnly("<Position>" + content + "</Position>");
  };
  return {
      {"ItemTexts",
       position("<Item>5</Item><Item> 7</Item><Item>7 </Item><Item>x</Item><Item>-2</Item>"
                "<Item>046</Item><Item>$1F</Item><Item></Item>"),
       OptionsFields(0, {5, 7, 0, 0, -2, 46, 31, 0})},
      {"ElementOfAnotherNameCounts", position("<Item>3</Item><Other>4</Other>"),
       OptionsFields(0, {3, 4})},
      {"CommentCounts", position("<Item>3</Item><!--8--><Item>4</Item>"),
       OptionsFields(0, {3, 8, 4})},
      {"RepeatsLargeAndWrappedValues",
       position("<Item>45</Item><Item>45</Item><Item>2147483648</Item><Item>$FFFFFFFF</Item>"
                "<Item>0x2D</Item>"),
       OptionsFields(0, {45, 45, 0, -1, 45})},
      {"EmptyPositionEmptiesTheList", position(""), OptionsFields(0, {})},
      {"MissingPositionEmptiesTheList", OptionsOnly(""), OptionsFields(0, {})},
  };
}

// Two outcomes must be kept apart: a file without a Config root, even an empty one, changes
// nothing, while an empty Config resets the fields to empty texts, mode 0 and no positions. Load
// returns true for both. IndentedFile also shows that the line breaks and blanks between items are
// not counted as positions; otherwise its list would hold more than 3 and 12. The encoding named
// in the declaration decides how bytes are read: 0xE9 in windows-1252 becomes the two bytes 0xC3
// 0xA9.
std::vector<LoadCase> FileFormCases() {
  const std::string eAcuteUtf8 = "\xC3\xA9";
  return {
      {"TwoLineFile", TwoLineFile(kExampleContent), kExampleFields},
      {"IndentedFile",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<Config>\n"
       "  <Source>\n    <Folder>C:\\in\\</Folder>\n    <Mask>*.txt</Mask>\n  </Source>\n"
       "  <Target>\n\t<Folder>D:\\out\\</Folder>\n  </Target>\n"
       "  <Options>\n    <Overwrite>ifnewest</Overwrite>\n"
       "    <Position>\n      <Item>3</Item>\n      <Item>12</Item>\n    </Position>\n"
       "  </Options>\n"
       "</Config>\n",
       kExampleFields},
      {"NoDeclaration", "<Config>" + kExampleContent + "</Config>", kExampleFields},
      {"CommentBeforeRoot",
       kDeclaration + "<!-- saved by hand -->\r\n" + "<Config>" + kExampleContent + "</Config>",
       kExampleFields},
      {"NoConfigRootKeepsEverything",
       kDeclaration + "<Settings><Source><Folder>X</Folder></Source></Settings>", kBeforeLoad},
      {"LowerCaseRootIsNotConfig", kDeclaration + "<config>" + kExampleContent + "</config>",
       kBeforeLoad},
      {"EmptyFileKeepsEverything", "", kBeforeLoad},
      {"EmptyConfigReadsEmptyTexts", TwoLineFile(""), {"", "", "", 0, {}}},
      {"UnknownElementsIgnored",
       TwoLineFile("<Extra>1</Extra><Source><Note>n</Note><Mask>*.a</Mask></Source>"),
       {"", "*.a", "", 0, {}}},
      {"FirstOfTwoElementsCounts",
       TwoLineFile("<Source><Mask>first</Mask><Mask>second</Mask></Source>"),
       {"", "first", "", 0, {}}},
      {"PrefixedNamesMatchByLocalName",
       TwoLineFile("<m:Source xmlns:m=\"urn:m\"><m:Mask>*.m</m:Mask></m:Source>"),
       {"", "*.m", "", 0, {}}},
      {"NamesAreCaseSensitive",
       TwoLineFile("<source><Mask>*.a</Mask></source>"),
       {"", "", "", 0, {}}},
      {"BlanksInsideTextsKept",
       TwoLineFile("<Source><Folder>  C:\\in  </Folder><Mask> *.txt</Mask></Source>"),
       {"  C:\\in  ", " *.txt", "", 0, {}}},
      {"CharacterReferencesAndCData",
       TwoLineFile("<Source><Mask>a&#38;b&#x26;c&#60;</Mask></Source>"
                   "<Target><Folder><![CDATA[D:\\x&y<z\\]]></Folder></Target>"),
       {"", "a&b&c<", "D:\\x&y<z\\", 0, {}}},
      {"Utf8Text",
       TwoLineFile("<Source><Mask>" + eAcuteUtf8 + "*.txt</Mask></Source>"),
       {"", kEAcute + "*.txt", "", 0, {}}},
      {"SingleByteEncodingToUtf8",
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
       "<Config><Source><Mask>\xE9*.txt</Mask></Source></Config>\r\n",
       {"", kEAcute + "*.txt", "", 0, {}}},
      {"NamesInAnyScript",
       TwoLineFile("<Source><Folder>C:\\" + kCyrillicCjk + "\\</Folder><Mask>" + kGreek + kEmoji +
                   "*.txt</Mask></Source><Target><Folder>D:\\" + kPolishHungarian +
                   "</Folder></Target>"),
       {"C:\\" + kCyrillicCjk + "\\", kGreek + kEmoji + "*.txt", "D:\\" + kPolishHungarian, 0, {}}},
      {"NamesInAnyScriptAsReferences",
       TwoLineFile("<Source><Folder>C:\\src-&#x416;&#25991;</Folder><Mask>&#937;mega&#x1F600;"
                   "</Mask></Source>"),
       {"C:\\" + kCyrillicCjk, kGreek + kEmoji, "", 0, {}}},
  };
}

std::string CaseName(const testing::TestParamInfo<LoadCase>& info) {
  return info.param.name;
}

// The first argument becomes a prefix of the test names, so the three tables may use the same case
// name without a clash.
INSTANTIATE_TEST_SUITE_P(Overwrite, LoadSettingsTest, testing::ValuesIn(OverwriteCases()),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Position, LoadSettingsTest, testing::ValuesIn(PositionCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(FileForm, LoadSettingsTest, testing::ValuesIn(FileFormCases()), CaseName);

// Where the file should be, no file is: the load says so and changes nothing.
struct NoFileCase {
  std::string name;
  // Runs inside the test body, when the temporary folder is already the working directory, so
  // relative names in it land there.
  std::function<void()> arrange;
};

std::ostream& operator<<(std::ostream& out, const NoFileCase& c) {
  return out << c.name;
}

class LoadFindingNoFileTest : public SettingsFileTest,
                              public testing::WithParamInterface<NoFileCase> {};

TEST_P(LoadFindingNoFileTest, KeepsEverythingAndSaysSo) {
  GetParam().arrange();
  Assign(store, kBeforeLoad);
  EXPECT_FALSE(Load());
  EXPECT_EQ(FieldsOf(store), kBeforeLoad);
}

// A folder that bears the file's name is treated like a missing file: Load returns false and
// raises no error.
INSTANTIATE_TEST_SUITE_P(
    Places, LoadFindingNoFileTest,
    testing::Values(NoFileCase{"NothingThere", [] {}},
                    NoFileCase{"FolderNamedLikeTheFile",
                               [] { testing_fs::MakeFolder("Kelvra.Config"); }}),
    [](const testing::TestParamInfo<NoFileCase>& info) { return info.param.name; });

// The file is written with a slash and loaded with a backslash, so both separators have to lead to
// the same file below the working folder.
TEST_F(SettingsFileTest, ConfigFileNameIsResolvedAgainstTheWorkingFolder) {
  testing_fs::MakeFolder("sub");
  WriteFile("sub/other.xml", TwoLineFile(kExampleContent));
  EXPECT_TRUE(settings::Load("sub\\other.xml", store));
  EXPECT_EQ(FieldsOf(store), kExampleFields);
}

// ---- Failures while loading ---------------------------------------------------

struct LoadErrorCase {
  std::string name;
  std::string file;
  Fields afterwards;  // fields read before the failure keep their new values
};

std::ostream& operator<<(std::ostream& out, const LoadErrorCase& c) {
  return out << c.name;
}

class LoadSettingsErrorTest : public SettingsFileTest,
                              public testing::WithParamInterface<LoadErrorCase> {};

// Fields are filled one after another while the tree is read, and an error does not roll them
// back. The cases pin that order: source folder, mask, target folder, overwrite mode, positions.
TEST_P(LoadSettingsErrorTest, StopsAtTheElementThatHoldsMoreThanText) {
  WriteFile("Kelvra.Config", GetParam().file);
  Assign(store, kBeforeLoad);
  try {
    Load();
    // Reached only if Load returned. ADD_FAILURE records the failure without throwing, so the
    // handler below does not swallow it.
    ADD_FAILURE() << "no error raised";
  } catch (const fw::Exception& error) {
    EXPECT_EQ(error.Message(), "Element does not contain a single text node");
  }
  EXPECT_EQ(FieldsOf(store), GetParam().afterwards);
}

// In MaskHoldsElement the source folder is already "C:\in" when the mask fails, and the rest is
// old. In OverwriteSplitByComment the missing folders have become empty, but mode 1 and position 9
// remain, since the comment splits the keyword into two text nodes. In SecondItemHoldsElement the
// list has been emptied and has received 5; the item with 7 is never reached.
INSTANTIATE_TEST_SUITE_P(
    Elements, LoadSettingsErrorTest,
    testing::Values(
        LoadErrorCase{"FolderHoldsElement",
                      TwoLineFile("<Source><Folder><Sub/></Folder><Mask>m</Mask></Source>"),
                      kBeforeLoad},
        LoadErrorCase{"MaskHoldsElement",
                      TwoLineFile("<Source><Folder>C:\\in</Folder><Mask>a<b/></Mask></Source>"),
                      {"C:\\in", "old-mask", "old-target", 1, {9}}},
        LoadErrorCase{"OverwriteSplitByComment",
                      TwoLineFile("<Source><Mask>m</Mask></Source><Options>"
                                  "<Overwrite>if<!--x-->newest</Overwrite></Options>"),
                      {"", "m", "", 1, {9}}},
        LoadErrorCase{"SecondItemHoldsElement",
                      OptionsOnly("<Overwrite>no</Overwrite>"
                                  "<Position><Item>5</Item><Item><Item>6</Item></Item>"
                                  "<Item>7</Item></Position>"),
                      {"", "", "", 0, {5}}}),
    [](const testing::TestParamInfo<LoadErrorCase>& info) { return info.param.name; });

// The whole file is parsed before the first field is set, so a syntax error, unlike an element
// with wrong content, leaves no field half updated.
TEST_F(SettingsFileTest, MalformedFileRaisesTheParseErrorAndChangesNothing) {
  WriteFile("Kelvra.Config", kDeclaration + "<Config><Source></Config>\r\n");
  Assign(store, kBeforeLoad);
  EXPECT_THROW(Load(), xml::ParseError);
  EXPECT_EQ(FieldsOf(store), kBeforeLoad);
}

TEST_F(SettingsFileTest, FileThatCannotBeOpenedGivesFullPathAndSystemText) {
  // Must live until the end of the test, because both the direct read and the load have to meet
  // the same obstacle.
  auto blocker = testing_fs::MakeUnopenable("Kelvra.Config");
  // The system's wording differs between platforms and languages, so it is taken from a failing
  // read here and not written into the test.
  std::string systemText;
  try {
    os::ReadWholeFile("Kelvra.Config");
  } catch (const fw::SystemError& error) {
    systemText = error.Message();
  }
  // Stops the test if the obstacle did not work; the comparison below would then be made with an
  // incomplete message.
  ASSERT_FALSE(systemText.empty()) << "the blocked file could be read";

  Assign(store, kBeforeLoad);
  try {
    Load();
    ADD_FAILURE() << "no error raised";
  } catch (const fw::Exception& error) {
    EXPECT_EQ(error.Message(),
              "Cannot open file \"" + os::FullPath("Kelvra.Config") + "\". " + systemText);
  }
  EXPECT_EQ(FieldsOf(store), kBeforeLoad);
}

// ---- Saving -----------------------------------------------------------------

struct SaveCase {
  std::string name;
  Fields saved;
  std::string configContent;  // line 2 between <Config> and </Config>
  // Differs from the saved fields where a folder lacked its backslash: "C:\in" is written and read
  // back as "C:\in\".
  Fields loadedBack;
};

std::ostream& operator<<(std::ostream& out, const SaveCase& c) {
  return out << c.name;
}

class SaveSettingsTest : public SettingsFileTest, public testing::WithParamInterface<SaveCase> {};

TEST_P(SaveSettingsTest, WritesExactBytesThatLoadBack) {
  Assign(store, GetParam().saved);
  Save();
  EXPECT_EQ(ReadFile("Kelvra.Config"), TwoLineFile(GetParam().configContent));
  // Also proves that a successful save leaves no temporary file beside the configuration.
  EXPECT_EQ(FolderNames(), Strings{"Kelvra.Config"});

  // A second, fresh object: reading into store could hide a field that Load failed to set, because
  // store still holds the saved values.
  settings::Settings reader;
  EXPECT_TRUE(settings::Load(settings::kConfigFileName, reader));
  EXPECT_EQ(FieldsOf(reader), GetParam().loadedBack);
}

std::vector<SaveCase> SaveCases() {
  // Leaves Options open on purpose; the users of this text append the closing tag.
  const std::string emptyOptions = "<Options><Overwrite>no</Overwrite><Position></Position>";
  // Builds the content for an empty mask, mode 0 and no positions, so a case that uses it varies
  // only the folders. The folders go in as given and must already have the form Save writes, with
  // escapes and last backslash.
  auto withFolders = [&](const std::string& source, const std::string& target) {
    return "<Source><Folder>" + source + "</Folder><Mask></Mask></Source><Target><Folder>" +
           target + "</Folder></Target>" + emptyOptions + "</Options>";
  };
  // The expected texts spell out Save's form: Item elements in list order, repeats and zeros
  // included, and an empty Position element for an empty list. Markup characters become decimal
  // references, so "&" is written as &#38; and "<" as &#60;, and characters beyond ASCII stay
  // plain UTF-8. A folder ending in two backslashes keeps both.
  return {
      {"Example", {"C:\\in", "*.txt", "D:\\out\\", 2, {3, 12}}, kExampleContent, kExampleFields},
      {"RoundTripAddsBackslashes",
       {"C:\\in", "*.*", "D:\\out", 2, {1, 45}},
       "<Source><Folder>C:\\in\\</Folder><Mask>*.*</Mask></Source>"
       "<Target><Folder>D:\\out\\</Folder></Target>"
       "<Options><Overwrite>ifnewest</Overwrite>"
       "<Position><Item>1</Item><Item>45</Item></Position></Options>",
       {"C:\\in\\", "*.*", "D:\\out\\", 2, {1, 45}}},
      {"EmptySettings", {"", "", "", 0, {}}, withFolders("\\", "\\"), {"\\", "", "\\", 0, {}}},
      {"FolderRule",
       {"C:\\", "", "C:\\data\\\\", 0, {}},
       withFolders("C:\\", "C:\\data\\\\"),
       {"C:\\", "", "C:\\data\\\\", 0, {}}},
      {"AllwaysKeyword",
       {"a", "", "b\\", 1, {}},
       "<Source><Folder>a\\</Folder><Mask></Mask></Source><Target><Folder>b\\</Folder></Target>"
       "<Options><Overwrite>allways</Overwrite><Position></Position></Options>",
       {"a\\", "", "b\\", 1, {}}},
      {"PositionsWrittenInPlainDecimal",
       {"a", "", "b", 0, {1, 0, -3, 46, 3}},
       "<Source><Folder>a\\</Folder><Mask></Mask></Source><Target><Folder>b\\</Folder></Target>"
       "<Options><Overwrite>no</Overwrite>"
       "<Position><Item>1</Item><Item>0</Item><Item>-3</Item><Item>46</Item><Item>3</Item>"
       "</Position></Options>",
       {"a\\", "", "b\\", 0, {1, 0, -3, 46, 3}}},
      {"MarkupCharactersAsReferences",
       {"C:\\R&D", "a&b\"c'd<e>f.txt", "D:\\", 0, {}},
       "<Source><Folder>C:\\R&#38;D\\</Folder><Mask>a&#38;b&#34;c&#39;d&#60;e&#62;f.txt</Mask>"
       "</Source><Target><Folder>D:\\</Folder></Target>" +
           emptyOptions + "</Options>",
       {"C:\\R&D\\", "a&b\"c'd<e>f.txt", "D:\\", 0, {}}},
      {"Utf8TextAsItIs",
       {"C:\\" + kEAcute, "", "D:\\", 0, {}},
       withFolders("C:\\\xC3\xA9\\", "D:\\"),
       {"C:\\" + kEAcute + "\\", "", "D:\\", 0, {}}},
      // The folder rule counts characters: the last byte of "Ж" (0x96) is no
      // lead byte that would take the backslash after it.
      {"NamesInAnyScript",
       {"C:\\" + kCyrillicCjk + "\\", kGreek + kEmoji + "*.txt", "D:\\" + kPolishHungarian, 0, {}},
       "<Source><Folder>C:\\" + kCyrillicCjk + "\\</Folder><Mask>" + kGreek + kEmoji +
           "*.txt</Mask></Source><Target><Folder>D:\\" + kPolishHungarian + "\\</Folder></Target>" +
           emptyOptions + "</Options>",
       {"C:\\" + kCyrillicCjk + "\\",
        kGreek + kEmoji + "*.txt",
        "D:\\" + kPolishHungarian + "\\",
        0,
        {}}},
  };
}

INSTANTIATE_TEST_SUITE_P(Settings, SaveSettingsTest, testing::ValuesIn(SaveCases()),
                         [](const testing::TestParamInfo<SaveCase>& info) {
                           return info.param.name;
                         });

TEST_F(SettingsFileTest, SaveReplacesAnOlderFileCompletely) {
  // Longer than the new content, so bytes of the old file would remain at the end if Save wrote
  // over it without cutting it off.
  WriteFile("Kelvra.Config", std::string(5000, 'x'));
  Assign(store, kExampleFields);
  Save();
  EXPECT_EQ(ReadFile("Kelvra.Config"), TwoLineFile(kExampleContent));
  EXPECT_EQ(FolderNames(), Strings{"Kelvra.Config"});
}

// ---- Files of the code page's characters -------------------------------------

// What the settings store of old read from files in the code page's characters and wrote
// back, byte for byte, while it kept its texts in the ANSI code page
// (windows-1252 here): the bytes were captured from that store, so a save
// without any change keeps such a file exactly as it was.
struct CodePageFileCase {
  std::string name;
  std::string file;
  Fields loaded;
  std::string savedContent;  // line 2 between <Config> and </Config>
};

std::ostream& operator<<(std::ostream& out, const CodePageFileCase& c) {
  return out << c.name;
}

class CodePageFileTest : public SettingsFileTest,
                         public testing::WithParamInterface<CodePageFileCase> {};

// The expected file has the two-line UTF-8 form whatever encoding was read. The bytes therefore
// stay the same for a file already in that form, while the windows-1252 and ISO-8859-1 files are
// converted.
TEST_P(CodePageFileTest, ReadsAsBeforeAndSavesTheSameBytes) {
  WriteFile("Kelvra.Config", GetParam().file);
  // Without a loaded file the save below would write other values and only add misleading
  // failures, so the test ends here.
  ASSERT_TRUE(Load());
  EXPECT_EQ(FieldsOf(store), GetParam().loaded);
  Save();
  EXPECT_EQ(ReadFile("Kelvra.Config"), TwoLineFile(GetParam().savedContent));
}

// "Café", "résumé", "Größe", "€", "Œuvre" and "™", all in windows-1252.
const std::string kCafe = "Caf\xC3\xA9";
const std::string kResume = "r\xC3\xA9sum\xC3\xA9";
// Split before "e", which is a hex digit and would otherwise be drawn into the escape "\x9F".
const std::string kGroesse =
    "Gr\xC3\xB6\xC3\x9F"
    "e";
const std::string kEuro = "\xE2\x82\xAC";
const std::string kOeuvre = "\xC5\x92uvre";
const std::string kTradeMark = "\xE2\x84\xA2";

// Already in the form Save writes, so it is the expected result for the four files below, however
// each of them spells the same names.
const std::string kCodePageContent =
    "<Source><Folder>C:\\" + kCafe + "\\" + kEuro + "\\</Folder><Mask>" + kResume + kTradeMark +
    "*.txt</Mask></Source><Target><Folder>D:\\" + kGroesse + "\\" + kOeuvre +
    "\\</Folder></Target><Options><Overwrite>ifnewest</Overwrite>"
    "<Position><Item>2</Item><Item>7</Item></Position></Options>";
const Fields kCodePageFields{"C:\\" + kCafe + "\\" + kEuro + "\\",
                             kResume + kTradeMark + "*.txt",
                             "D:\\" + kGroesse + "\\" + kOeuvre + "\\",
                             2,
                             {2, 7}};

// Utf8ByHand leaves out the last backslashes and has "IfNewest" and "02"; it loads the folders as
// they stand, and saving brings all of it to the common form. In windows-1252 the bytes 0x80, 0x8C
// and 0x99 are the euro sign, the OE ligature and the trade mark sign. ISO-8859-1 lacks these
// three, so that file gives them as references, for example &#338; for U+0152.
INSTANTIATE_TEST_SUITE_P(
    Files, CodePageFileTest,
    testing::Values(
        CodePageFileCase{"SavedByTheProgram", TwoLineFile(kCodePageContent), kCodePageFields,
                         kCodePageContent},
        CodePageFileCase{
            "Utf8ByHand",
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Config>\n  <Source>\n"
            "    <Folder>C:\\" +
                kCafe + "\\" + kEuro + "</Folder>\n    <Mask>" + kResume + kTradeMark +
                "*.txt</Mask>\n  </Source>\n  <Target><Folder>D:\\" + kGroesse + "\\" + kOeuvre +
                "</Folder></Target>\n  <Options><Overwrite>IfNewest</Overwrite>"
                "<Position><Item>02</Item><Item>7</Item></Position></Options>\n</Config>\n",
            {"C:\\" + kCafe + "\\" + kEuro,
             kResume + kTradeMark + "*.txt",
             "D:\\" + kGroesse + "\\" + kOeuvre,
             2,
             {2, 7}},
            kCodePageContent},
        CodePageFileCase{
            "Windows1252",
            "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<Config><Source>"
            "<Folder>C:\\Caf\xE9\\\x80\\</Folder><Mask>r\xE9sum\xE9\x99*.txt</Mask></Source>"
            "<Target><Folder>D:\\Gr\xF6\xDF"
            "e\\\x8Cuvre\\</Folder></Target>"
            "<Options><Overwrite>ifnewest</Overwrite>"
            "<Position><Item>2</Item><Item>7</Item></Position></Options></Config>\r\n",
            kCodePageFields, kCodePageContent},
        CodePageFileCase{
            "Latin1AndCharacterReferences",
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Config><Source>"
            "<Folder>C:\\Caf&#233;\\&#x20AC;\\</Folder><Mask>r\xE9sum&#xE9;&#8482;*.txt</Mask>"
            "</Source><Target><Folder>D:\\Gr\xF6\xDF"
            "e\\&#338;uvre\\</Folder></Target>"
            "<Options><Overwrite>ifnewest</Overwrite>"
            "<Position><Item>2</Item><Item>7</Item></Position></Options></Config>\r\n",
            kCodePageFields, kCodePageContent}),
    [](const testing::TestParamInfo<CodePageFileCase>& info) { return info.param.name; });

// ---- Failures while saving --------------------------------------------------

TEST_F(SettingsFileTest, SaveIntoMissingFolderGivesFullPathAndSystemText) {
  const std::string fileName = "missing\\Kelvra.Config";
  std::string systemText;
  try {
    // Fails for the same reason as the save below, a missing parent folder, and so supplies the
    // system text that Save has to pass on.
    os::WriteFileAtomically(fileName, "x");
  } catch (const fw::SystemError& error) {
    systemText = error.Message();
  }
  ASSERT_FALSE(systemText.empty()) << "a file could be written into a missing folder";

  try {
    settings::Save(fileName, store);
    ADD_FAILURE() << "no error raised";
  } catch (const fw::Exception& error) {
    EXPECT_EQ(error.Message(),
              "Cannot create file \"" + os::FullPath(fileName) + "\". " + systemText);
  }
  // The failed save must not create the missing folder either.
  EXPECT_TRUE(FolderNames().empty());
}

TEST_F(SettingsFileTest, FailedSaveKeepsThePreviousFileByteForByte) {
  const std::string previous = TwoLineFile(kExampleContent);
  WriteFile("Kelvra.Config", previous);
  Assign(store, {"C:\\new", "*.new", "D:\\new", 1, {1, 2, 3}});
  std::string message;
  {
    // The inner block ends the blocker before the file is read again; while it lives, it may keep
    // the test itself from opening the file.
    auto blocker = testing_fs::MakeUnreplaceable("Kelvra.Config");
    try {
      Save();
    } catch (const fw::Exception& error) {
      message = error.Message();
    }
  }
  // The system text of this failure is not known in advance, so only the start of the message is
  // compared, then that something follows it. If no error was raised, message is empty and the
  // comparison fails.
  const std::string expectedStart =
      "Cannot create file \"" + os::FullPath("Kelvra.Config") + "\". ";
  EXPECT_EQ(message.substr(0, expectedStart.size()), expectedStart);
  EXPECT_GT(message.size(), expectedStart.size()) << "no system text";
  EXPECT_EQ(ReadFile("Kelvra.Config"), previous);
  EXPECT_EQ(FolderNames(), Strings{"Kelvra.Config"}) << "the temporary file was left behind";
}

// A save refused before anything is written: the previous file stays as it
// was, and no temporary file is left.
struct RefusedSaveCase {
  // The two kinds of refusal differ in their source: a read-only file is refused by the system, a
  // control character by the XML rules before the file is touched.
  std::string name;
  Fields saved;
  bool readOnlyFile;
  std::string message;  // empty: "Cannot create file", the path and the system's text
};

std::ostream& operator<<(std::ostream& out, const RefusedSaveCase& c) {
  return out << c.name;
}

class RefusedSaveTest : public SettingsFileTest,
                        public testing::WithParamInterface<RefusedSaveCase> {};

// The system's text for writing the file the way a save does.
std::string SystemTextOfWriting(const std::string& fileName) {
  try {
    os::WriteFileAtomically(fileName, "x");
  } catch (const fw::SystemError& error) {
    return error.Message();
  }
  ADD_FAILURE() << fileName << " could be written";
  return {};
}

TEST_P(RefusedSaveTest, KeepsThePreviousFileAsItWas) {
  const RefusedSaveCase& c = GetParam();
  const std::string previous = TwoLineFile(kExampleContent);
  WriteFile("Kelvra.Config", previous);
  if (c.readOnlyFile) testing_fs::SetReadOnly("Kelvra.Config", true);
  // Has to come after the file was made read-only, which is what makes the trial write fail. The
  // trial write runs only for an empty message; in the other cases the file is writable and would
  // be overwritten with "x".
  const std::string expected = !c.message.empty()
                                   ? c.message
                                   : "Cannot create file \"" + os::FullPath("Kelvra.Config") +
                                         "\". " + SystemTextOfWriting("Kelvra.Config");
  Assign(store, c.saved);

  try {
    Save();
    ADD_FAILURE() << "saved";
  } catch (const fw::Exception& error) {
    EXPECT_EQ(error.Message(), expected);
  }

  EXPECT_EQ(ReadFile("Kelvra.Config"), previous);
  // A save must not get its way by clearing the read-only mark, nor set one.
  EXPECT_EQ(testing_fs::IsReadOnly("Kelvra.Config"), c.readOnlyFile);
  EXPECT_EQ(FolderNames(), Strings{"Kelvra.Config"}) << "a temporary file was left behind";
  // Windows refuses to delete a read-only file, so the mark is removed before the temporary folder
  // is cleaned up.
  testing_fs::SetReadOnly("Kelvra.Config", false);
}

const Fields kNewFields{"C:\\new", "*.new", "D:\\new", 1, {1, 2}};

// XML 1.0 has no way to write U+0001 or U+001F, not even as a character reference, so escaping
// cannot help and the save has to be refused. The message names the character with four hex
// digits.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedSaveTest,
    testing::Values(RefusedSaveCase{"ReadOnlyFile", kNewFields, true, ""},
                    RefusedSaveCase{"ControlCharacterInMask",
                                    {"C:\\new", "*\x01.new", "D:\\new", 1, {}},
                                    false,
                                    "The character U+0001 is not allowed in an XML document"},
                    RefusedSaveCase{"ControlCharacterInTargetFolder",
                                    {"C:\\new", "*.new", "D:\\new\x1F", 1, {}},
                                    false,
                                    "The character U+001F is not allowed in an XML document"}),
    [](const testing::TestParamInfo<RefusedSaveCase>& info) { return info.param.name; });

// Every text XML allows is saved and read back as it was.
TEST_F(SettingsFileTest, SavesEveryTextButOnesWithControlCharacters) {
  // The source folder already ends in a backslash, as does the target, so the save adds nothing
  // and the fields can be compared with themselves. The leading blank, the tab and the quotes
  // would show any trimming or faulty escaping.
  const Fields fields{
      " C:\\R&D\\a\tb<" + kEAcute + kCyrillicCjk + kEmoji + "\\", "*&'\".txt", "D:\\out\\", 0, {}};
  Assign(store, fields);
  Save();
  // Clears the store, so the values compared below can only come from the file.
  store = {};
  EXPECT_TRUE(Load());
  EXPECT_EQ(FieldsOf(store), fields);
}

// ---- Life cycle -------------------------------------------------------------

// A fresh store names the working folder's file and loads it, or keeps its
// defaults where there is none.
struct CreationCase {
  std::string name;
  // An absent value is not the same as an empty text, which would create an empty file that Load
  // finds.
  std::optional<std::string> file;  // nothing: no file
  Fields loaded;
};

std::ostream& operator<<(std::ostream& out, const CreationCase& c) {
  return out << c.name;
}

class CreationTest : public SettingsFileTest, public testing::WithParamInterface<CreationCase> {};

TEST_P(CreationTest, SetsTheDefaultsAndLoadsTheWorkingFolderFile) {
  if (GetParam().file) WriteFile("Kelvra.Config", *GetParam().file);
  settings::Settings created;
  // The result is ignored because it differs between the cases: true with a file, false without
  // one.
  settings::Load("Kelvra.Config", created);
  // Ties the constant to the literal name used across this file; if it changed, the tests would
  // prepare one file and load another.
  EXPECT_STREQ(settings::kConfigFileName, "Kelvra.Config");
  EXPECT_EQ(FieldsOf(created), GetParam().loaded);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CreationTest,
    testing::Values(CreationCase{"FileInTheWorkingFolder", TwoLineFile(kExampleContent),
                                 kExampleFields},
                    CreationCase{"NoFileLeavesTheDefaults", std::nullopt, Fields{}}),
    [](const testing::TestParamInfo<CreationCase>& info) { return info.param.name; });

// The nested element makes the first folder unreadable as text. The error must reach the code that
// set up the settings and not be taken for a missing file, which would leave the defaults in use
// unnoticed.
TEST_F(SettingsFileTest, CreationPassesLoadErrorsToItsCaller) {
  WriteFile("Kelvra.Config", TwoLineFile("<Source><Folder><x/></Folder></Source>"));
  settings::Settings created;
  EXPECT_THROW(settings::Load(settings::kConfigFileName, created), fw::Exception);
}

}  // namespace
