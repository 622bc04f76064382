#include "ui/FolderPicker.h"

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include "os/unique_handles.h"
#include "os/win32_wide.h"

namespace ui {
namespace {

using os::UniqueItemIdList;

// The browser is built from COM objects: the calling thread joins a
// single-threaded apartment for as long as it is open. Leaves an apartment
// the thread had already joined alone.
class ComApartment {
 public:
  ComApartment()
      : joined_(SUCCEEDED(
            ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
  ~ComApartment() {
    if (joined_) ::CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool joined_;
};

// The display name is one folder's name, and the browser writes it into a
// buffer of the classic size. The path is read with the one shell function
// that is told its buffer's size, so that a folder deeper than the classic
// limit comes back whole: 32768 UTF-16 units hold the longest path Windows
// allows.
constexpr int kDisplayNameBuffer = MAX_PATH + 1;
constexpr DWORD kPathBuffer = 32768;

}  // namespace

bool FolderPicker::Show() {
  ComApartment apartment;
  wchar_t displayName[kDisplayNameBuffer] = {};
  const std::wstring title = os::WideFromUtf8(title_);
  BROWSEINFOW request{};
  request.hwndOwner = owner_;
  request.pszDisplayName = displayName;
  request.lpszTitle = title.c_str();
  request.ulFlags = BIF_RETURNONLYFSDIRS;

  UniqueItemIdList item(::SHBrowseForFolderW(&request));
  if (!item) return false;
  std::wstring path(kPathBuffer, L'\0');
  // Only file-system folders can be confirmed; should the shell still hand
  // back an item without a path, nothing usable was chosen.
  if (!::SHGetPathFromIDListEx(item.Get(), path.data(), kPathBuffer, GPFIDL_DEFAULT)) return false;
  path.resize(path.find(L'\0'));
  folder_ = os::Utf8FromWide(path);
  return true;
}

}  // namespace ui
