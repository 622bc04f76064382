// The Windows side of the guards: no folder is refused (a scheduled task runs
// as the account it names, and Windows' own rights govern what it reaches),
// and the temporary names draw on the system's random source.
#include <windows.h>

#include <bcrypt.h>

#include <string>
#include <vector>

#include "framework/Exceptions.h"
#include "os/backend.h"
#include "os/os.h"

namespace os {

void RefuseSettingsOthersControl(const std::string&) {}

void RefuseFoldersOthersControl(const std::vector<std::string>&) {}

void RefuseListedLinkOthersControl(const std::string&) {}

std::uint64_t UnguessableNumber() {
  std::uint64_t number = 0;
  const NTSTATUS status = ::BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&number),
                                            sizeof number, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  if (status < 0) throw fw::SystemError("The system's random source failed");
  return number;
}

}  // namespace os
