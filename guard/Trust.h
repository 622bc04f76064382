// Whom a privileged job trusts besides itself, and how its refusals begin.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "os/facts.h"

namespace guard {

struct Privilege {
  std::string lead;                    // "Run as root", "Run with CAP_DAC_READ_SEARCH", ...
  std::vector<os::AccountId> trusted;  // accounts whose rights count for nothing
  os::AccountId self;                  // the account the job runs as
  bool IsTrusted(const os::AccountId& id) const;
};

// Empty for a process that holds no right over other accounts' files.
//  POSIX: root (uid 0), group 0 while root is its only member, the job's
//  own user and the groups it alone is a member of; no group where the
//  accounts cannot all be listed (a start whose right came with the
//  program file never gets this far: RefuseRightsFromTheProgramFile).
//  Windows: SYSTEM, Administrators, TrustedInstaller, the Domain Admins of
//  the machine's domain (administrators of every member machine), for a
//  service account the computer's own account (which it is on the network),
//  and the job's own account unless the job runs as the elevated half of a
//  split administrator token: that account's unelevated programs could
//  steer it, and what an elevated administrator makes is owned by
//  Administrators anyway.
std::optional<Privilege> PrivilegeOf(os::System system, const os::ProcessFacts& process);

}  // namespace guard
