// Reads who may change a file or folder from its security descriptor, and
// what the process itself is: the parts of the guards that need no file.
#include "os/win32_security.h"

#include <sddl.h>

#include <algorithm>
#include <map>

#include "os/unique_handles.h"
#include "os/win32_wide.h"

namespace os {
namespace {

constexpr wchar_t kSystem[] = L"S-1-5-18";
constexpr wchar_t kLocalService[] = L"S-1-5-19";
constexpr wchar_t kNetworkService[] = L"S-1-5-20";
constexpr wchar_t kAdministrators[] = L"S-1-5-32-544";
constexpr wchar_t kTrustedInstaller[] =
    L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
constexpr wchar_t kEveryone[] = L"S-1-1-0";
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

bool IsTrusted(const std::wstring& sid, const std::vector<std::wstring>& trusted) {
  return std::find(trusted.begin(), trusted.end(), sid) != trusted.end();
}

struct Entry {
  bool allows = false;
  bool denies = false;
  BYTE flags = 0;
  DWORD mask = 0;
  PSID sid = nullptr;
};

// The entry types that grant or take away rights on a file. A conditional
// allow may apply, so it counts; a conditional deny may not, so it does not.
Entry ReadEntry(void* ace) {
  const auto* header = static_cast<const ACE_HEADER*>(ace);
  Entry entry;
  entry.flags = header->AceFlags;
  switch (header->AceType) {
    case ACCESS_ALLOWED_ACE_TYPE:
    case ACCESS_ALLOWED_CALLBACK_ACE_TYPE: {
      auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
      entry.allows = true;
      entry.mask = allowed->Mask;
      entry.sid = &allowed->SidStart;
      break;
    }
    case ACCESS_DENIED_ACE_TYPE: {
      auto* denied = static_cast<ACCESS_DENIED_ACE*>(ace);
      entry.denies = true;
      entry.mask = denied->Mask;
      entry.sid = &denied->SidStart;
      break;
    }
    default:
      break;
  }
  return entry;
}

}  // namespace

std::wstring SidText(PSID sid) {
  LPWSTR text = nullptr;
  if (!::ConvertSidToStringSidW(sid, &text)) return {};
  const UniqueLocalMemory owned(text);
  return text;
}

std::optional<OtherControl> JudgeDescriptor(PSECURITY_DESCRIPTOR descriptor,
                                            const std::vector<std::wstring>& trusted,
                                            DWORD rights) {
  PSID owner = nullptr;
  BOOL ownerDefaulted = FALSE;
  std::wstring ownerSid;
  if (::GetSecurityDescriptorOwner(descriptor, &owner, &ownerDefaulted) && owner != nullptr) {
    ownerSid = SidText(owner);
    if (!IsTrusted(ownerSid, trusted)) return OtherControl{ownerSid, 0, true, false, false};
  }
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL dacl = nullptr;
  if (!::GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) || !present ||
      dacl == nullptr) {
    return OtherControl{kEveryone, rights, false, true, false};
  }
  // Rights denied so far, by account; a deny for Everyone applies to all.
  std::map<std::wstring, DWORD> denied;
  for (DWORD index = 0; index < dacl->AceCount; ++index) {
    void* ace = nullptr;
    if (!::GetAce(dacl, index, &ace)) continue;
    const Entry entry = ReadEntry(ace);
    if ((!entry.allows && !entry.denies) || (entry.flags & INHERIT_ONLY_ACE) != 0) continue;
    std::wstring sid = SidText(entry.sid);
    if (sid == kCreatorOwner || sid == kCreatorGroup) continue;
    if (sid == kOwnerRights) sid = ownerSid;
    const DWORD mask = MappedRights(entry.mask);
    if (entry.denies) {
      denied[sid] |= mask;
      continue;
    }
    if (sid.empty() || IsTrusted(sid, trusted)) continue;
    const DWORD granted = mask & rights & ~denied[sid] & ~denied[kEveryone];
    if (granted != 0) {
      return OtherControl{sid, granted, false, false, (entry.flags & INHERITED_ACE) != 0};
    }
  }
  return std::nullopt;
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

}  // namespace

std::vector<std::wstring> TrustedAccounts() {
  std::vector<std::wstring> trusted = {kSystem, kAdministrators, kTrustedInstaller};
  const std::wstring own = ProcessAccount();
  if (!own.empty()) trusted.push_back(own);
  return trusted;
}

bool RunsPrivileged() {
  static const bool privileged = [] {
    const std::wstring own = ProcessAccount();
    if (own == kSystem || own == kLocalService || own == kNetworkService) return true;
    const UniqueHandle token = ProcessToken();
    // A token that cannot be asked about is taken for the strongest.
    if (!token || own.empty()) return true;
    return IsElevated(token.Get()) || HoldsAdministrators();
  }();
  return privileged;
}

std::string AccountName(const std::wstring& sid) {
  PSID binary = nullptr;
  const std::string sidText = Utf8FromWide(sid);
  if (!::ConvertStringSidToSidW(sid.c_str(), &binary)) return sidText;
  const UniqueLocalMemory owned(binary);
  wchar_t name[256];
  wchar_t domain[256];
  DWORD nameLength = 256;
  DWORD domainLength = 256;
  SID_NAME_USE use{};
  if (!::LookupAccountSidW(nullptr, binary, name, &nameLength, domain, &domainLength, &use)) {
    return sidText;
  }
  const std::wstring account =
      domainLength > 0 && domain[0] != L'\0' ? std::wstring(domain) + L"\\" + name : name;
  return Utf8FromWide(account) + " (" + sidText + ")";
}

std::string RightsText(DWORD rights, bool isFolder) {
  static constexpr struct {
    DWORD right;
    const char* onFolder;
    const char* onFile;
  } kWords[] = {
      {FILE_ADD_FILE, "add files to it", "write it"},
      {FILE_ADD_SUBDIRECTORY, "add folders to it", "append to it"},
      {FILE_DELETE_CHILD, "delete or rename what is in it", nullptr},
      {DELETE, "delete or rename it", "delete or rename it"},
      {WRITE_DAC, "change its permissions", "change its permissions"},
      {WRITE_OWNER, "take it over as its owner", "take it over as its owner"},
  };
  std::vector<std::string> words;
  for (const auto& word : kWords) {
    const char* text = isFolder ? word.onFolder : word.onFile;
    if ((rights & word.right) != 0 && text != nullptr) words.emplace_back(text);
  }
  if ((rights & FILE_WRITE_ATTRIBUTES) != 0) words.emplace_back("change where it leads");
  std::string joined;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) joined += i + 1 == words.size() ? " and " : ", ";
    joined += words[i];
  }
  return joined;
}

}  // namespace os
