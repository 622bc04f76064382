// The Windows side of the guards: no folder is refused (a scheduled task runs
// as the account it names, and Windows' own rights govern what it reaches).
#include <windows.h>

#include <string>
#include <vector>

#include "framework/Exceptions.h"
#include "os/backend.h"
#include "os/os.h"

namespace os {

void RefuseSettingsOthersControl(const std::string&) {}

void RefuseFoldersOthersControl(const std::vector<std::string>&) {}

void RefuseListedLinkOthersControl(const std::string&) {}

}  // namespace os
