// What the portable files of os/ take from the backend CMake chose, beyond
// os.h. Not for the layers above: they need os.h only.
#pragma once

#include "os/os.h"

namespace os {

// The id of this process.
unsigned long ProcessId();

// 64 bits from the system's random source, for names no other user can guess.
std::uint64_t UnguessableNumber();

}  // namespace os
