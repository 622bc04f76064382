// What the files of the POSIX backend share among themselves. Not for the
// layers above: they need os.h only.
#pragma once

#include <time.h>

#include <string>

#include "os/os.h"

namespace os {

// Rounded down, as the Win32 backend rounds: a time 0.1 ms before 1601 is
// -1, never 0. tmpfs holds any second of a 64-bit count; the few that lie
// beyond the 292 million years a millisecond count reaches stand at its end,
// still after (or before) every other time.
FileTime ToFileTime(const timespec& time);

// The folder part of a native path (FolderPart), without its final slash
// but for the root; "." for a bare name.
std::string FolderOf(const std::string& nativePath);

}  // namespace os
