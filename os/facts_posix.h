// What facts_posix.cpp offers beyond os/facts.h, for the POSIX backend and
// its tests: the kernel's binary access list, and accounts by number.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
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

// What tells who made a mount; empty fields tell nothing.
struct MountMaker {
  std::optional<uid_t> userId;  // a FUSE mount's user_id=
  // utab's user= (mount(8) mounting for a user), or NAME of a mount below
  // /media/NAME/ or /run/media/NAME/ (removable media mounted for NAME)
  std::string userName;
  std::string loopDevice;  // "loop3": the file system is the device's backing file
};

// Each mount point of /proc/self/mountinfo's text (the last mount on a
// point), with what `mountinfo` and /run/mount/utab's text say of its maker.
std::map<std::string, MountMaker> MountMakers(std::string_view mountinfo, std::string_view utab);

// An account as the guard shows it, looked up once per run and kept.
Account UserAccount(uid_t uid);
Account GroupAccount(gid_t gid);

// The account databases (accounts_posix.cpp), each entry asked of NSS once
// per run and kept.
std::optional<std::string> UserName(uid_t uid);
std::optional<gid_t> PrimaryGroupOf(uid_t uid);
std::optional<uid_t> UserIdNamed(const std::string& name);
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
