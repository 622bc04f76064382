#include "ui/DirDialog.h"

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include "application/Application.h"
#include "os/unique_handles.h"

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

// One more than the longest path the ANSI shell functions write.
constexpr int kPathBuffer = MAX_PATH + 1;

HWND ApplicationWindow() {
  return fw::Application ? static_cast<HWND>(fw::Application->Handle()) : nullptr;
}

}  // namespace

bool TDirDialog::Execute() {
  ComApartment apartment;
  char displayName[kPathBuffer] = {};
  BROWSEINFOA request{};
  request.hwndOwner = ApplicationWindow();
  request.pszDisplayName = displayName;
  request.lpszTitle = Title.c_str();
  request.ulFlags = BIF_RETURNONLYFSDIRS;

  UniqueItemIdList item(::SHBrowseForFolderA(&request));
  if (!item) return false;
  char path[kPathBuffer] = {};
  // Only file-system folders can be confirmed; should the shell still hand
  // back an item without a path, nothing usable was chosen.
  if (!::SHGetPathFromIDListA(item.Get(), path)) return false;
  dirName_ = path;
  return true;
}
