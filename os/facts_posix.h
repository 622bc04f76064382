// What facts_posix.cpp offers beyond os/facts.h, for the POSIX backend and
// its tests: the kernel's binary access list, and accounts by number.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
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

// An account as the guard shows it, looked up once per run and kept.
Account UserAccount(uid_t uid);
Account GroupAccount(gid_t gid);

// The account databases (accounts_posix.cpp), each entry asked of NSS once
// per run and kept.
std::optional<std::string> UserName(uid_t uid);
std::optional<gid_t> PrimaryGroupOf(uid_t uid);
std::optional<std::string> GroupName(gid_t gid);
// Every account of a group: its listed members and those whose primary
// group it is (both databases read whole on the first call).
std::set<std::string> MembersOf(gid_t gid);
// Reads both databases whole, once, so that no look-up after it asks again.
void ListAllAccounts();
// Whether every source nsswitch.conf names for both databases lists all of
// its accounts (files, systemd): a network service that does not (sss,
// ldap, winbind and the like, often set so) may hold members of any group
// that no listing shows.
bool AccountsListedInFull();

}  // namespace os
