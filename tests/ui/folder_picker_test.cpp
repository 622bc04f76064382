// The folder buttons under Wine: the system's folder browser opens, owned by
// the application's hidden window, with the prompt; the folder picked there
// lands in the edit of the button, whatever the script of its name, and is
// saved in UTF-8; cancelling leaves the edit alone, and the mask edit is
// never touched.
#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "os/unique_handles.h"
#include "tests/ui/Folder.h"
#include "tests/ui/Session.h"
#include "tests/ui/Unicode.h"

namespace ui_test {
namespace {

constexpr char kBrowserCaption[] = "Browse for Folder";
constexpr int kTreeId = 14145;

// Memory inside the program, for messages that carry pointers.
class RemoteMemory {
 public:
  RemoteMemory(DWORD processId, SIZE_T size)
      : process_(::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE,
                               processId)),
        address_(process_ ? ::VirtualAllocEx(process_.Get(), nullptr, size,
                                             MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)
                          : nullptr) {}
  ~RemoteMemory() {
    if (address_) ::VirtualFreeEx(process_.Get(), address_, 0, MEM_RELEASE);
  }
  RemoteMemory(const RemoteMemory&) = delete;
  RemoteMemory& operator=(const RemoteMemory&) = delete;

  char* At(SIZE_T offset) const { return static_cast<char*>(address_) + offset; }
  bool Write(SIZE_T offset, const void* data, SIZE_T size) const {
    return ::WriteProcessMemory(process_.Get(), At(offset), data, size, nullptr) != 0;
  }
  bool Read(SIZE_T offset, void* data, SIZE_T size) const {
    return ::ReadProcessMemory(process_.Get(), At(offset), data, size, nullptr) != 0;
  }
  bool Valid() const { return address_ != nullptr; }

 private:
  os::UniqueHandle process_;
  void* address_;
};

// The text of the browser's selected tree item, asked in the wide form: the
// folder's name may lie outside the ANSI code page.
std::wstring SelectedItemText(HWND tree, const RemoteMemory& memory) {
  constexpr SIZE_T kItem = 1024, kText = 2048;
  constexpr int kTextLength = 256;
  auto item = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  if (!item) return std::wstring();
  TVITEMW request{};
  request.mask = TVIF_TEXT;
  request.hItem = item;
  request.pszText = reinterpret_cast<wchar_t*>(memory.At(kText));
  request.cchTextMax = kTextLength;
  memory.Write(kItem, &request, sizeof request);
  ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(memory.At(kItem)));
  wchar_t text[kTextLength + 1] = {};
  memory.Read(kText, text, kTextLength * sizeof(wchar_t));
  return text;
}

// Selects `path` (UTF-8) in the browser. The browser may still be filling
// its tree and pass over the first requests, so ask until the selection
// shows.
bool SelectInBrowser(const Session& session, HWND browser, const std::string& path,
                     const std::string& leaf) {
  const std::wstring widePath = Wide(path);
  RemoteMemory memory(session.ProcessId(), 4096);
  if (!memory.Valid() ||
      !memory.Write(0, widePath.c_str(), (widePath.size() + 1) * sizeof(wchar_t))) {
    return false;
  }
  HWND tree = ::GetDlgItem(browser, kTreeId);
  for (int attempt = 0; attempt < 50; ++attempt) {
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(memory.At(0)),
                          SMTO_ABORTIFHUNG, 5000, &ignored);
    if (SelectedItemText(tree, memory) == Wide(leaf)) return true;
    ::Sleep(100);
  }
  return false;
}

bool HasChildWithText(HWND window, const std::string& text) {
  const std::vector<HWND> children = win32_test::ChildrenOf(window);
  return std::any_of(children.begin(), children.end(),
                     [&](HWND child) { return TextOf(child) == text; });
}

struct PickCase {
  int button;
  int edit;
  int otherFolderEdit;
  bool confirm;
  const char* leaf = "Picked Folder";  // UTF-8
};

// Greek, Cyrillic, CJK, a character beyond the Basic Multilingual Plane and
// Latin letters that windows-1252 lacks.
constexpr char kLeafInAnyScript[] =
    "\xCE\xA9mega-\xD0\x96\xE6\x96\x87-\xF0\x9F\x98\x80-\xC5\x81\xC3\xB3"
    "d\xC5\xBA";

class FolderPickerTest : public testing::TestWithParam<PickCase> {};

TEST_P(FolderPickerTest, PutsThePickedFolderIntoItsEditOnly) {
  const PickCase& c = GetParam();
  TestFolder folder;
  folder.Write(kConfigName, ConfigBytes("C:\\in\\", "*.txt", "D:\\out\\", "no", {}));
  const std::string leaf = c.leaf;
  const std::string picked = folder.MakeFolder(leaf);
  Session session(folder.Path());
  ASSERT_NE(session.Dialog(), nullptr);
  const std::string before = session.Text(c.edit);
  const std::string otherBefore = session.Text(c.otherFolderEdit);

  session.PostClick(c.button);
  HWND browser = session.WaitForWindow("#32770", kBrowserCaption);
  ASSERT_NE(browser, nullptr) << "no folder browser";
  HWND owner = ::GetWindow(browser, GW_OWNER);
  EXPECT_NE(owner, session.Dialog());
  EXPECT_FALSE(::IsWindowVisible(owner)) << "the owner is the hidden application window";
  EXPECT_EQ(TextOf(owner), kTitle);
  EXPECT_TRUE(HasChildWithText(browser, "Select a folder:")) << "the prompt is missing";
  EXPECT_FALSE(::IsWindowEnabled(session.Dialog())) << "the dialog takes input under the browser";

  ASSERT_TRUE(SelectInBrowser(session, browser, picked, leaf));
  ::PostMessageA(browser, WM_COMMAND, MAKEWPARAM(c.confirm ? IDOK : IDCANCEL, BN_CLICKED), 0);
  ASSERT_TRUE(session.WaitUntilGone(browser));
  // The handler has returned once the dialog takes input again.
  EXPECT_TRUE(session.WaitUntilEnabled());

  EXPECT_EQ(Utf8(WideTextOf(session.Control(c.edit))), c.confirm ? picked : before);
  EXPECT_EQ(session.Text(c.otherFolderEdit), otherBefore);
  EXPECT_EQ(session.Text(ui::kIdSourceMask), "*.txt");

  session.PostClick(ui::kIdOk);
  EXPECT_EQ(session.WaitForExit(), 0u);
  std::string source = c.edit == ui::kIdSourceFolder && c.confirm ? picked + "\\" : "C:\\in\\";
  std::string target = c.edit == ui::kIdTargetFolder && c.confirm ? picked + "\\" : "D:\\out\\";
  EXPECT_EQ(folder.Read(kConfigName), ConfigBytes(source, "*.txt", target, "no", {}));
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, FolderPickerTest,
    testing::Values(
        PickCase{ui::kIdSelectSourceFolder, ui::kIdSourceFolder, ui::kIdTargetFolder, true},
        PickCase{ui::kIdSelectSourceFolder, ui::kIdSourceFolder, ui::kIdTargetFolder, false},
        PickCase{ui::kIdSelectTargetFolder, ui::kIdTargetFolder, ui::kIdSourceFolder, true},
        PickCase{ui::kIdSelectTargetFolder, ui::kIdTargetFolder, ui::kIdSourceFolder, false},
        PickCase{ui::kIdSelectSourceFolder, ui::kIdSourceFolder, ui::kIdTargetFolder, true,
                 kLeafInAnyScript},
        PickCase{ui::kIdSelectTargetFolder, ui::kIdTargetFolder, ui::kIdSourceFolder, true,
                 kLeafInAnyScript}),
    [](const testing::TestParamInfo<PickCase>& info) {
      return std::string(info.param.confirm ? "Confirm" : "Cancel") +
             (info.param.edit == ui::kIdSourceFolder ? "Source" : "Target") +
             (info.param.leaf == kLeafInAnyScript ? "NamedInAnyScript" : "");
    });

}  // namespace
}  // namespace ui_test
