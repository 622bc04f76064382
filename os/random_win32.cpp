// The system's random source on Windows, for names no other user can guess.
#include <windows.h>

#include <bcrypt.h>

#include "framework/Exceptions.h"
#include "os/backend.h"

namespace os {

std::uint64_t UnguessableNumber() {
  std::uint64_t number = 0;
  const NTSTATUS status = ::BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&number),
                                            sizeof number, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  if (status < 0) throw fw::SystemError("The system's random source failed");
  return number;
}

}  // namespace os
