#include "guard/Trust.h"

#include <algorithm>
#include <string>

namespace guard {
namespace {

const os::AccountId kSystem = os::AccountId::Sid("S-1-5-18");
const os::AccountId kAdministrators = os::AccountId::Sid("S-1-5-32-544");
const os::AccountId kTrustedInstaller =
    os::AccountId::Sid("S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464");

// The right as a refusal names it.
std::string RightWords(os::ProcessRight right) {
  switch (right) {
    case os::ProcessRight::kNone:
      return "";
    case os::ProcessRight::kRoot:
      return "root";
    case os::ProcessRight::kDacOverride:
      return "CAP_DAC_OVERRIDE";
    case os::ProcessRight::kDacReadSearch:
      return "CAP_DAC_READ_SEARCH";
    case os::ProcessRight::kFowner:
      return "CAP_FOWNER";
    case os::ProcessRight::kChown:
      return "CAP_CHOWN";
    case os::ProcessRight::kAdministrator:
      return "administrator or SYSTEM rights";
  }
  return "";
}

// A group is trusted only where no account but the trusted ones can be in
// it: group 0 while root is its only member, the job's user's own group
// while that user is. Where the account databases do not list every account
// (a network service that does not enumerate) no group can be shown to be
// so, and none is trusted: a member the listing leaves out could write
// whatever the group may, while a group not trusted costs only a refusal
// whose advice (chmod g-w) takes away a right a root job needs from nobody.
Privilege PosixPrivilege(const os::ProcessFacts& process) {
  Privilege privilege;
  privilege.lead = process.right == os::ProcessRight::kRoot
                       ? "Run as root"
                       : "Run with " + RightWords(process.right);
  privilege.trusted = {os::AccountId::User(0), process.self.id};
  if (!process.accountsListedInFull) return privilege;
  if (process.rootGroupMembers.empty()) privilege.trusted.push_back(os::AccountId::Group(0));
  privilege.trusted.insert(privilege.trusted.end(), process.ownGroups.begin(),
                           process.ownGroups.end());
  return privilege;
}

Privilege WindowsPrivilege(const os::ProcessFacts& process) {
  Privilege privilege;
  privilege.lead = "Run with " + RightWords(process.right);
  privilege.trusted = {kSystem, kAdministrators, kTrustedInstaller};
  if (!process.elevated && !process.self.id.IsNobody()) {
    privilege.trusted.push_back(process.self.id);
  }
  if (process.domainAdmins) privilege.trusted.push_back(*process.domainAdmins);
  if (process.localSystem && process.computerAccount) {
    privilege.trusted.push_back(*process.computerAccount);
  }
  return privilege;
}

}  // namespace

bool Privilege::IsTrusted(const os::AccountId& id) const {
  return std::find(trusted.begin(), trusted.end(), id) != trusted.end();
}

std::optional<Privilege> PrivilegeOf(os::System system, const os::ProcessFacts& process) {
  if (process.right == os::ProcessRight::kNone) return std::nullopt;
  Privilege privilege =
      system == os::System::kWindows ? WindowsPrivilege(process) : PosixPrivilege(process);
  privilege.self = process.self.id;
  return privilege;
}

}  // namespace guard
