// The judge of security descriptors, on descriptors as Windows 10 and 11 set
// them (written down as SDDL with icacls /save and Get-Acl), made in memory.
// Wine keeps no descriptor it is given on its files, but it reads SDDL and
// runs the ACL functions, so the table runs there.
#include "os/win32_security.h"

#include <gtest/gtest.h>
#include <sddl.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "os/unique_handles.h"

namespace {

constexpr wchar_t kJobAccount[] = L"S-1-5-21-1004336348-1177238915-682003330-1001";
constexpr wchar_t kTrustedInstaller[] =
    L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

// What the judge should find: nobody, or the account and how.
struct Expected {
  std::wstring sid;  // empty: nobody else controls it
  bool owns = false;
  bool noDacl = false;
  bool inherited = false;
};

struct DescriptorCase {
  const char* name;
  std::wstring sddl;
  DWORD rights;
  Expected expected;
};

std::ostream& operator<<(std::ostream& out, const DescriptorCase& c) {
  return out << c.name;
}

const std::wstring kTiOwner = std::wstring(L"O:") + kTrustedInstaller + L"G:" + kTrustedInstaller;

// C:\ as installed: users may make folders in it (LC on this folder alone),
// and every folder made there inherits modify for signed-in users.
const std::wstring kDriveRoot = kTiOwner +
                                L"D:PAI(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)"
                                L"(A;OICIIO;SDGXGWGR;;;AU)(A;;LC;;;AU)";
const std::wstring kProgramFiles =
    kTiOwner + L"D:PAI(A;;FA;;;" + kTrustedInstaller + L")(A;CIIO;GA;;;" + kTrustedInstaller +
    L")(A;;0x1301bf;;;SY)(A;OICIIO;GA;;;SY)(A;;0x1301bf;;;BA)(A;OICIIO;GA;;;BA)"
    L"(A;;0x1200a9;;;BU)(A;OICIIO;GXGR;;;BU)(A;OICIIO;GA;;;CO)(A;;0x1200a9;;;AC)"
    L"(A;OICIIO;GXGR;;;AC)";
const std::wstring kProgramData =
    L"O:SYG:SYD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICIIO;GA;;;CO)(A;OICI;0x1200a9;;;BU)"
    L"(A;CI;0x100116;;;BU)";
// A folder an administrator made in C:\ProgramData, as it comes.
const std::wstring kMadeInProgramData =
    L"O:BAG:SYD:AI(A;OICIID;FA;;;SY)(A;OICIID;FA;;;BA)(A;OICIIOID;GA;;;CO)"
    L"(A;OICIID;0x1200a9;;;BU)(A;CIID;0x100116;;;BU)";
// The same after the guide's icacls /inheritance:r /grant:r lines.
const std::wstring kMadeInProgramDataClosed =
    L"O:BAG:SYD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";
const std::wstring kUsersPublic =
    L"O:SYG:SYD:PAI(A;;0x1301bf;;;IU)(A;OICIIO;SDGXGWGR;;;IU)(A;;0x1301bf;;;SU)"
    L"(A;OICIIO;SDGXGWGR;;;SU)(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";
// A folder an administrator made in C:\ (C:\Jobs), as it comes.
const std::wstring kMadeAtDriveRoot =
    L"O:BAG:S-1-5-21-1004336348-1177238915-682003330-513D:AI(A;OICIID;FA;;;BA)"
    L"(A;OICIID;FA;;;SY)(A;OICIID;0x1200a9;;;BU)(A;ID;0x1301bf;;;AU)(A;OICIIOID;SDGXGWGR;;;AU)";
const std::wstring kOtherProfile =
    L"O:S-1-5-21-1004336348-1177238915-682003330-1002D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)"
    L"(A;OICI;FA;;;S-1-5-21-1004336348-1177238915-682003330-1002)";
const std::wstring kOwnProfile = std::wstring(L"O:") + kJobAccount +
                                 L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;" + kJobAccount +
                                 L")";

constexpr wchar_t kUsers[] = L"S-1-5-32-545";
constexpr wchar_t kAuthenticatedUsers[] = L"S-1-5-11";
constexpr wchar_t kInteractive[] = L"S-1-5-4";
constexpr wchar_t kEveryone[] = L"S-1-1-0";

namespace right = os::right;
using os::EntryKind;

// What a walk counts: on the way, for a folder named, for the settings file.
constexpr os::Rights kWayRights = right::kRemoveEntries | right::kDeleteOrRename |
                                  right::kChangePermissions | right::kTakeOwnership;
constexpr os::Rights kRootRights = kWayRights & ~right::kDeleteOrRename;
constexpr os::Rights kFolderRights = kWayRights | right::kAddEntries;
constexpr os::Rights kFileRights =
    right::kWrite | right::kDeleteOrRename | right::kChangePermissions | right::kTakeOwnership;

// The holders as a privileged job of kJobAccount reads them: the first one
// it does not trust that holds one of the rights counted.
std::optional<os::Holder> FirstUntrusted(const std::vector<os::Holder>& holders,
                                         os::Rights counted) {
  const std::vector<std::string> trusted = {"S-1-5-18", "S-1-5-32-544",
                                            "S-1-5-80-956008885-3418522649-1831038044-"
                                            "1853292631-2271478464",
                                            "S-1-5-21-1004336348-1177238915-682003330-1001"};
  for (const os::Holder& holder : holders) {
    if (std::find(trusted.begin(), trusted.end(), holder.who.id) != trusted.end()) continue;
    if ((holder.rights & counted) != 0) return holder;
  }
  return std::nullopt;
}

class HoldersTest : public testing::TestWithParam<DescriptorCase> {};

TEST_P(HoldersTest, FindWhoElseControls) {
  const DescriptorCase& c = GetParam();
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(
      c.sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
      << ::GetLastError();
  const os::UniqueLocalMemory owned(descriptor);
  const EntryKind kind = c.rights == kFileRights ? EntryKind::kFile : EntryKind::kFolder;
  const std::optional<os::Holder> found = FirstUntrusted(os::HoldersOf(descriptor, kind), c.rights);
  if (c.expected.sid.empty()) {
    EXPECT_FALSE(found) << "found " << found->who.shown;
    return;
  }
  ASSERT_TRUE(found);
  EXPECT_EQ(found->who.id, std::string(c.expected.sid.begin(), c.expected.sid.end()));
  EXPECT_EQ(found->grant == os::Grant::kOwner, c.expected.owns);
  EXPECT_EQ(found->grant == os::Grant::kUnprotected, c.expected.noDacl);
  EXPECT_EQ(found->grant == os::Grant::kInherited, c.expected.inherited);
}

INSTANTIATE_TEST_SUITE_P(
    RealWorld, HoldersTest,
    testing::ValuesIn(std::vector<DescriptorCase>{
        // Above the folders the job uses, C:\ passes: users may add folders,
        // not rename or delete an administrator's.
        {"drive root on the way", kDriveRoot, kRootRights, {}},
        // A folder not made yet is judged by C:\, where anyone could make it.
        {"drive root as the folder", kDriveRoot, kFolderRights, {kAuthenticatedUsers}},
        {"Program Files as the folder", kProgramFiles, kFolderRights, {}},
        {"ProgramData on the way", kProgramData, kWayRights, {}},
        {"ProgramData as the folder", kProgramData, kFolderRights, {kUsers}},
        {"folder made in ProgramData",
         kMadeInProgramData,
         kFolderRights,
         {kUsers, false, false, true}},
        {"folder made in ProgramData, inheritance removed",
         kMadeInProgramDataClosed,
         kFolderRights,
         {}},
        {"Users\\Public as the folder", kUsersPublic, kFolderRights, {kInteractive}},
        // Signed-in users may rename it: even on the way it is theirs.
        {"folder made at C:\\ as the folder",
         kMadeAtDriveRoot,
         kFolderRights,
         {kAuthenticatedUsers, false, false, true}},
        {"folder made at C:\\ on the way",
         kMadeAtDriveRoot,
         kWayRights,
         {kAuthenticatedUsers, false, false, true}},
        {"another user's profile",
         kOtherProfile,
         kWayRights,
         {L"S-1-5-21-1004336348-1177238915-682003330-1002", true}},
        {"the job's own profile", kOwnProfile, kFolderRights, {}},
        // Made-up ones for the rules themselves.
        // A null DACL ("D:NO_ACCESS_CONTROL", which Wine reads as an empty one):
        // no DACL in the descriptor at all.
        {"null DACL", L"O:BA", kWayRights, {kEveryone, false, true}},
        {"deny before allow takes the rights away",
         L"O:BAD:(D;;0xd0046;;;WD)(A;;FA;;;WD)(A;;FA;;;SY)",
         kFolderRights,
         {}},
        {"deny for one group leaves another's allow",
         L"O:BAD:(D;;FA;;;BU)(A;;FA;;;AU)",
         kFolderRights,
         {kAuthenticatedUsers}},
        {"generic write granted to users", L"O:BAD:(A;;GW;;;BU)", kFolderRights, {kUsers}},
        {"generic read and execute", L"O:BAD:(A;;GRGX;;;BU)", kFolderRights, {}},
        {"inherit-only entries do not count",
         L"O:BAD:(A;OICIIO;GA;;;BU)(A;OICIIO;GA;;;CO)",
         kFolderRights,
         {}},
        {"owner rights of a trusted owner", L"O:BAD:(A;;FA;;;OW)", kFolderRights, {}},
        {"owner rights of another owner",
         L"O:S-1-5-21-1-2-3-1005D:(A;;FA;;;OW)",
         kFolderRights,
         {L"S-1-5-21-1-2-3-1005", true}},
        {"settings file users may write",
         L"O:BAD:(A;;0x1301bf;;;BU)(A;;FA;;;SY)",
         kFileRights,
         {kUsers}},
        {"settings file users may read", L"O:BAD:(A;;FR;;;BU)(A;;FA;;;BA)", kFileRights, {}},
        // Folders as Wine shows a Unix folder: the owner, and Everyone from
        // the "others" bits (mode 755, then 777 or 1777).
        {"Wine: a private folder",
         std::wstring(L"O:") + kJobAccount + L"D:(A;;FA;;;SY)(A;;FA;;;" + kJobAccount +
             L")(A;;0x1200a9;;;WD)",
         kFolderRights,
         {}},
        {"Wine: a folder everyone may write",
         std::wstring(L"O:") + kJobAccount + L"D:(A;;FA;;;SY)(A;;FA;;;" + kJobAccount +
             L")(A;;0x1301ff;;;WD)",
         kWayRights,
         {kEveryone}},
        {"Wine: a folder of another uid",
         L"O:ANOD:(A;;FA;;;SY)(A;;FA;;;AN)(A;;0x1200a9;;;WD)",
         kWayRights,
         {L"S-1-5-7", true}},
        // ANONYMOUS LOGON is no member of Everyone.
        {"deny for everyone leaves anonymous",
         L"O:BAD:(D;;FA;;;WD)(A;;FA;;;AN)",
         kFolderRights,
         {L"S-1-5-7"}},
        {"deny for everyone covers users", L"O:BAD:(D;;FA;;;WD)(A;;FA;;;BU)", kFolderRights, {}},
    }));

// An ACL of one object entry for BUILTIN\Users with full access, written
// byte by byte: neither Wine's SDDL nor its AddAccessAllowedObjectAce makes one.
std::vector<DWORD> OneObjectEntry(BYTE type, bool namesType) {
  BYTE sid[SECURITY_MAX_SID_SIZE];
  DWORD sidSize = sizeof sid;
  if (!::CreateWellKnownSid(WinBuiltinUsersSid, nullptr, sid, &sidSize)) return {};
  std::vector<BYTE> ace(sizeof(ACE_HEADER) + 2 * sizeof(DWORD));
  const DWORD mask = FILE_ALL_ACCESS;
  const DWORD flags = namesType ? ACE_OBJECT_TYPE_PRESENT : 0;
  std::memcpy(ace.data() + sizeof(ACE_HEADER), &mask, sizeof mask);
  std::memcpy(ace.data() + sizeof(ACE_HEADER) + sizeof mask, &flags, sizeof flags);
  if (namesType) ace.insert(ace.end(), 16, 0x5a);
  ace.insert(ace.end(), sid, sid + sidSize);
  // A callback entry's condition follows; the reader never looks at it.
  if (type == ACCESS_ALLOWED_CALLBACK_OBJECT_ACE_TYPE) ace.insert(ace.end(), {'a', 'r', 't', 'x'});
  ace[0] = type;
  ace[2] = static_cast<BYTE>(ace.size());
  std::vector<DWORD> acl((sizeof(ACL) + ace.size() + 3) / 4);
  auto* header = reinterpret_cast<ACL*>(acl.data());
  header->AclRevision = ACL_REVISION_DS;
  header->AclSize = static_cast<WORD>(acl.size() * 4);
  header->AceCount = 1;
  std::memcpy(reinterpret_cast<BYTE*>(acl.data()) + sizeof(ACL), ace.data(), ace.size());
  return acl;
}

// An object entry applies as a plain one where it names no object type;
// one that names a type applies to no file, which has none. A callback
// entry's condition may hold.
TEST(HoldersTest, AnObjectEntryCountsWhereItNamesNoObjectType) {
  for (const BYTE type :
       {BYTE{ACCESS_ALLOWED_OBJECT_ACE_TYPE}, BYTE{ACCESS_ALLOWED_CALLBACK_OBJECT_ACE_TYPE}}) {
    for (const bool namesType : {false, true}) {
      SCOPED_TRACE(std::to_string(type) + (namesType ? " naming an object type" : " naming none"));
      std::vector<DWORD> acl = OneObjectEntry(type, namesType);
      ASSERT_FALSE(acl.empty());
      SECURITY_DESCRIPTOR descriptor;
      ASSERT_TRUE(::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
      ASSERT_TRUE(::SetSecurityDescriptorDacl(&descriptor, TRUE, reinterpret_cast<PACL>(acl.data()),
                                              FALSE));
      const std::optional<os::Holder> found =
          FirstUntrusted(os::HoldersOf(&descriptor, EntryKind::kFolder), kFolderRights);
      EXPECT_EQ(found.has_value(), !namesType);
      if (found) {
        EXPECT_EQ(found->who.id, "S-1-5-32-545");
      }
    }
  }
}

// Wine runs every program as an administrator.
TEST(RunsPrivilegedTest, AnAdministratorIsPrivileged) {
  EXPECT_TRUE(os::RunsPrivileged());
}

// Only the elevated half of a split token has a self below it.
TEST(HasLowerIntegritySelfTest, OnlyTheElevatedHalfOverAMediumSelf) {
  constexpr DWORD kMedium = SECURITY_MANDATORY_MEDIUM_RID;
  constexpr DWORD kHigh = SECURITY_MANDATORY_HIGH_RID;
  const struct {
    const char* label;
    TOKEN_ELEVATION_TYPE type;
    std::optional<DWORD> own;
    std::optional<DWORD> linked;
    bool lower;
  } cases[] = {
      {"elevated half over a medium self (UAC)", TokenElevationTypeFull, kHigh, kMedium, true},
      {"elevated half, the linked token unreadable", TokenElevationTypeFull, kHigh, std::nullopt,
       true},
      {"elevated half, own level unreadable", TokenElevationTypeFull, std::nullopt, kMedium, true},
      {"both halves high (Wine)", TokenElevationTypeFull, kHigh, kHigh, false},
      {"no split: UAC off, the built-in Administrator, SYSTEM", TokenElevationTypeDefault, kHigh,
       std::nullopt, false},
      {"the unelevated half itself", TokenElevationTypeLimited, kMedium, kHigh, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(os::HasLowerIntegritySelf(c.type, c.own, c.linked), c.lower) << c.label;
  }
}

// Wine's every program holds the elevated half of a pair whose halves are
// both high: the job's own account stays trusted there.
TEST(HasLowerIntegritySelfTest, WinesTokenHasNoSelfBelow) {
  EXPECT_FALSE(os::TokenFacts().elevated);
}

}  // namespace
