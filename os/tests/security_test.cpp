// The reader of security descriptors, on descriptors as Windows 10 and 11 set
// them (written down as SDDL with icacls /save and Get-Acl), made in memory:
// every holder it gives, with its rights and how it holds them. Whom a job
// trusts is the guard's to say, and tested there. Wine keeps no descriptor it
// is given on its files, but it reads SDDL and runs the ACL functions, so the
// table runs there.
#include "os/win32_security.h"

#include <gtest/gtest.h>
#include <sddl.h>

#include <cstring>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "os/unique_handles.h"

namespace {

constexpr wchar_t kJobAccount[] = L"S-1-5-21-1004336348-1177238915-682003330-1001";
constexpr wchar_t kTrustedInstaller[] =
    L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

struct DescriptorCase {
  const char* name;
  std::wstring sddl;
  os::EntryKind kind;
  // "ACCOUNT:RIGHTS:GRANT" each, in the reader's order (the owner first):
  // accounts by the aliases below, rights as letters (see RightsLetters),
  // grant O owner, E the entry's own, I inherited, U no DACL at all.
  std::vector<std::string> holders;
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

namespace right = os::right;
using os::EntryKind;

// The accounts the descriptors name, by short names for the table.
std::string Alias(const std::string& sid) {
  static const std::map<std::string, std::string> aliases = {
      {"S-1-5-18", "SY"},
      {"S-1-5-32-544", "BA"},
      {"S-1-5-32-545", "BU"},
      {"S-1-5-11", "AU"},
      {"S-1-5-4", "IU"},
      {"S-1-5-6", "SU"},
      {"S-1-5-7", "AN"},
      {"S-1-1-0", "WD"},
      {"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464", "TI"},
      {"S-1-5-21-1004336348-1177238915-682003330-1001", "JOB"},
      {"S-1-5-21-1004336348-1177238915-682003330-1002", "OTHER"},
      {"S-1-5-21-1-2-3-1005", "X"},
  };
  const auto found = aliases.find(sid);
  return found == aliases.end() ? sid : found->second;
}

// a add entries, r remove entries, d delete or rename, w write, t write
// attributes, p change permissions, o take ownership, l retarget; * all.
std::string RightsLetters(os::Rights rights) {
  if (rights == right::kAll) return "*";
  const struct {
    os::Rights right;
    char letter;
  } letters[] = {{right::kAddEntries, 'a'},      {right::kRemoveEntries, 'r'},
                 {right::kDeleteOrRename, 'd'},  {right::kWrite, 'w'},
                 {right::kWriteAttributes, 't'}, {right::kChangePermissions, 'p'},
                 {right::kTakeOwnership, 'o'},   {right::kRetarget, 'l'}};
  std::string text;
  for (const auto& l : letters) {
    if ((rights & l.right) != 0) text += l.letter;
  }
  return text;
}

std::vector<std::string> Described(const std::vector<os::Holder>& holders) {
  std::vector<std::string> described;
  for (const os::Holder& holder : holders) {
    const char grant = holder.grant == os::Grant::kOwner         ? 'O'
                       : holder.grant == os::Grant::kInherited   ? 'I'
                       : holder.grant == os::Grant::kUnprotected ? 'U'
                                                                 : 'E';
    described.push_back(Alias(holder.who.id.Text()) + ":" + RightsLetters(holder.rights) + ":" +
                        grant);
  }
  return described;
}

class HoldersTest : public testing::TestWithParam<DescriptorCase> {};

TEST_P(HoldersTest, GivesEveryHolderWithItsRights) {
  const DescriptorCase& c = GetParam();
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(
      c.sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
      << ::GetLastError();
  const os::UniqueLocalMemory owned(descriptor);
  EXPECT_EQ(Described(os::HoldersOf(descriptor, c.kind)), c.holders);
}

// Full control on a folder and on a file; modify (0x1301bf) on each.
constexpr char kFolderFull[] = "ardtpo";
constexpr char kFileFull[] = "dwtpo";

std::string H(const char* account, const char* rights, char grant) {
  return std::string(account) + ":" + rights + ":" + grant;
}

const EntryKind kFolder = EntryKind::kFolder;
const EntryKind kFile = EntryKind::kFile;

INSTANTIATE_TEST_SUITE_P(
    RealWorld, HoldersTest,
    testing::ValuesIn(std::vector<DescriptorCase>{
        // C:\ as installed: users may make folders in it (LC, add a folder),
        // and what they may do below it (inherit-only) does not count here.
        {"drive root",
         kDriveRoot,
         kFolder,
         {H("TI", "*", 'O'), H("BA", kFolderFull, 'E'), H("SY", kFolderFull, 'E'),
          H("AU", "a", 'E')}},
        {"Program Files",
         kProgramFiles,
         kFolder,
         {H("TI", "*", 'O'), H("TI", kFolderFull, 'E'), H("SY", "adt", 'E'), H("BA", "adt", 'E')}},
        // Users may add files and folders (0x100116) but not remove any.
        {"ProgramData",
         kProgramData,
         kFolder,
         {H("SY", "*", 'O'), H("SY", kFolderFull, 'E'), H("BA", kFolderFull, 'E'),
          H("BU", "at", 'E')}},
        {"folder made in ProgramData",
         kMadeInProgramData,
         kFolder,
         {H("BA", "*", 'O'), H("SY", kFolderFull, 'I'), H("BA", kFolderFull, 'I'),
          H("BU", "at", 'I')}},
        {"folder made in ProgramData, inheritance removed",
         kMadeInProgramDataClosed,
         kFolder,
         {H("BA", "*", 'O'), H("SY", kFolderFull, 'E'), H("BA", kFolderFull, 'E')}},
        {"Users\\Public",
         kUsersPublic,
         kFolder,
         {H("SY", "*", 'O'), H("IU", "adt", 'E'), H("SU", "adt", 'E'), H("SY", kFolderFull, 'E'),
          H("BA", kFolderFull, 'E')}},
        // Signed-in users may modify it, rename it included.
        {"folder made at C:\\",
         kMadeAtDriveRoot,
         kFolder,
         {H("BA", "*", 'O'), H("BA", kFolderFull, 'I'), H("SY", kFolderFull, 'I'),
          H("AU", "adt", 'I')}},
        {"another user's profile",
         kOtherProfile,
         kFolder,
         {H("OTHER", "*", 'O'), H("SY", kFolderFull, 'E'), H("BA", kFolderFull, 'E'),
          H("OTHER", kFolderFull, 'E')}},
        {"the job's own profile",
         kOwnProfile,
         kFolder,
         {H("JOB", "*", 'O'), H("SY", kFolderFull, 'E'), H("BA", kFolderFull, 'E'),
          H("JOB", kFolderFull, 'E')}},
        // Made-up ones for the rules themselves.
        // A null DACL ("D:NO_ACCESS_CONTROL", which Wine reads as an empty one):
        // no DACL in the descriptor at all.
        {"null DACL", L"O:BA", kFolder, {H("BA", "*", 'O'), H("WD", "*", 'U')}},
        // Denied to everyone: adding, removing, deleting, the DACL, the owner
        // (0xd0046); what is left of full control is writing attributes, for
        // SYSTEM too, whom Everyone covers.
        {"deny before allow takes the rights away",
         L"O:BAD:(D;;0xd0046;;;WD)(A;;FA;;;WD)(A;;FA;;;SY)",
         kFolder,
         {H("BA", "*", 'O'), H("WD", "t", 'E'), H("SY", "t", 'E')}},
        {"deny for one group leaves another's allow",
         L"O:BAD:(D;;FA;;;BU)(A;;FA;;;AU)",
         kFolder,
         {H("BA", "*", 'O'), H("AU", kFolderFull, 'E')}},
        {"generic write on a folder",
         L"O:BAD:(A;;GW;;;BU)",
         kFolder,
         {H("BA", "*", 'O'), H("BU", "at", 'E')}},
        {"generic write on a file",
         L"O:BAD:(A;;GW;;;BU)",
         kFile,
         {H("BA", "*", 'O'), H("BU", "wt", 'E')}},
        {"generic read and execute", L"O:BAD:(A;;GRGX;;;BU)", kFolder, {H("BA", "*", 'O')}},
        {"inherit-only entries do not count",
         L"O:BAD:(A;OICIIO;GA;;;BU)(A;OICIIO;GA;;;CO)",
         kFolder,
         {H("BA", "*", 'O')}},
        // OWNER RIGHTS is whoever owns it.
        {"owner rights",
         L"O:S-1-5-21-1-2-3-1005D:(A;;FA;;;OW)",
         kFolder,
         {H("X", "*", 'O'), H("X", kFolderFull, 'E')}},
        {"file users may modify",
         L"O:BAD:(A;;0x1301bf;;;BU)(A;;FA;;;SY)",
         kFile,
         {H("BA", "*", 'O'), H("BU", "dwt", 'E'), H("SY", kFileFull, 'E')}},
        {"file users may read",
         L"O:BAD:(A;;FR;;;BU)(A;;FA;;;BA)",
         kFile,
         {H("BA", "*", 'O'), H("BA", kFileFull, 'E')}},
        // Writing a link's data or attributes changes where it leads.
        {"link users may modify",
         L"O:BAD:(A;;0x1301bf;;;BU)",
         EntryKind::kLink,
         {H("BA", "*", 'O'), H("BU", "dwtl", 'E')}},
        // Folders as Wine shows a Unix folder: the owner, and Everyone from
        // the "others" bits (mode 755, then 777 or 1777).
        {"Wine: a private folder",
         std::wstring(L"O:") + kJobAccount + L"D:(A;;FA;;;SY)(A;;FA;;;" + kJobAccount +
             L")(A;;0x1200a9;;;WD)",
         kFolder,
         {H("JOB", "*", 'O'), H("SY", kFolderFull, 'E'), H("JOB", kFolderFull, 'E')}},
        {"Wine: a folder everyone may write",
         std::wstring(L"O:") + kJobAccount + L"D:(A;;FA;;;SY)(A;;FA;;;" + kJobAccount +
             L")(A;;0x1301ff;;;WD)",
         kFolder,
         {H("JOB", "*", 'O'), H("SY", kFolderFull, 'E'), H("JOB", kFolderFull, 'E'),
          H("WD", "ardt", 'E')}},
        {"Wine: a folder of another uid",
         L"O:ANOD:(A;;FA;;;SY)(A;;FA;;;AN)(A;;0x1200a9;;;WD)",
         kFolder,
         {H("AN", "*", 'O'), H("SY", kFolderFull, 'E'), H("AN", kFolderFull, 'E')}},
        // ANONYMOUS LOGON is no member of Everyone.
        {"deny for everyone leaves anonymous",
         L"O:BAD:(D;;FA;;;WD)(A;;FA;;;AN)",
         kFolder,
         {H("BA", "*", 'O'), H("AN", kFolderFull, 'E')}},
        {"deny for everyone covers users",
         L"O:BAD:(D;;FA;;;WD)(A;;FA;;;BU)",
         kFolder,
         {H("BA", "*", 'O')}},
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
      EXPECT_EQ(Described(os::HoldersOf(&descriptor, EntryKind::kFolder)),
                namesType ? std::vector<std::string>{}
                          : std::vector<std::string>{H("BU", kFolderFull, 'E')});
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
