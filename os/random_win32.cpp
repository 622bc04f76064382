// The system's random source on Windows, for names no other user can guess.
#include <windows.h>

#include "framework/Exceptions.h"
#include "os/backend.h"

namespace os {

// RtlGenRandom, found at run time: advapi32 hands it on to cryptbase, which
// is no KnownDLL; asked for after the program has limited where DLLs may
// come from (LimitWhatTheProcessTrusts), it can only come from the system's folder.
std::uint64_t UnguessableNumber() {
  using GenRandom = BOOLEAN(WINAPI*)(PVOID, ULONG);
  static const auto generate = reinterpret_cast<GenRandom>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"advapi32.dll"), "SystemFunction036")));
  std::uint64_t number = 0;
  if (generate == nullptr || !generate(&number, sizeof number)) {
    throw fw::SystemError("The system's random source failed");
  }
  return number;
}

}  // namespace os
