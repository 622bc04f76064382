// Editing in the live dialog, each case ending in the exact bytes of the
// configuration file after "Ok", or in a file "Cancel" left untouched, also
// after an "Ok" that was refused.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "os/unique_handles.h"
#include "os/win32_error.h"
#include "tests/ui/Folder.h"
#include "tests/ui/Session.h"
#include "tests/ui/Unicode.h"

namespace ui_test {
namespace {

// Refused: "Ok" shows a message and saves nothing; then "Cancel".
enum class Ending { Ok, Cancel, Refused };

// One row of the table: the file to start from, what the user does, how the dialog is left and
// what the file must hold afterwards. The last two fields matter only for Ending::Refused, so
// other rows leave them out.
struct EditCase {
  const char* name;
  std::optional<std::string> config;  // nothing: no configuration file
  std::function<void(const Session&)> edit;
  Ending ending;
  std::optional<std::string> saved;  // nothing: the file is left as it was
  const char* refusal = nullptr;     // Ending::Refused: the message
  int refusedEdit = 0;               // and the edit that gets the focus
};

// GoogleTest finds this by the argument's type and uses it to show the parameter; otherwise it
// would print the raw bytes of the struct.
void PrintTo(const EditCase& c, std::ostream* out) {
  *out << c.name;
}

// Both folders already end in a backslash, so an "Ok" without edits gives the same bytes again.
// Rows that change one field can therefore expect this text with just that field different. It is
// defined above the tables because they copy it while they are built.
const std::string kBase = ConfigBytes("C:\\in\\", "*.txt", "D:\\out\\", "no", {"3"});

// Goes through all 45 boxes, not just the listed ones, so a box checked by mistake is found too:
// {3} demands that box 3 is checked and the other 44 are not.
void ExpectOnlyChecked(const Session& session, std::initializer_list<int> numbers) {
  for (int k = 1; k <= 45; ++k) {
    bool expected = std::find(numbers.begin(), numbers.end(), k) != numbers.end();
    EXPECT_EQ(session.Checked(ui::PositionBoxId(k)), expected) << "box " << k;
  }
}

// Index 0 stands for "no", 1 for "allways" and 2 for "ifnewest" in the file, as the mode cases
// below show.
void ExpectRadio(const Session& session, int index) {
  std::vector<HWND> items = session.RadioItems();
  // Stops before items are indexed when a button is missing. It leaves this helper only; the
  // calling test goes on.
  ASSERT_EQ(items.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(session.Checked(items[i]), i == index) << "item " << i;
}

void ClickRadio(const Session& session, int index) {
  // at() throws when there are fewer buttons than expected, where [] would read past the end.
  session.Click(session.RadioItems().at(index));
}

// Keyed by control, so two snapshots can be compared with a single ==.
std::map<int, std::string> EditTexts(const Session& session) {
  std::map<int, std::string> texts;
  for (int id : {ui::kIdSourceFolder, ui::kIdSourceMask, ui::kIdTargetFolder}) {
    texts[id] = session.Text(id);
  }
  return texts;
}

// "Ok" refused: the message in the usual error box, then the dialog as the
// user left it, with the focus on the edit to mend.
void ExpectRefusal(const Session& session, const EditCase& c) {
  // Taken before "Ok", so the comparison at the end shows whether the refused save changed the
  // edits, for instance by adding a backslash to a folder.
  const std::map<int, std::string> before = EditTexts(session);
  session.PostClick(ui::kIdOk);
  MessageBoxSeen box = WaitForMessageBox(session);
  // Without a box the rest has nothing to look at. Only this function is left, and the test still
  // goes on to press "Cancel".
  ASSERT_NE(box.window, nullptr) << "no message";
  EXPECT_EQ(box.text, c.refusal);
  // The dialog must own the box: that is what disables the dialog while the message is up.
  EXPECT_EQ(::GetWindow(box.window, GW_OWNER), session.Dialog());
  PressOk(box.window);
  EXPECT_TRUE(session.WaitUntilGone(box.window));
  EXPECT_TRUE(session.Running());
  // Asked only once the box has gone, because the dialog is disabled as long as the box is open.
  EXPECT_TRUE(::IsWindowEnabled(session.Dialog()));
  EXPECT_EQ(EditTexts(session), before);
  const HWND edit = session.Control(c.refusedEdit);
  // The program moves the focus in its own time after the box closes, so a single look could come
  // too early.
  EXPECT_TRUE(win32_test::WaitFor([&] { return session.Focus() == edit; }, 5000))
      << "the focus is not on " << c.refusedEdit;
}

// Names in several scripts: Cyrillic and CJK, Greek, a character beyond the
// Basic Multilingual Plane, Latin letters that windows-1252 lacks. UTF-8 as
// the file holds them, UTF-16 as the edits show them.
constexpr char kCyrillicCjk[] = "src-\xD0\x96\xE6\x96\x87";
// The same text as above in UTF-16: U+0416 takes two bytes in UTF-8 (D0 96) and U+6587 three (E6
// 96 87), but each is one unit here.
constexpr wchar_t kWideCyrillicCjk[] = L"src-\x0416\x6587";
constexpr char kGreekEmoji[] = "\xCE\xA9mega\xF0\x9F\x98\x80";
// U+1F600 lies beyond 16 bits: four bytes in UTF-8, and here the pair D83D DE00. This makes it the
// character that shows whether pairs are kept together.
constexpr wchar_t kWideGreekEmoji[] = L"\x03A9mega\xD83D\xDE00";
// The literal is split before the "d" because a hex escape takes every hex digit that follows:
// "\xB3d" would be read as one escape. The wide form below is split for the same reason.
constexpr char kPolish[] =
    "\xC5\x81\xC3\xB3"
    "d\xC5\xBA-\xC5\x91";
constexpr wchar_t kWidePolish[] =
    L"\x0141\x00F3"
    L"d\x017A-\x0151";

// The configuration file, dated long ago: writing it again would date it now,
// which shows without waiting for the clock to move on. Its time.
FILETIME WriteDatedLongAgo(const TestFolder& folder, const std::string& bytes) {
  folder.Write(kConfigName, bytes);
  // The date is set after the bytes are written, since writing would bring the time back to now.
  testing_fs::SetLastWrite(folder.PathOf(kConfigName), testing_fs::MakeFileTime(2001, 1, 1));
  // Read back from the file instead of reusing the value just set, so that later comparisons are
  // between two times the file system itself reported.
  return folder.LastWriteTime(kConfigName);
}

void ExpectWideText(const Session& session, int edit, const std::wstring& text) {
  EXPECT_EQ(WideTextOf(session.Control(edit)), text) << edit;
}

// Characters as the keyboard delivers them, one UTF-16 unit per WM_CHAR: a
// character beyond the Basic Multilingual Plane comes as a surrogate pair.
void TypeCharacters(const Session& session, int edit, const std::wstring& text) {
  for (wchar_t unit : text) {
    DWORD_PTR ignored = 0;
    // The wide call keeps each unit from passing through the ANSI code page. As every message is
    // handled before the next is sent, the order holds and the text can be read right after the
    // loop. The 1 is the repeat count of the key.
    EXPECT_TRUE(::SendMessageTimeoutW(session.Control(edit), WM_CHAR, unit, 1, SMTO_ABORTIFHUNG,
                                      10000, &ignored));
  }
}

// Compared with the message box letter for letter, so these must match the program's own wording
// exactly, "Terget" included.
constexpr char kSourceEmpty[] = "The \"Source\" folder is empty.";
constexpr char kMaskEmpty[] = "The \"Source\" mask is empty.";
constexpr char kTargetEmpty[] = "The \"Terget\" folder is empty.";

// Each row reads: name, file at the start, edits, ending, file at the end. A lambda may also check
// what the dialog shows after loading, before anything is pressed. An expected file is written out
// even where it equals the first one, since "Ok" writes it anew: "IfNewest" in the file comes back
// as "ifnewest", and repeated or unknown positions such as 46 disappear.
const EditCase kCases[] = {
    {"RepeatedAndUnknownPositionsCheckOneBox",
     ConfigBytes("C:\\in\\", "*.txt", "D:\\out\\", "no", {"3", "3", "46"}),
     [](const Session& s) { ExpectOnlyChecked(s, {3}); }, Ending::Ok,
     ConfigBytes("C:\\in\\", "*.txt", "D:\\out\\", "no", {"3"})},
    {"PositionZeroChecksNothingAndGoes", ConfigBytes("C:\\in\\", "*.txt", "D:\\out\\", "no", {"0"}),
     [](const Session& s) { ExpectOnlyChecked(s, {}); }, Ending::Ok,
     ConfigBytes("C:\\in\\", "*.txt", "D:\\out\\", "no", {})},
    {"CheckedBoxesAreSavedInAscendingOrder", kBase,
     [](const Session& s) {
       // Each click toggles a box, and box 3 starts out checked. The clicks go 45, 1, 3, 17, so a
       // file listing 1, 17, 45 cannot have taken its order from them.
       s.Click(ui::PositionBoxId(45));
       s.Click(ui::PositionBoxId(1));
       s.Click(ui::PositionBoxId(3));  // unchecks
       s.Click(ui::PositionBoxId(17));
     },
     Ending::Ok, ConfigBytes("C:\\in\\", "*.txt", "D:\\out\\", "no", {"1", "17", "45"})},
    // An empty folder is never saved as the root of the current drive, but a
    // backslash typed or loaded is kept.
    {"EmptyTargetFolderIsRefused", kBase,
     [](const Session& s) { s.SetText(ui::kIdTargetFolder, ""); }, Ending::Refused, std::nullopt,
     kTargetEmpty, ui::kIdTargetFolder},
    {"BlankSourceFolderIsRefused", kBase,
     [](const Session& s) { s.SetText(ui::kIdSourceFolder, "  \t "); }, Ending::Refused,
     std::nullopt, kSourceEmpty, ui::kIdSourceFolder},
    // An empty mask matches no file: every run would copy nothing.
    {"EmptyMaskIsRefused", kBase, [](const Session& s) { s.SetText(ui::kIdSourceMask, ""); },
     Ending::Refused, std::nullopt, kMaskEmpty, ui::kIdSourceMask},
    {"BlankMaskIsRefused", kBase, [](const Session& s) { s.SetText(ui::kIdSourceMask, " \t "); },
     Ending::Refused, std::nullopt, kMaskEmpty, ui::kIdSourceMask},
    {"TypedBackslashIsSavedAsItIs", kBase,
     [](const Session& s) { s.SetText(ui::kIdTargetFolder, "\\"); }, Ending::Ok,
     ConfigBytes("C:\\in\\", "*.txt", "\\", "no", {"3"})},
    {"BackslashFoldersInTheFileAreKept", ConfigBytes("\\", "*.txt", "\\", "no", {"3"}),
     [](const Session& s) {
       // Looks at the loaded texts before "Ok", so a backslash lost in loading is told apart from
       // one lost in saving.
       EXPECT_EQ(s.Text(ui::kIdSourceFolder), "\\");
       EXPECT_EQ(s.Text(ui::kIdTargetFolder), "\\");
     },
     Ending::Ok, ConfigBytes("\\", "*.txt", "\\", "no", {"3"})},
    // A control character, pasted unseen, would make a file no later run reads.
    {"ControlCharacterInSourceFolderIsRefused", kBase,
     [](const Session& s) { s.SetText(ui::kIdSourceFolder, "C:\\in\x0B"); }, Ending::Refused,
     std::nullopt, "The \"Source\" folder holds a control character, which cannot be saved.",
     ui::kIdSourceFolder},
    {"ControlCharacterInMaskIsRefused", kBase,
     [](const Session& s) { s.SetText(ui::kIdSourceMask, "*\x01.txt"); }, Ending::Refused,
     std::nullopt, "The \"Source\" mask holds a control character, which cannot be saved.",
     ui::kIdSourceMask},
    {"ControlCharacterInTargetFolderIsRefused", kBase,
     [](const Session& s) { s.SetText(ui::kIdTargetFolder, "D:\\out\x1F"); }, Ending::Refused,
     std::nullopt, "The \"Terget\" folder holds a control character, which cannot be saved.",
     ui::kIdTargetFolder},
    {"TypedTextsAreSavedVerbatimWithFolderBackslash", kBase,
     [](const Session& s) {
       // The first folder lacks its final backslash and gains one, while its leading blank stays.
       // The other already ends in two, so none is added and none is removed. The mask is not a
       // folder and gets nothing.
       s.SetText(ui::kIdSourceFolder, " C:\\Data");
       s.SetText(ui::kIdSourceMask, "a b?.*");
       s.SetText(ui::kIdTargetFolder, "E:\\x\\\\");
     },
     Ending::Ok, ConfigBytes(" C:\\Data\\", "a b?.*", "E:\\x\\\\", "no", {"3"})},
    {"MaskWithAmpersandRoundTrips",
     ConfigBytes("C:\\in\\", "a&#38;b&#60;*.txt", "D:\\out\\", "no", {}),
     [](const Session& s) { EXPECT_EQ(s.Text(ui::kIdSourceMask), "a&b<*.txt"); }, Ending::Ok,
     ConfigBytes("C:\\in\\", "a&#38;b&#60;*.txt", "D:\\out\\", "no", {})},
    {"NoFileStartsEmptyAndOkAsksForTheSourceFolder", std::nullopt,
     [](const Session& s) {
       // All three edits are empty here, yet the message expected is the one about the source
       // folder: it is the first to be asked for.
       EXPECT_EQ(s.Text(ui::kIdSourceFolder), "");
       EXPECT_EQ(s.Text(ui::kIdSourceMask), "");
       EXPECT_EQ(s.Text(ui::kIdTargetFolder), "");
       ExpectRadio(s, 0);
       ExpectOnlyChecked(s, {});
     },
     Ending::Refused, std::nullopt, kSourceEmpty, ui::kIdSourceFolder},
    {"NoFileWithTheFoldersTypedAsksForTheMask", std::nullopt,
     [](const Session& s) {
       // With both folders filled in, the mask is the only text missing. The folders are typed
       // without a final backslash, and the refusal must leave them that way on screen.
       s.SetText(ui::kIdSourceFolder, "C:\\in");
       s.SetText(ui::kIdTargetFolder, "D:\\out");
     },
     Ending::Refused, std::nullopt, kMaskEmpty, ui::kIdSourceMask},
    {"NoFileSavesTheDefaultsWithTheTypedTexts", std::nullopt,
     [](const Session& s) {
       // The rest comes from the defaults: mode "no" and no position. The file did not exist
       // before, so "Ok" also has to create it.
       s.SetText(ui::kIdSourceFolder, "C:\\in");
       s.SetText(ui::kIdSourceMask, "*.txt");
       s.SetText(ui::kIdTargetFolder, "D:\\out");
     },
     Ending::Ok, ConfigBytes("C:\\in\\", "*.txt", "D:\\out\\", "no", {})},
    {"CancelAfterEditsLeavesTheFile", kBase,
     [](const Session& s) {
       // Touches every kind of control, and empties the target folder as well: "Ok" would refuse
       // that, but "Cancel" must close the dialog without a complaint.
       s.SetText(ui::kIdSourceFolder, "C:\\elsewhere");
       s.SetText(ui::kIdSourceMask, "*.doc");
       s.SetText(ui::kIdTargetFolder, "");
       s.Click(ui::PositionBoxId(3));
       s.Click(ui::PositionBoxId(30));
       ClickRadio(s, 2);
     },
     Ending::Cancel, std::nullopt},
    {"CancelWithoutFileCreatesNone", std::nullopt,
     [](const Session& s) { s.SetText(ui::kIdSourceMask, "*.doc"); }, Ending::Cancel, std::nullopt},
    // Names in any language: shown as they are, saved as they were.
    {"NamesInAnyScriptAreShownAndSavedByteForByte",
     ConfigBytes(std::string("C:\\") + kCyrillicCjk + "\\", std::string(kGreekEmoji) + "*.txt",
                 std::string("D:\\") + kPolish + "\\", "no", {"3"}),
     [](const Session& s) {
       // Read in the wide form, because an ANSI read would replace the characters the code page
       // lacks and the comparison would fail for the wrong reason.
       ExpectWideText(s, ui::kIdSourceFolder, std::wstring(L"C:\\") + kWideCyrillicCjk + L"\\");
       ExpectWideText(s, ui::kIdSourceMask, std::wstring(kWideGreekEmoji) + L"*.txt");
       ExpectWideText(s, ui::kIdTargetFolder, std::wstring(L"D:\\") + kWidePolish + L"\\");
     },
     Ending::Ok,
     ConfigBytes(std::string("C:\\") + kCyrillicCjk + "\\", std::string(kGreekEmoji) + "*.txt",
                 std::string("D:\\") + kPolish + "\\", "no", {"3"})},
    {"NamesAsCharacterReferencesAreSavedAsUtf8",
     ConfigBytes("C:\\src-&#x416;&#25991;\\", "&#937;mega&#x1F600;", "D:\\out\\", "no", {}),
     [](const Session& s) {
       // The file gives the characters as hexadecimal and decimal references, and both must arrive
       // as the characters themselves: &#x416; is U+0416 and &#25991; is U+6587. Saving then
       // writes plain UTF-8, not the references.
       ExpectWideText(s, ui::kIdSourceFolder, std::wstring(L"C:\\") + kWideCyrillicCjk + L"\\");
       ExpectWideText(s, ui::kIdSourceMask, kWideGreekEmoji);
     },
     Ending::Ok,
     ConfigBytes(std::string("C:\\") + kCyrillicCjk + "\\", kGreekEmoji, "D:\\out\\", "no", {})},
    {"NamesSetInAnyScriptAreSavedAsUtf8", kBase,
     [](const Session& s) {
       // Neither folder is given a final backslash, so the expected file also shows that one is
       // added after a character outside ASCII.
       EXPECT_TRUE(
           SetWideText(s.Control(ui::kIdSourceFolder), std::wstring(L"C:\\") + kWideCyrillicCjk));
       EXPECT_TRUE(SetWideText(s.Control(ui::kIdTargetFolder), kWidePolish));
     },
     Ending::Ok,
     ConfigBytes(std::string("C:\\") + kCyrillicCjk + "\\", "*.txt", std::string(kPolish) + "\\",
                 "no", {"3"})},
    {"CharactersTypedInAnyScriptAreSavedAsUtf8", kBase,
     [](const Session& s) {
       // Empties the edit first; otherwise the typed characters would join the "*.txt" loaded from
       // the file.
       EXPECT_TRUE(SetWideText(s.Control(ui::kIdSourceMask), L""));
       TypeCharacters(s, ui::kIdSourceMask, std::wstring(kWideGreekEmoji) + kWidePolish + L"*");
       ExpectWideText(s, ui::kIdSourceMask, std::wstring(kWideGreekEmoji) + kWidePolish + L"*");
     },
     Ending::Ok,
     ConfigBytes("C:\\in\\", std::string(kGreekEmoji) + kPolish + "*", "D:\\out\\", "no", {"3"})},
    {"CharactersPostedInAnyScriptAreSavedAsUtf8", kBase,
     [](const Session& s) {
       EXPECT_TRUE(SetWideText(s.Control(ui::kIdSourceMask), L""));
       for (wchar_t unit : std::wstring(kWideGreekEmoji) + kWidePolish + L"*") {
         // Posted characters pass through the program's message loop, as real typing does, whereas
         // sent ones go straight to the edit's window procedure. A loop that fetched them in the
         // ANSI form would lose characters here and not in the case above.
         EXPECT_TRUE(::PostMessageW(s.Control(ui::kIdSourceMask), WM_CHAR, unit, 1));
       }
       const std::wstring typed = std::wstring(kWideGreekEmoji) + kWidePolish + L"*";
       // Posting returns before anything is handled, so the text has to be waited for.
       EXPECT_TRUE(win32_test::WaitFor(
           [&] { return WideTextOf(s.Control(ui::kIdSourceMask)) == typed; }, 5000));
       // After a timeout this prints the text the edit really holds, which the wait alone does
       // not.
       ExpectWideText(s, ui::kIdSourceMask, typed);
     },
     Ending::Ok,
     ConfigBytes("C:\\in\\", std::string(kGreekEmoji) + kPolish + "*", "D:\\out\\", "no", {"3"})},
    // A control character among such names is still refused.
    {"ControlCharacterAmongNamesInAnyScriptIsRefused", kBase,
     [](const Session& s) {
       // The names before the control character are all acceptable, so the refusal can come only
       // from the last unit.
       EXPECT_TRUE(
           SetWideText(s.Control(ui::kIdTargetFolder), std::wstring(kWidePolish) + L"\x01"));
     },
     Ending::Refused, std::nullopt,
     "The \"Terget\" folder holds a control character, which cannot be saved.",
     ui::kIdTargetFolder},
    // The overwrite mode, loaded and saved, and changed to each other value.
    {"ModeNoRoundTrips", ConfigBytes("C:\\in\\", "*.txt", "D:\\out\\", "no", {}),
     [](const Session& s) { ExpectRadio(s, 0); }, Ending::Ok,
     ConfigBytes("C:\\in\\", "*.txt", "D:\\out\\", "no", {})},
    {"ModeAllwaysRoundTrips", ConfigBytes("C:\\in\\", "*.txt", "D:\\out\\", "allways", {}),
     [](const Session& s) { ExpectRadio(s, 1); }, Ending::Ok,
     ConfigBytes("C:\\in\\", "*.txt", "D:\\out\\", "allways", {})},
    {"ModeIfNewestRoundTrips", ConfigBytes("C:\\in\\", "*.txt", "D:\\out\\", "IfNewest", {}),
     [](const Session& s) { ExpectRadio(s, 2); }, Ending::Ok,
     ConfigBytes("C:\\in\\", "*.txt", "D:\\out\\", "ifnewest", {})},
    {"ModeChangedToNo", ConfigBytes("C:\\in\\", "*.txt", "D:\\out\\", "ifnewest", {}),
     [](const Session& s) { ClickRadio(s, 0); }, Ending::Ok,
     ConfigBytes("C:\\in\\", "*.txt", "D:\\out\\", "no", {})},
    {"ModeChangedToAllways", ConfigBytes("C:\\in\\", "*.txt", "D:\\out\\", "no", {}),
     [](const Session& s) { ClickRadio(s, 1); }, Ending::Ok,
     ConfigBytes("C:\\in\\", "*.txt", "D:\\out\\", "allways", {})},
    {"ModeChangedToIfNewest", ConfigBytes("C:\\in\\", "*.txt", "D:\\out\\", "allways", {}),
     [](const Session& s) {
       // Starts from "allways" and checks all three buttons, so the one chosen before must have
       // been released.
       ClickRadio(s, 2);
       ExpectRadio(s, 2);
     },
     Ending::Ok, ConfigBytes("C:\\in\\", "*.txt", "D:\\out\\", "ifnewest", {})},
};

// Adds nothing of its own; it only gives the test below a name under which two tables of cases can
// be run.
class EditingTest : public testing::TestWithParam<EditCase> {};

TEST_P(EditingTest, EndsInTheExpectedFile) {
  const EditCase& c = GetParam();
  TestFolder folder;
  FILETIME written{};
  // Without a file `written` stays zero, and it is compared only in the branch where there was
  // one.
  if (c.config) written = WriteDatedLongAgo(folder, *c.config);

  // Declared after the folder and therefore destroyed first: the program is ended before its
  // folder goes, even when an assertion leaves the test early.
  Session session(folder.Path());
  ASSERT_NE(session.Dialog(), nullptr);
  c.edit(session);
  if (c.ending == Ending::Refused) ExpectRefusal(session, c);
  // A refused case ends with "Cancel" too, which shows that the dialog can still be left after the
  // message. Posted, because the click ends the program.
  session.PostClick(c.ending == Ending::Ok ? ui::kIdOk : ui::kIdCancel);
  // Both ways out give 0. A program still running after the timeout gives STILL_ACTIVE and fails
  // here. Waiting for the end also makes sure that the file is finished before it is read.
  EXPECT_EQ(session.WaitForExit(), 0u);

  if (c.saved) {
    EXPECT_EQ(folder.Read(kConfigName), c.saved);
  } else if (c.config) {
    EXPECT_EQ(folder.Read(kConfigName), c.config);
    FILETIME now = folder.LastWriteTime(kConfigName);
    // Equal bytes alone would not reveal a file rewritten with the same content; its old date
    // does.
    EXPECT_EQ(::CompareFileTime(&written, &now), 0) << "the file was written again";
  } else {
    EXPECT_EQ(folder.Read(kConfigName), std::nullopt);
  }
  // The folder may hold the configuration file and nothing else, or nothing at all when none was
  // expected, so a leftover temporary file fails the case.
  EXPECT_EQ(folder.Listing(), c.config || c.saved ? kConfigName : "");
}

INSTANTIATE_TEST_SUITE_P(Cases, EditingTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<EditCase>& info) {
                           // The row's name becomes the last part of the test's name, so it must
                           // be unique in its table and made of letters and digits.
                           return std::string(info.param.name);
                         });

// Every kind of control character (C0 with Tab and line feed, DEL, C1),
// either half of a UTF-16 pair alone and the characters XML cannot hold,
// typed into each edit: Ok names the box and saves nothing. A Tab pasted from
// a spreadsheet cell after a mask made a mask that matched nothing, every
// run; U+FFFE or U+FFFF let through made the save fail after the settings
// were taken.
std::vector<EditCase> UnsavableTextCases() {
  // Begins with a blank because it is joined directly to the name of the field.
  const char* const kControl = " holds a control character, which cannot be saved.";
  const char* const kHalf = " holds half of a character (a lone surrogate), which cannot be saved.";
  static const struct {
    const char* name;
    int edit;
    const char* field;
    const wchar_t* text;
    const char* fault;
  } kRows[] = {
      {"TabAfterMaskIsRefused", ui::kIdSourceMask, "\"Source\" mask", L"*.txt\t", kControl},
      {"LineFeedInSourceFolderIsRefused", ui::kIdSourceFolder, "\"Source\" folder", L"C:\\in\n",
       kControl},
      {"CarriageReturnInTargetFolderIsRefused", ui::kIdTargetFolder, "\"Terget\" folder",
       L"D:\\o\rut", kControl},
      {"DeleteInMaskIsRefused", ui::kIdSourceMask, "\"Source\" mask", L"*\x7F.txt", kControl},
      {"NextLineInTargetFolderIsRefused", ui::kIdTargetFolder, "\"Terget\" folder", L"D:\\out\x85",
       kControl},
      {"LastC1ControlInSourceFolderIsRefused", ui::kIdSourceFolder, "\"Source\" folder",
       L"C:\\in\x9F", kControl},
      {"LoneHighSurrogateInMaskIsRefused", ui::kIdSourceMask, "\"Source\" mask", L"*\xD83D.txt",
       kHalf},
      {"LoneLowSurrogateInTargetFolderIsRefused", ui::kIdTargetFolder, "\"Terget\" folder",
       L"D:\\out\xDE00", kHalf},
      {"FffeInMaskIsRefused", ui::kIdSourceMask, "\"Source\" mask", L"*\xFFFE.txt",
       " holds the character U+FFFE, which cannot be saved."},
      {"FfffInSourceFolderIsRefused", ui::kIdSourceFolder, "\"Source\" folder", L"C:\\in\xFFFF",
       " holds the character U+FFFF, which cannot be saved."},
      {"FffeInTargetFolderIsRefused", ui::kIdTargetFolder, "\"Terget\" folder", L"D:\\out\xFFFE",
       " holds the character U+FFFE, which cannot be saved."},
  };
  // EditCase keeps only a pointer to the message, so the strings must outlive this function, up to
  // the time the tests run.
  static std::vector<std::string> refusals;
  refusals.clear();
  // Room for all rows is taken beforehand. If the vector grew in the loop, its strings would move,
  // and pointers already handed to earlier cases could dangle.
  refusals.reserve(std::size(kRows));
  std::vector<EditCase> cases;
  for (const auto& row : kRows) {
    // The first row gives: The "Source" mask holds a control character, which cannot be saved.
    refusals.push_back(std::string("The ") + row.field + row.fault);
    cases.push_back(EditCase{row.name, kBase,
                             [row](const Session& s) {
                               EXPECT_TRUE(SetWideText(s.Control(row.edit), row.text));
                               // Reads the text back before "Ok", so a character the edit dropped
                               // or changed on the way in shows up as such, and not as a missing
                               // refusal.
                               ExpectWideText(s, row.edit, row.text);
                             },
                             Ending::Refused, std::nullopt, refusals.back().c_str(), row.edit});
  }
  return cases;
}

// Runs the same test body as the table above under a second prefix, which keeps the names of the
// two sets apart.
INSTANTIATE_TEST_SUITE_P(UnsavableText, EditingTest, testing::ValuesIn(UnsavableTextCases()),
                         [](const testing::TestParamInfo<EditCase>& info) {
                           return std::string(info.param.name);
                         });

// Something that keeps "Ok" from replacing the configuration file at a path,
// for as long as it lives.
using Hold = std::shared_ptr<void>;

Hold OpenedWithoutSharing(const std::string& path) {
  // A share mode of 0 makes other attempts to open the file for reading or writing fail until this
  // handle is closed. The shared_ptr still knows how to destroy the UniqueFile after it has become
  // a Hold to void.
  auto lock = std::make_shared<os::UniqueFile>(::CreateFileA(
      path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  EXPECT_TRUE(*lock) << "cannot lock " << path;
  return lock;
}

// Read-only as Explorer makes it: Windows refuses to write into such a file.
Hold MadeReadOnly(const std::string& path) {
  EXPECT_TRUE(::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY)) << path;
  // There is no object to own, only something to undo: a shared_ptr given a deleter runs it even
  // for a null pointer. The path is captured by copy, since the Hold outlives this call.
  return Hold(nullptr,
              [path](void*) { ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL); });
}

// Wrapped in a function so that a case can carry it and the test asks for the text only when it
// compares.
std::string AccessDeniedText() {
  return os::Win32ErrorText(ERROR_ACCESS_DENIED);
}

// The test calls `block` with the path of the file and keeps the result for as long as saving is
// meant to fail.
struct SaveErrorCase {
  const char* name;
  std::function<Hold(const std::string& path)> block;
  std::function<std::string()> systemText;  // null: whatever the system says
};

void PrintTo(const SaveErrorCase& c, std::ostream* out) {
  *out << c.name;
}

class SaveErrorTest : public testing::TestWithParam<SaveErrorCase> {};

// A configuration file that cannot be replaced: the error is shown, the
// dialog stays open with what the user entered, the file is untouched, and
// a later "Ok" saves it.
TEST_P(SaveErrorTest, ShowsTheErrorAndKeepsTheInput) {
  const SaveErrorCase& c = GetParam();
  TestFolder folder;
  const FILETIME written = WriteDatedLongAgo(folder, kBase);
  Session session(folder.Path());
  ASSERT_NE(session.Dialog(), nullptr);
  // One change each to the mask, the positions and the mode. Position 3 stays checked from the
  // file, so the final save must list 3 and 9, with "allways" as the mode.
  session.SetText(ui::kIdSourceMask, "*.new");
  session.Click(ui::PositionBoxId(9));
  ClickRadio(session, 1);

  {
    // Taken only after the dialog is up, since a file opened without sharing could not have been
    // loaded. The braces end the hold before the second "Ok".
    const Hold blocked = c.block(folder.PathOf(kConfigName));
    session.PostClick(ui::kIdOk);
    MessageBoxSeen box = WaitForMessageBox(session);
    ASSERT_NE(box.window, nullptr) << "no error box";
    // The message is the program's own sentence with the full path, followed by the system's
    // reason. The two parts are checked separately because the reason is not fixed in every case.
    const std::string expectedStart = "Cannot create file \"" + folder.PathOf(kConfigName) + "\". ";
    EXPECT_EQ(box.text.substr(0, expectedStart.size()), expectedStart) << box.text;
    EXPECT_GT(box.text.size(), expectedStart.size()) << "the system's reason is missing";
    // An empty function means that any reason will do; calling it would throw.
    if (c.systemText) {
      EXPECT_EQ(box.text.substr(expectedStart.size()), c.systemText());
    }
    EXPECT_EQ(::GetWindow(box.window, GW_OWNER), session.Dialog());
    PressOk(box.window);
    EXPECT_TRUE(session.WaitUntilGone(box.window));
    const FILETIME now = folder.LastWriteTime(kConfigName);
    // The first "Ok" must not have touched the file, not even by writing the old content again.
    EXPECT_EQ(::CompareFileTime(&written, &now), 0) << "the file was written";
  }

  EXPECT_TRUE(session.Running());
  EXPECT_TRUE(::IsWindowVisible(session.Dialog()));
  EXPECT_TRUE(::IsWindowEnabled(session.Dialog()));
  EXPECT_EQ(session.Text(ui::kIdSourceMask), "*.new");
  EXPECT_TRUE(session.Checked(ui::PositionBoxId(9)));
  EXPECT_TRUE(session.Checked(session.RadioItems().at(1)));
  // Read only after the hold has ended, because a file opened without sharing could not be read
  // here either.
  EXPECT_EQ(folder.Read(kConfigName), kBase);
  EXPECT_EQ(folder.Listing(), kConfigName) << "a temporary file was left behind";

  // The same dialog is used again without further edits, so what gets saved is the input that
  // survived the error.
  session.PostClick(ui::kIdOk);
  // Only the end of the program matters here; the file is read afterwards, when nothing can still
  // be writing it.
  EXPECT_NE(session.WaitForExit(), STILL_ACTIVE);
  EXPECT_EQ(folder.Read(kConfigName),
            ConfigBytes("C:\\in\\", "*.new", "D:\\out\\", "allways", {"3", "9"}));
}

// The first case accepts any reason from the system, while the read-only one insists on the text
// for "access denied".
INSTANTIATE_TEST_SUITE_P(
    Files, SaveErrorTest,
    testing::Values(SaveErrorCase{"OpenWithoutSharing", OpenedWithoutSharing, nullptr},
                    SaveErrorCase{"ReadOnly", MadeReadOnly, AccessDeniedText}),
    [](const testing::TestParamInfo<SaveErrorCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ui_test
