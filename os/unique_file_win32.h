// The owner of a Win32 file handle (CreateFileA), for the Win32 backend and
// the tests that work on real files beside it.
#pragma once

#include <windows.h>

#include "framework/UniqueResource.h"

namespace os {

struct FilePolicy {
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle handle) { ::CloseHandle(handle); }
};
using UniqueFile = fw::UniqueResource<FilePolicy>;

}  // namespace os
