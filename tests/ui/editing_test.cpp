// Editing in the live dialog, each case ending in the exact bytes of the
// configuration file after "Ok", or in a file "Cancel" left untouched.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "tests/ui/Folder.h"
#include "tests/ui/Session.h"

namespace ui_test {
namespace {

enum class Ending { Ok, Cancel };

struct EditCase {
  const char* name;
  std::optional<std::string> config;  // nothing: no configuration file
  std::function<void(const Session&)> edit;
  Ending ending;
  std::optional<std::string> saved;  // nothing: the file is left as it was
};

const std::string kBase = ConfigBytes("C:\\in\\", "*.txt", "D:\\out\\", "no", {"3"});

void ExpectOnlyChecked(const Session& session, std::initializer_list<int> numbers) {
  for (int k = 1; k <= 45; ++k) {
    bool expected = std::find(numbers.begin(), numbers.end(), k) != numbers.end();
    EXPECT_EQ(session.Checked("CB_" + std::to_string(k)), expected) << "CB_" << k;
  }
}

void ExpectRadio(const Session& session, int index) {
  std::vector<HWND> items = session.RadioItems();
  ASSERT_EQ(items.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(session.Checked(items[i]), i == index) << "item " << i;
}

void ClickRadio(const Session& session, int index) {
  session.Click(session.RadioItems().at(index));
}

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
       s.Click("CB_45");
       s.Click("CB_1");
       s.Click("CB_3");  // unchecks
       s.Click("CB_17");
     },
     Ending::Ok, ConfigBytes("C:\\in\\", "*.txt", "D:\\out\\", "no", {"1", "17", "45"})},
    {"EmptyTargetFolderIsSavedAsBackslash", kBase,
     [](const Session& s) { s.SetText("Edit_TargetFolder", ""); }, Ending::Ok,
     ConfigBytes("C:\\in\\", "*.txt", "\\", "no", {"3"})},
    {"TypedTextsAreSavedVerbatimWithFolderBackslash", kBase,
     [](const Session& s) {
       s.SetText("Edit_SourceFolder", " C:\\Data");
       s.SetText("Edit_SourceMask", "a b?.*");
       s.SetText("Edit_TargetFolder", "E:\\x\\\\");
     },
     Ending::Ok, ConfigBytes(" C:\\Data\\", "a b?.*", "E:\\x\\\\", "no", {"3"})},
    {"MaskWithAmpersandRoundTrips",
     ConfigBytes("C:\\in\\", "a&#38;b&#60;*.txt", "D:\\out\\", "no", {}),
     [](const Session& s) { EXPECT_EQ(s.Text("Edit_SourceMask"), "a&b<*.txt"); }, Ending::Ok,
     ConfigBytes("C:\\in\\", "a&#38;b&#60;*.txt", "D:\\out\\", "no", {})},
    {"NoFileStartsEmptyAndSavesTheDefaults", std::nullopt,
     [](const Session& s) {
       EXPECT_EQ(s.Text("Edit_SourceFolder"), "");
       EXPECT_EQ(s.Text("Edit_SourceMask"), "");
       EXPECT_EQ(s.Text("Edit_TargetFolder"), "");
       ExpectRadio(s, 0);
       ExpectOnlyChecked(s, {});
     },
     Ending::Ok, ConfigBytes("\\", "", "\\", "no", {})},
    {"CancelAfterEditsLeavesTheFile", kBase,
     [](const Session& s) {
       s.SetText("Edit_SourceFolder", "C:\\elsewhere");
       s.SetText("Edit_SourceMask", "*.doc");
       s.SetText("Edit_TargetFolder", "");
       s.Click("CB_3");
       s.Click("CB_30");
       ClickRadio(s, 2);
     },
     Ending::Cancel, std::nullopt},
    {"CancelWithoutFileCreatesNone", std::nullopt,
     [](const Session& s) { s.SetText("Edit_SourceMask", "*.doc"); }, Ending::Cancel, std::nullopt},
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
       ClickRadio(s, 2);
       ExpectRadio(s, 2);
     },
     Ending::Ok, ConfigBytes("C:\\in\\", "*.txt", "D:\\out\\", "ifnewest", {})},
};

class EditingTest : public testing::TestWithParam<EditCase> {};

TEST_P(EditingTest, EndsInTheExpectedFile) {
  const EditCase& c = GetParam();
  TestFolder folder;
  if (c.config) folder.Write(kConfigName, *c.config);
  FILETIME written{};
  if (c.config) written = folder.LastWriteTime(kConfigName);
  // Let the clock move on, so that writing the file again would show in its time.
  if (!c.saved) ::Sleep(20);

  Session session(folder.Path());
  ASSERT_NE(session.Dialog(), nullptr);
  c.edit(session);
  session.PostClick(c.ending == Ending::Ok ? "Button2" : "Button1");
  EXPECT_EQ(session.WaitForExit(), 0u);

  if (c.saved) {
    EXPECT_EQ(folder.Read(kConfigName), c.saved);
  } else if (c.config) {
    EXPECT_EQ(folder.Read(kConfigName), c.config);
    FILETIME now = folder.LastWriteTime(kConfigName);
    EXPECT_EQ(::CompareFileTime(&written, &now), 0) << "the file was written again";
  } else {
    EXPECT_EQ(folder.Read(kConfigName), std::nullopt);
  }
  EXPECT_EQ(folder.Listing(), c.config || c.saved ? kConfigName : "");
}

INSTANTIATE_TEST_SUITE_P(Cases, EditingTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<EditCase>& info) {
                           return std::string(info.param.name);
                         });

// A configuration file that cannot be replaced: the error is shown, the
// dialog stays open with what the user entered, and a later "Ok" saves it.
TEST(SaveErrorTest, ShowsTheErrorAndKeepsTheInput) {
  TestFolder folder;
  folder.Write(kConfigName, kBase);
  Session session(folder.Path());
  ASSERT_NE(session.Dialog(), nullptr);
  session.SetText("Edit_SourceMask", "*.new");
  session.Click("CB_9");
  ClickRadio(session, 1);

  {
    os::UniqueFile lock(::CreateFileA(folder.PathOf(kConfigName).c_str(), GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(lock);
    session.PostClick("Button2");
    MessageBoxSeen box = WaitForMessageBox(session);
    ASSERT_NE(box.window, nullptr) << "no error box";
    const std::string expectedStart = "Cannot create file \"" + folder.PathOf(kConfigName) + "\". ";
    EXPECT_EQ(box.text.substr(0, expectedStart.size()), expectedStart) << box.text;
    EXPECT_GT(box.text.size(), expectedStart.size()) << "the system's reason is missing";
    EXPECT_EQ(::GetWindow(box.window, GW_OWNER), session.Dialog());
    PressOk(box.window);
    EXPECT_TRUE(session.WaitUntilGone(box.window));
    lock.Reset();
  }

  EXPECT_TRUE(session.Running());
  EXPECT_TRUE(::IsWindowVisible(session.Dialog()));
  EXPECT_TRUE(::IsWindowEnabled(session.Dialog()));
  EXPECT_EQ(session.Text("Edit_SourceMask"), "*.new");
  EXPECT_TRUE(session.Checked("CB_9"));
  EXPECT_TRUE(session.Checked(session.RadioItems().at(1)));
  EXPECT_EQ(folder.Read(kConfigName), kBase);
  EXPECT_EQ(folder.Listing(), kConfigName) << "a temporary file was left behind";

  session.PostClick("Button2");
  EXPECT_NE(session.WaitForExit(), STILL_ACTIVE);
  EXPECT_EQ(folder.Read(kConfigName),
            ConfigBytes("C:\\in\\", "*.new", "D:\\out\\", "allways", {"3", "9"}));
}

}  // namespace
}  // namespace ui_test
