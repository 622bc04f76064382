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

// CreateFile: failure is INVALID_HANDLE_VALUE.
struct FilePolicy {
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle handle) { ::CloseHandle(handle); }
};
using UniqueFile = fw::UniqueResource<FilePolicy>;

// Processes, threads, events: failure is null.
struct HandlePolicy {
  using Handle = HANDLE;
  static constexpr Handle Invalid() { return nullptr; }
  static void Close(Handle handle) { ::CloseHandle(handle); }
};
using UniqueHandle = fw::UniqueResource<HandlePolicy>;

struct FindPolicy {
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle handle) { ::FindClose(handle); }
};
using UniqueFind = fw::UniqueResource<FindPolicy>;

struct ModulePolicy {
  using Handle = HMODULE;
  static constexpr Handle Invalid() { return nullptr; }
  static void Close(Handle module) { ::FreeLibrary(module); }
};
using UniqueModule = fw::UniqueResource<ModulePolicy>;

// An item identifier list handed out by the shell, freed with its allocator.
struct ItemIdListPolicy {
  using Handle = LPITEMIDLIST;
  static constexpr Handle Invalid() { return nullptr; }
  static void Close(Handle item) { ::CoTaskMemFree(item); }
};
using UniqueItemIdList = fw::UniqueResource<ItemIdListPolicy>;

template <typename GdiHandle>
struct GdiObjectPolicy {
  using Handle = GdiHandle;
  static constexpr Handle Invalid() { return nullptr; }
  static void Close(Handle object) { ::DeleteObject(object); }
};
using UniqueFont = fw::UniqueResource<GdiObjectPolicy<HFONT>>;
using UniqueBitmap = fw::UniqueResource<GdiObjectPolicy<HBITMAP>>;

struct RegKeyPolicy {
  using Handle = HKEY;
  static constexpr Handle Invalid() { return nullptr; }
  static void Close(Handle key) { ::RegCloseKey(key); }
};
using UniqueRegKey = fw::UniqueResource<RegKeyPolicy>;

struct EventSourcePolicy {
  using Handle = HANDLE;
  static constexpr Handle Invalid() { return nullptr; }
  static void Close(Handle log) { ::DeregisterEventSource(log); }
};
using UniqueEventSource = fw::UniqueResource<EventSourcePolicy>;

struct WindowStationPolicy {
  using Handle = HWINSTA;
  static constexpr Handle Invalid() { return nullptr; }
  static void Close(Handle station) { ::CloseWindowStation(station); }
};
using UniqueWindowStation = fw::UniqueResource<WindowStationPolicy>;

struct DesktopPolicy {
  using Handle = HDESK;
  static constexpr Handle Invalid() { return nullptr; }
  static void Close(Handle desktop) { ::CloseDesktop(desktop); }
};
using UniqueDesktop = fw::UniqueResource<DesktopPolicy>;

struct WinEventHookPolicy {
  using Handle = HWINEVENTHOOK;
  static constexpr Handle Invalid() { return nullptr; }
  static void Close(Handle hook) { ::UnhookWinEvent(hook); }
};
using UniqueWinEventHook = fw::UniqueResource<WinEventHookPolicy>;

#else

struct FdPolicy {
  using Handle = int;
  static constexpr Handle Invalid() { return -1; }
  static void Close(Handle fd) { ::close(fd); }
};
using UniqueFd = fw::UniqueResource<FdPolicy>;

struct IconvPolicy {
  using Handle = iconv_t;
  static Handle Invalid() { return reinterpret_cast<iconv_t>(-1); }
  static void Close(Handle cd) { ::iconv_close(cd); }
};
using UniqueIconv = fw::UniqueResource<IconvPolicy>;

struct LocalePolicy {
  using Handle = locale_t;
  static constexpr Handle Invalid() { return nullptr; }
  static void Close(Handle locale) { ::freelocale(locale); }
};
using UniqueLocale = fw::UniqueResource<LocalePolicy>;

#endif

}  // namespace os
