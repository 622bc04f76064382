// Reads who may change a file or folder from its security descriptor, and
// what the process itself is.
#include "os/win32_security.h"

#include <ntsecapi.h>
#include <sddl.h>

#include <map>
#include <optional>

#include "os/unique_handles.h"
#include "os/win32_wide.h"

namespace os {
namespace {

constexpr wchar_t kSystem[] = L"S-1-5-18";
constexpr wchar_t kLocalService[] = L"S-1-5-19";
constexpr wchar_t kNetworkService[] = L"S-1-5-20";
constexpr wchar_t kEveryone[] = L"S-1-1-0";
constexpr wchar_t kAnonymous[] = L"S-1-5-7";
constexpr wchar_t kNullSid[] = L"S-1-0-0";
// Placeholders that stand for whoever creates an object below; in an entry
// that applies to the object itself they match nobody.
constexpr wchar_t kCreatorOwner[] = L"S-1-3-0";
constexpr wchar_t kCreatorGroup[] = L"S-1-3-1";
// Stands for the owner, whatever account that is.
constexpr wchar_t kOwnerRights[] = L"S-1-3-4";

DWORD MappedRights(DWORD mask) {
  GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
                          FILE_ALL_ACCESS};
  ::MapGenericMask(&mask, &mapping);
  return mask;
}

Rights PortableRights(DWORD mask, EntryKind kind) {
  Rights rights = 0;
  const auto any = [mask](DWORD wanted) { return (mask & wanted) != 0; };
  if (kind == EntryKind::kFolder) {
    if (any(FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY)) rights |= right::kAddEntries;
    if (any(FILE_DELETE_CHILD)) rights |= right::kRemoveEntries;
  } else if (any(FILE_WRITE_DATA | FILE_APPEND_DATA)) {
    rights |= right::kWrite;
  }
  if (any(FILE_WRITE_ATTRIBUTES | FILE_WRITE_EA)) rights |= right::kWriteAttributes;
  // Setting a link's reparse data takes either.
  if (kind == EntryKind::kLink && any(FILE_WRITE_DATA | FILE_WRITE_ATTRIBUTES)) {
    rights |= right::kRetarget;
  }
  if (any(DELETE)) rights |= right::kDeleteOrRename;
  if (any(WRITE_DAC)) rights |= right::kChangePermissions;
  if (any(WRITE_OWNER)) rights |= right::kTakeOwnership;
  return rights;
}

struct Entry {
  bool allows = false;
  bool denies = false;
  BYTE flags = 0;
  DWORD mask = 0;
  PSID sid = nullptr;
};

// The SID of an object entry follows the object types it names; one that
// names an object type applies to no file.
Entry ObjectEntry(void* ace, bool allows) {
  auto* object = static_cast<ACCESS_ALLOWED_OBJECT_ACE*>(ace);
  Entry entry;
  if ((object->Flags & ACE_OBJECT_TYPE_PRESENT) != 0) return entry;
  BYTE* sid = reinterpret_cast<BYTE*>(&object->ObjectType);
  if ((object->Flags & ACE_INHERITED_OBJECT_TYPE_PRESENT) != 0) sid += sizeof(GUID);
  entry.allows = allows;
  entry.denies = !allows;
  entry.mask = object->Mask;
  entry.sid = sid;
  return entry;
}

// The entry types that grant or take away rights on a file. A conditional
// allow may apply, so it counts; a conditional deny may not, so it does not.
Entry ReadEntry(void* ace) {
  const auto* header = static_cast<const ACE_HEADER*>(ace);
  Entry entry;
  switch (header->AceType) {
    case ACCESS_ALLOWED_ACE_TYPE:
    case ACCESS_ALLOWED_CALLBACK_ACE_TYPE:
    case ACCESS_DENIED_ACE_TYPE: {
      auto* plain = static_cast<ACCESS_ALLOWED_ACE*>(ace);
      entry.allows = header->AceType != ACCESS_DENIED_ACE_TYPE;
      entry.denies = !entry.allows;
      entry.mask = plain->Mask;
      entry.sid = &plain->SidStart;
      break;
    }
    case ACCESS_ALLOWED_OBJECT_ACE_TYPE:
    case ACCESS_ALLOWED_CALLBACK_OBJECT_ACE_TYPE:
      entry = ObjectEntry(ace, true);
      break;
    case ACCESS_DENIED_OBJECT_ACE_TYPE:
      entry = ObjectEntry(ace, false);
      break;
    default:
      break;
  }
  entry.flags = header->AceFlags;
  return entry;
}

// Everyone holds every SID but the anonymous ones.
bool EveryoneCovers(const std::wstring& sid) {
  return sid != kAnonymous && sid != kNullSid;
}

}  // namespace

std::wstring SidText(PSID sid) {
  LPWSTR text = nullptr;
  if (!::ConvertSidToStringSidW(sid, &text)) return {};
  const UniqueLocalMemory owned(text);
  return text;
}

Account AccountOfSid(const std::wstring& sid) {
  const std::string sidText = Utf8FromWide(sid);
  Account account{AccountId::Sid(sidText), sidText, "*" + sidText, AccountKind::kOther};
  if (sid == kEveryone) account.kind = AccountKind::kEveryone;
  PSID binary = nullptr;
  if (!::ConvertStringSidToSidW(sid.c_str(), &binary)) return account;
  const UniqueLocalMemory owned(binary);
  wchar_t name[256];
  wchar_t domain[256];
  DWORD nameLength = 256;
  DWORD domainLength = 256;
  SID_NAME_USE use{};
  if (!::LookupAccountSidW(nullptr, binary, name, &nameLength, domain, &domainLength, &use)) {
    return account;
  }
  const std::wstring full =
      domainLength > 0 && domain[0] != L'\0' ? std::wstring(domain) + L"\\" + name : name;
  account.shown = Utf8FromWide(full) + " (" + sidText + ")";
  if (account.kind == AccountKind::kEveryone || sid == kAnonymous) return account;
  if (use == SidTypeUser) account.kind = AccountKind::kUser;
  if (use == SidTypeGroup || use == SidTypeAlias || use == SidTypeWellKnownGroup) {
    account.kind = AccountKind::kGroup;
  }
  return account;
}

std::vector<Holder> HoldersOf(PSECURITY_DESCRIPTOR descriptor, EntryKind kind) {
  std::vector<Holder> holders;
  PSID owner = nullptr;
  BOOL ownerDefaulted = FALSE;
  std::wstring ownerSid;
  if (::GetSecurityDescriptorOwner(descriptor, &owner, &ownerDefaulted) && owner != nullptr) {
    ownerSid = SidText(owner);
    holders.push_back({AccountOfSid(ownerSid), right::kAll, Grant::kOwner});
  }
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL dacl = nullptr;
  if (!::GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) || !present ||
      dacl == nullptr) {
    holders.push_back({AccountOfSid(kEveryone), right::kAll, Grant::kUnprotected});
    return holders;
  }
  // Rights denied so far, by account.
  std::map<std::wstring, DWORD> denied;
  for (DWORD index = 0; index < dacl->AceCount; ++index) {
    void* ace = nullptr;
    if (!::GetAce(dacl, index, &ace)) continue;
    const Entry entry = ReadEntry(ace);
    if ((!entry.allows && !entry.denies) || (entry.flags & INHERIT_ONLY_ACE) != 0) continue;
    std::wstring sid = SidText(entry.sid);
    if (sid == kCreatorOwner || sid == kCreatorGroup) continue;
    if (sid == kOwnerRights) sid = ownerSid;
    if (sid.empty()) continue;
    const DWORD mask = MappedRights(entry.mask);
    if (entry.denies) {
      denied[sid] |= mask;
      continue;
    }
    const DWORD byEveryone = EveryoneCovers(sid) ? denied[kEveryone] : 0;
    const Rights rights = PortableRights(mask & ~denied[sid] & ~byEveryone, kind);
    if (rights == 0) continue;
    holders.push_back({AccountOfSid(sid), rights,
                       (entry.flags & INHERITED_ACE) != 0 ? Grant::kInherited : Grant::kEntry});
  }
  return holders;
}

namespace {

// The SID of the token's account, in string form; empty when it cannot be read.
std::wstring AccountOfToken(HANDLE token) {
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  if (size == 0) return {};
  std::vector<BYTE> bytes(size);
  if (!::GetTokenInformation(token, TokenUser, bytes.data(), size, &size)) return {};
  return SidText(reinterpret_cast<const TOKEN_USER*>(bytes.data())->User.Sid);
}

UniqueHandle ProcessToken() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return UniqueHandle();
  return UniqueHandle(token);
}

std::wstring ProcessAccount() {
  const UniqueHandle token = ProcessToken();
  if (!token) return {};
  return AccountOfToken(token.Get());
}

bool IsElevated(HANDLE token) {
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  return ::GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) &&
         elevation.TokenIsElevated != 0;
}

std::optional<DWORD> IntegrityOf(HANDLE token) {
  DWORD size = 0;
  ::GetTokenInformation(token, TokenIntegrityLevel, nullptr, 0, &size);
  std::vector<BYTE> bytes(size);
  if (size == 0 || !::GetTokenInformation(token, TokenIntegrityLevel, bytes.data(), size, &size)) {
    return std::nullopt;
  }
  const PSID label = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(bytes.data())->Label.Sid;
  const UCHAR parts = *::GetSidSubAuthorityCount(label);
  if (parts == 0) return std::nullopt;
  return *::GetSidSubAuthority(label, parts - 1U);
}

std::optional<DWORD> LinkedIntegrityOf(HANDLE token) {
  TOKEN_LINKED_TOKEN linked{};
  DWORD size = 0;
  if (!::GetTokenInformation(token, TokenLinkedToken, &linked, sizeof linked, &size)) {
    return std::nullopt;
  }
  const UniqueHandle owned(linked.LinkedToken);
  return IntegrityOf(owned.Get());
}

bool SplitElevated(HANDLE token) {
  TOKEN_ELEVATION_TYPE type = TokenElevationTypeDefault;
  DWORD size = 0;
  if (!::GetTokenInformation(token, TokenElevationType, &type, sizeof type, &size)) return false;
  return HasLowerIntegritySelf(type, IntegrityOf(token), LinkedIntegrityOf(token));
}

bool HoldsAdministrators() {
  SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
  PSID administrators = nullptr;
  if (!::AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                  DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &administrators)) {
    return false;
  }
  BOOL member = FALSE;
  const BOOL asked = ::CheckTokenMembership(nullptr, administrators, &member);
  ::FreeSid(administrators);
  return asked && member;
}

bool IsServiceAccount(const std::wstring& sid) {
  return sid == kSystem || sid == kLocalService || sid == kNetworkService;
}

struct Domain {
  std::wstring name;
  std::wstring sid;
};

// The domain the machine is a member of, as the local security policy
// keeps it: nothing is asked of a domain controller.
std::optional<Domain> MachineDomain() {
  LSA_OBJECT_ATTRIBUTES attributes{};
  LSA_HANDLE policy = nullptr;
  if (::LsaOpenPolicy(nullptr, &attributes, POLICY_VIEW_LOCAL_INFORMATION, &policy) != 0) {
    return std::nullopt;
  }
  void* information = nullptr;
  const NTSTATUS status =
      ::LsaQueryInformationPolicy(policy, PolicyPrimaryDomainInformation, &information);
  ::LsaClose(policy);
  if (status != 0 || information == nullptr) return std::nullopt;
  const auto* primary = static_cast<POLICY_PRIMARY_DOMAIN_INFO*>(information);
  std::optional<Domain> domain;
  if (primary->Sid != nullptr) {
    domain = Domain{std::wstring(primary->Name.Buffer, primary->Name.Length / sizeof(wchar_t)),
                    SidText(primary->Sid)};
  }
  ::LsaFreeMemory(information);
  return domain;
}

// The computer's own account in its domain ("DOMAIN\PC$"), which a service
// account is on the network.
std::wstring ComputerAccount(const std::wstring& domain) {
  wchar_t computer[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
  if (!::GetComputerNameW(computer, &length)) return {};
  const std::wstring account = domain + L"\\" + computer + L"$";
  BYTE sid[SECURITY_MAX_SID_SIZE];
  DWORD sidLength = sizeof sid;
  wchar_t found[256];
  DWORD foundLength = 256;
  SID_NAME_USE use{};
  if (!::LookupAccountNameW(nullptr, account.c_str(), sid, &sidLength, found, &foundLength, &use)) {
    return {};
  }
  return SidText(sid);
}

}  // namespace

bool HasLowerIntegritySelf(TOKEN_ELEVATION_TYPE type, std::optional<DWORD> ownIntegrity,
                           std::optional<DWORD> linkedIntegrity) {
  if (type != TokenElevationTypeFull) return false;
  return !ownIntegrity || !linkedIntegrity || *linkedIntegrity < *ownIntegrity;
}

bool RunsPrivileged() {
  static const bool privileged = [] {
    const std::wstring own = ProcessAccount();
    if (IsServiceAccount(own)) return true;
    const UniqueHandle token = ProcessToken();
    // A token that cannot be asked about is taken for the strongest.
    if (!token || own.empty()) return true;
    return IsElevated(token.Get()) || HoldsAdministrators();
  }();
  return privileged;
}

ProcessFacts TokenFacts() {
  ProcessFacts process;
  if (!RunsPrivileged()) return process;
  process.right = ProcessRight::kAdministrator;
  const std::wstring own = ProcessAccount();
  process.self = AccountOfSid(own);
  process.localSystem = IsServiceAccount(own);
  if (const UniqueHandle token = ProcessToken()) process.elevated = SplitElevated(token.Get());
  if (const std::optional<Domain> domain = MachineDomain()) {
    process.domainAdmins = AccountId::Sid(Utf8FromWide(domain->sid) + "-512");
    const std::wstring computer = process.localSystem ? ComputerAccount(domain->name) : L"";
    if (!computer.empty()) process.computerAccount = AccountId::Sid(Utf8FromWide(computer));
  }
  return process;
}

}  // namespace os
