#include "guard/Trust.h"

#include <algorithm>

namespace guard {
namespace {

constexpr char kSystem[] = "S-1-5-18";
constexpr char kAdministrators[] = "S-1-5-32-544";
constexpr char kTrustedInstaller[] =
    "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

Privilege PosixPrivilege(const os::ProcessFacts& process) {
  Privilege privilege;
  privilege.trusted = {"u:0", "g:0"};
  privilege.lead = process.right == "root" ? "Run as root" : "Run with " + process.right;
  privilege.trusted.push_back(process.self.id);
  privilege.trusted.insert(privilege.trusted.end(), process.ownGroups.begin(),
                           process.ownGroups.end());
  return privilege;
}

Privilege WindowsPrivilege(const os::ProcessFacts& process) {
  Privilege privilege;
  privilege.lead = "Run with " + process.right;
  privilege.trusted = {kSystem, kAdministrators, kTrustedInstaller};
  if (!process.elevated && !process.self.id.empty()) privilege.trusted.push_back(process.self.id);
  if (!process.domainAdmins.empty()) privilege.trusted.push_back(process.domainAdmins);
  if (process.localSystem && !process.computerAccount.empty()) {
    privilege.trusted.push_back(process.computerAccount);
  }
  return privilege;
}

}  // namespace

bool Privilege::IsTrusted(const std::string& id) const {
  return std::find(trusted.begin(), trusted.end(), id) != trusted.end();
}

std::optional<Privilege> PrivilegeOf(os::System system, const os::ProcessFacts& process) {
  if (process.right.empty()) return std::nullopt;
  Privilege privilege =
      system == os::System::kWindows ? WindowsPrivilege(process) : PosixPrivilege(process);
  privilege.self = process.self.id;
  return privilege;
}

}  // namespace guard
