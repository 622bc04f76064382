// Between the core's FileTime and the system's FILETIME: for the Win32
// backend, the dialog's texts and the tests.
#pragma once

#include <windows.h>

#include <cstdint>

#include "os/os.h"

namespace os {

inline constexpr std::int64_t kTicksPerMillisecond = 10'000;  // of 100 ns

// A count of ticks with its high bit set is a time before 1601 (Wine gives
// some files of Unix shares such times): read as negative and rounded down,
// it orders before 1601 as the POSIX backend orders it.
inline FileTime FromFiletime(const FILETIME& time) {
  const auto ticks = static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
  const std::int64_t milliseconds = ticks / kTicksPerMillisecond;
  return ticks % kTicksPerMillisecond < 0 ? milliseconds - 1 : milliseconds;
}

// The FILETIME of a count of 100-nanosecond ticks since 1601.
inline FILETIME FiletimeOfTicks(std::uint64_t ticks) {
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

}  // namespace os
