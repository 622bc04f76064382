// What facts_posix.cpp offers beyond os/facts.h, for the POSIX backend and
// its tests: the kernel's binary access list, and accounts by number.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "os/facts.h"

namespace os {

// An entry of an access list as the kernel keeps it (system.posix_acl_access).
struct AccessEntry {
  std::uint16_t tag = 0;
  std::uint16_t permissions = 0;
  std::uint32_t id = 0;
};

// The entries of an access list in the kernel's binary form; empty when the
// bytes are no access list of the one version the kernel writes.
std::optional<std::vector<AccessEntry>> ParseAccessList(std::string_view bytes);

Account UserAccount(uid_t uid);
Account GroupAccount(gid_t gid);

}  // namespace os
