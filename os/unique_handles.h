// The owners of the operating system's resources, one move-only type each,
// the invalid value part of the type. The product and the tests use these and
// declare no owner of their own.
#pragma once

#ifdef _WIN32
#include <windows.h>

#include <objbase.h>
#include <shtypes.h>
#else
#include <iconv.h>
#include <locale.h>
#include <unistd.h>
#endif

#include "framework/UniqueResource.h"

namespace os {

#ifdef _WIN32

// A device context of a window (GetDC), given back to that window.
struct WindowDc {
  HWND window;
  HDC dc;
  bool operator==(const WindowDc&) const = default;
};
inline void ReleaseWindowDc(WindowDc held) {
  ::ReleaseDC(held.window, held.dc);
}

// An object selected into a device context, and the one it displaced, which
// goes back in when the owner goes.
struct Selection {
  HDC dc;
  HGDIOBJ previous;
  bool operator==(const Selection&) const = default;
};
inline void RestoreSelection(Selection selection) {
  ::SelectObject(selection.dc, selection.previous);
}

// CreateFile and FindFirstFile fail with INVALID_HANDLE_VALUE, the others
// with null. Processes, threads and events are UniqueHandle.
using UniqueFile = fw::UniqueResource<fw::CloseWith<HANDLE, ::CloseHandle, fw::MinusOne<HANDLE>>>;
using UniqueHandle = fw::UniqueResource<fw::CloseWith<HANDLE, ::CloseHandle>>;
using UniqueFind = fw::UniqueResource<fw::CloseWith<HANDLE, ::FindClose, fw::MinusOne<HANDLE>>>;
using UniqueModule = fw::UniqueResource<fw::CloseWith<HMODULE, ::FreeLibrary>>;
// An item identifier list handed out by the shell, freed with its allocator.
using UniqueItemIdList = fw::UniqueResource<fw::CloseWith<LPITEMIDLIST, ::CoTaskMemFree>>;
using UniqueFont = fw::UniqueResource<fw::CloseWith<HFONT, ::DeleteObject>>;
using UniqueBitmap = fw::UniqueResource<fw::CloseWith<HBITMAP, ::DeleteObject>>;
// A memory device context (CreateCompatibleDC).
using UniqueDc = fw::UniqueResource<fw::CloseWith<HDC, ::DeleteDC>>;
using UniqueWindowDc = fw::UniqueResource<fw::CloseWith<WindowDc, ReleaseWindowDc>>;
using UniqueSelection = fw::UniqueResource<fw::CloseWith<Selection, RestoreSelection>>;
using UniqueRegKey = fw::UniqueResource<fw::CloseWith<HKEY, ::RegCloseKey>>;
using UniqueEventSource = fw::UniqueResource<fw::CloseWith<HANDLE, ::DeregisterEventSource>>;
using UniqueWindowStation = fw::UniqueResource<fw::CloseWith<HWINSTA, ::CloseWindowStation>>;
using UniqueDesktop = fw::UniqueResource<fw::CloseWith<HDESK, ::CloseDesktop>>;
using UniqueWinEventHook = fw::UniqueResource<fw::CloseWith<HWINEVENTHOOK, ::UnhookWinEvent>>;
// A window of the dialog's (the application's hidden window, which the
// portable layers hold, is desktop.h's UniqueWindowHandle).
using UniqueWindow = fw::UniqueResource<fw::CloseWith<HWND, ::DestroyWindow>>;
// Memory the system hands out with LocalAlloc (a SID's text, a descriptor
// made from SDDL).
using UniqueLocalMemory = fw::UniqueResource<fw::CloseWith<HLOCAL, ::LocalFree>>;

// The device context of `window` (of the screen when null); empty when the
// system gives none.
inline UniqueWindowDc WindowDcOf(HWND window) {
  HDC dc = ::GetDC(window);
  return dc ? UniqueWindowDc(WindowDc{window, dc}) : UniqueWindowDc();
}

// Selects `object` into `dc` until the owner goes; empty when refused.
inline UniqueSelection Select(HDC dc, HGDIOBJ object) {
  HGDIOBJ previous = ::SelectObject(dc, object);
  return previous && previous != HGDI_ERROR ? UniqueSelection(Selection{dc, previous})
                                            : UniqueSelection();
}

#else

using UniqueFd = fw::UniqueResource<fw::CloseWith<int, ::close, fw::MinusOne<int>>>;
using UniqueIconv =
    fw::UniqueResource<fw::CloseWith<iconv_t, ::iconv_close, fw::MinusOne<iconv_t>>>;
using UniqueLocale = fw::UniqueResource<fw::CloseWith<locale_t, ::freelocale>>;

#endif

}  // namespace os
