// What the system says about the entries on a path and about this process,
// for the guard (guard/) to judge: facts only, no rule of trust. The POSIX
// backend (facts_posix.cpp) reads them with lstat, readlink, the access list,
// /proc/self/mountinfo, the password and group databases and the process's
// credentials; the Win32 backend (facts_win32.cpp, with the reading of
// security descriptors and the token in win32_security.cpp) with
// CreateFileW, the reparse data, GetKernelObjectSecurity and the token.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace os {

// Whose syntax paths and accounts are in.
enum class System { kPosix, kWindows };

// The system the backend CMake chose speaks for.
System ThisSystem();

enum class EntryKind { kMissing, kFolder, kFile, kLink, kOther };

// What a holder may do to an entry, in terms both systems can give.
using Rights = unsigned;
namespace right {
inline constexpr Rights kAddEntries = 1U << 0;     // put a new name into a folder
inline constexpr Rights kRemoveEntries = 1U << 1;  // remove or rename any name in a folder
inline constexpr Rights kDeleteOrRename = 1U << 2;
inline constexpr Rights kWrite = 1U << 3;            // a file's bytes
inline constexpr Rights kWriteAttributes = 1U << 4;  // a file's times and attributes
inline constexpr Rights kChangePermissions = 1U << 5;
inline constexpr Rights kTakeOwnership = 1U << 6;
inline constexpr Rights kRetarget = 1U << 7;  // where a link leads
inline constexpr Rights kAll = (1U << 8) - 1;
}  // namespace right

enum class AccountKind {
  kUser,      // one account, which a job could run as
  kGroup,     // a group of accounts
  kEveryone,  // every account (POSIX "other", Windows Everyone)
  kOther,     // a well-known or unmapped identity no job runs as
};

// How an account is named where permissions name it.
enum class AccountIdKind {
  kUser,      // POSIX: a user id
  kGroup,     // POSIX: a group id
  kEveryone,  // POSIX: "other", every user
  kSid,       // Windows: a security identifier
};

// Which account a holder or a process is: equal where they name the same
// account. Its text is for what a message or a test shows, never compared.
class AccountId {
 public:
  AccountId() = default;  // nobody: a SID that could not be read
  static AccountId User(std::uint32_t uid) { return AccountId(AccountIdKind::kUser, uid, {}); }
  static AccountId Group(std::uint32_t gid) { return AccountId(AccountIdKind::kGroup, gid, {}); }
  static AccountId Everyone() { return AccountId(AccountIdKind::kEveryone, 0, {}); }
  static AccountId Sid(std::string sid) {
    return AccountId(AccountIdKind::kSid, 0, std::move(sid));
  }

  AccountIdKind Kind() const { return kind_; }
  std::uint32_t Number() const { return number_; }  // a user's or a group's
  bool IsNobody() const { return kind_ == AccountIdKind::kSid && sid_.empty(); }
  // "u:1001", "g:50", "everyone" or the SID.
  std::string Text() const;

  friend bool operator==(const AccountId&, const AccountId&) = default;

 private:
  AccountId(AccountIdKind kind, std::uint32_t number, std::string sid)
      : kind_(kind), number_(number), sid_(std::move(sid)) {}

  AccountIdKind kind_ = AccountIdKind::kSid;
  std::uint32_t number_ = 0;
  std::string sid_;
};

inline std::string AccountId::Text() const {
  switch (kind_) {
    case AccountIdKind::kUser:
      return "u:" + std::to_string(number_);
    case AccountIdKind::kGroup:
      return "g:" + std::to_string(number_);
    case AccountIdKind::kEveryone:
      return "everyone";
    case AccountIdKind::kSid:
      return sid_;
  }
  return sid_;
}

struct Account {
  AccountId id;
  std::string shown;       // "alice (uid 1001)", "BUILTIN\Users (S-1-5-32-545)"
  std::string forCommand;  // how setfacl or icacls name it: "alice", "*S-1-5-32-545"
  AccountKind kind = AccountKind::kOther;
  bool empty = false;  // a group no account is a member of
};

// How a holder came by its rights.
enum class Grant {
  kOwner,        // it owns the entry (and may change its permissions)
  kEntry,        // the entry's own permissions (mode bits, an access list, a DACL entry)
  kInherited,    // a DACL entry inherited from the folder above
  kUnprotected,  // no permissions at all (a null DACL): everyone may do anything
};

struct Holder {
  Account who;
  Rights rights = 0;
  Grant grant = Grant::kEntry;
  bool throughAccessList = false;  // POSIX: a named entry of the access list
};

// One entry of a path, looked at without following it when it is a link.
struct EntryFacts {
  EntryKind kind = EntryKind::kMissing;
  // A link's text: where it leads, relative to the folder holding it or
  // absolute. On Windows, a link whose text the system does not give (a
  // mount point of another kind, Wine's Unix links) is given by its final path.
  std::string linkText;
  bool sticky = false;  // a folder in which only an entry's owner may rename or remove it
  // POSIX: the names a file has (hard links); 1 where the system does not say.
  unsigned linkCount = 1;
  std::vector<Holder> holders;  // everyone holding any of the rights, the owner first
  std::string error;            // the system's words when the entry could not be looked at
};

EntryFacts LookAtEntry(const std::string& path);

// A right that reaches past other accounts' permissions.
enum class ProcessRight {
  kNone,
  kRoot,           // POSIX: effective user id 0
  kDacOverride,    // POSIX: an effective capability (CAP_DAC_OVERRIDE, ...)
  kDacReadSearch,  //
  kFowner,         //
  kChown,          //
  kAdministrator,  // Windows: elevated, a member of Administrators, or a service account
};

struct ProcessFacts {
  // The first right the process holds, in the order above.
  ProcessRight right = ProcessRight::kNone;
  Account self;  // whom it runs as
  // POSIX: the right came with the program file (set-id or file
  // capabilities: AT_SECURE), not from whoever started it.
  bool rightFromProgramFile = false;
  // POSIX, read only where the process holds a right: groups whose only
  // member is this process's user; the accounts of group 0 other than
  // root (its listed members, and those whose primary group it is); and
  // whether the account databases list every account, without which
  // neither list can be known to be whole.
  std::vector<AccountId> ownGroups;
  std::vector<std::string> rootGroupMembers;  // their names
  bool accountsListedInFull = true;
  // POSIX: fs.protected_hardlinks is on, so that nobody may give a file a
  // name of their own who may not write it or does not own it.
  bool protectedHardLinks = true;
  // Windows: the token is the elevated half of a split administrator
  // token whose unelevated self runs programs at a lower (medium) integrity
  // level (HasLowerIntegritySelf). Wine's tokens are never such a pair.
  bool elevated = false;
  bool localSystem = false;                  // LocalSystem, LocalService or NetworkService
  std::optional<AccountId> domainAdmins;     // the machine's domain's Domain Admins, if joined
  std::optional<AccountId> computerAccount;  // the machine's own account in its domain
};

// Read once, on the first call: the program never changes its own account
// or rights, and the guard asks before every file a job judges.
ProcessFacts LookAtProcess();

// The absolute path the system reads for path (the working folder joined
// in, on Windows the full path); links stay unresolved.
std::string AbsolutePath(const std::string& path);

// The program file of this process.
std::string ProgramFile();

}  // namespace os
