// What the files of os/ and its tests take from the backend CMake chose,
// beyond os.h: the layers above need os.h only. ProcessId and RemoveFile are
// in win32.cpp and posix.cpp, UnguessableNumber in random_win32.cpp and
// random_posix.cpp, TemporaryName in temporary_name.cpp.
#pragma once

#include "os/os.h"

namespace os {

// The id of this process.
unsigned long ProcessId();

// 64 bits from the system's random source, for names no other user can guess.
std::uint64_t UnguessableNumber();

// A file name for a temporary file that is about to replace another, which
// no other user can guess: "~mvc" + process id + "-" + 64 bits from the
// system's random source in lower-case hex + "-" + a running count + ".tmp".
// Such names mark the leftovers of a run that was killed half-way; a run
// that finds its name taken draws another.
std::string TemporaryName();

// Removes a file, read-only or not; false when it could not be removed.
bool RemoveFile(const std::string& path);

}  // namespace os
