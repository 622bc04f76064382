// The facts the guard judges, as Linux gives them: an entry's kind, link
// text, sticky bit and holders (its owner, and whoever its mode bits or its
// access list let write it), the mounts another user's file system serves,
// and the process's credentials.
#include <endian.h>
#include <linux/capability.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/Exceptions.h"
#include "os/facts.h"
#include "os/facts_posix.h"
#include "os/native_path_posix.h"

namespace os {
namespace {

// ---- Accounts ---------------------------------------------------------------

// In a user namespace, every id the namespace does not map reads as the
// overflow id; both files are read once, the map only once an owner has
// that id.
bool IsUnmappedUser(uid_t uid) {
  static const std::optional<unsigned> overflowId = [] {
    std::ifstream overflow("/proc/sys/kernel/overflowuid");
    unsigned id = 0;
    return overflow >> id ? std::optional<unsigned>(id) : std::nullopt;
  }();
  if (!overflowId || uid != *overflowId) return false;
  static const bool everyIdMapped = [] {
    std::ifstream map("/proc/self/uid_map");
    unsigned inside = 0;
    unsigned outside = 0;
    unsigned long long count = 0;
    return (map >> inside >> outside >> count) && inside == 0 && outside == 0 &&
           count == 4294967295ULL;
  }();
  return !everyIdMapped;
}

// Accounts as shown, kept for the run: the guard meets the same few owners
// on every entry it looks at.
template <typename Id>
class ShownAccounts {
 public:
  template <typename Make>
  Account Of(Id id, Make make) {
    {
      const std::lock_guard lock(mutex_);
      const auto known = accounts_.find(id);
      if (known != accounts_.end()) return known->second;
    }
    Account account = make(id);
    const std::lock_guard lock(mutex_);
    return accounts_.try_emplace(id, std::move(account)).first->second;
  }

 private:
  std::mutex mutex_;
  std::map<Id, Account> accounts_;
};

Account MakeUserAccount(uid_t uid) {
  const std::string number = std::to_string(uid);
  if (IsUnmappedUser(uid)) {
    return {AccountId::User(uid),
            "an account this user namespace does not map (uid " + number +
                " here; outside it root, say)",
            number, AccountKind::kOther};
  }
  const std::optional<std::string> name = UserName(uid);
  return {AccountId::User(uid), name ? *name + " (uid " + number + ")" : "with uid " + number,
          name.value_or(number), AccountKind::kUser};
}

Account MakeGroupAccount(gid_t gid) {
  const std::string number = std::to_string(gid);
  const std::optional<std::string> name = GroupName(gid);
  Account account{AccountId::Group(gid),
                  name ? *name + " (gid " + number + ")" : "with gid " + number,
                  name.value_or(number), AccountKind::kGroup};
  account.empty = MembersOf(gid).empty();
  return account;
}

}  // namespace

Account UserAccount(uid_t uid) {
  static ShownAccounts<uid_t> users;
  return users.Of(uid, MakeUserAccount);
}

Account GroupAccount(gid_t gid) {
  static ShownAccounts<gid_t> groups;
  return groups.Of(gid, MakeGroupAccount);
}

namespace {

const Account& Everyone() {
  static const Account everyone{AccountId::Everyone(), "every user", "o", AccountKind::kEveryone};
  return everyone;
}

// ---- Access lists -------------------------------------------------------------

constexpr std::uint16_t kNamedUser = 0x02;
constexpr std::uint16_t kOwningGroup = 0x04;
constexpr std::uint16_t kNamedGroup = 0x08;
constexpr std::uint16_t kMask = 0x10;
constexpr std::uint16_t kOther = 0x20;
constexpr std::uint16_t kWriteBit = 0x02;

struct AccessListRead {
  std::vector<AccessEntry> entries;
  std::string error;
};

// The access list beyond the mode bits, if the entry has one. A file system
// that keeps none has none; any other failure to read it is an error.
AccessListRead ReadAccessList(const std::string& path) {
  static constexpr char kName[] = "system.posix_acl_access";
  for (;;) {
    const ssize_t size = ::lgetxattr(path.c_str(), kName, nullptr, 0);
    if (size < 0 && (errno == ENODATA || errno == EOPNOTSUPP)) return {};
    if (size < 0) return {{}, std::strerror(errno)};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::lgetxattr(path.c_str(), kName, bytes.data(), bytes.size());
    if (got < 0 && errno == ERANGE) continue;  // grown meanwhile
    if (got < 0 && errno == ENODATA) return {};
    if (got < 0) return {{}, std::strerror(errno)};
    bytes.resize(static_cast<std::size_t>(got));
    std::optional<std::vector<AccessEntry>> entries = ParseAccessList(bytes);
    if (!entries) return {{}, "an access list of an unknown form"};
    return {std::move(*entries), {}};
  }
}

// What writing lets a holder do to an entry of this kind.
Rights WriteRights(const struct stat& status) {
  if (S_ISDIR(status.st_mode)) return right::kAddEntries | right::kRemoveEntries;
  // Anyone who may write a file may set its times to now.
  return right::kWrite | right::kWriteAttributes;
}

// With an access list, the group bits of the mode show its mask, and the
// owning group's own right is its entry's; the other bits are the list's
// entry for everyone.
void AddAccessListHolders(const std::vector<AccessEntry>& entries, const struct stat& status,
                          std::vector<Holder>& holders) {
  std::uint16_t mask = 0xFFFF;
  for (const AccessEntry& entry : entries) {
    if (entry.tag == kMask) mask = entry.permissions;
  }
  const Rights rights = WriteRights(status);
  for (const AccessEntry& entry : entries) {
    const bool masked = entry.tag != kOther;
    if ((entry.permissions & (masked ? mask : 0xFFFF) & kWriteBit) == 0) continue;
    if (entry.tag == kNamedUser)
      holders.push_back({UserAccount(entry.id), rights, Grant::kEntry, true});
    if (entry.tag == kNamedGroup) {
      holders.push_back({GroupAccount(entry.id), rights, Grant::kEntry, true});
    }
    if (entry.tag == kOwningGroup) {
      holders.push_back({GroupAccount(status.st_gid), rights, Grant::kEntry, false});
    }
    if (entry.tag == kOther) holders.push_back({Everyone(), rights, Grant::kEntry, false});
  }
}

// ---- Entries ------------------------------------------------------------------

EntryFacts LookAtEntryItself(const std::string& native);

// ---- Mounts -------------------------------------------------------------------

std::string WholeFile(const char* path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void AddMadeBy(uid_t uid, std::vector<Holder>& holders) {
  if (uid != 0) holders.push_back({UserAccount(uid), right::kAll, Grant::kOwner, false});
}

// Whoever owns or may write a loop device's backing file may write any
// inode of the file system on it. One that cannot be looked at is counted
// as every user's: nothing says whose it is.
void AddBackingFileHolders(const std::string& device, std::vector<Holder>& holders) {
  std::string backing = WholeFile(("/sys/block/" + device + "/loop/backing_file").c_str());
  while (!backing.empty() && backing.back() == '\n') backing.pop_back();
  const EntryFacts file = backing.empty() ? EntryFacts{} : LookAtEntryItself(backing);
  if (!file.error.empty() || file.kind != EntryKind::kFile) {
    holders.push_back({Everyone(), right::kAll, Grant::kEntry, false});
    return;
  }
  for (Holder holder : file.holders) {
    if (holder.grant == Grant::kOwner && holder.who.id == AccountId::User(0)) continue;
    holder.rights = right::kAll;
    holders.push_back(holder);
  }
}

// The mount points of file systems another account made, and who holds
// them: such a file system says whatever it likes of owners and modes (a
// FUSE one may also answer slowly or never), so its own word is never asked.
const std::map<std::string, std::vector<Holder>>& OthersMounts() {
  static const std::map<std::string, std::vector<Holder>> mounts = [] {
    std::map<std::string, std::vector<Holder>> found;
    const auto makers =
        MountMakers(WholeFile("/proc/self/mountinfo"), WholeFile("/run/mount/utab"));
    for (const auto& [point, maker] : makers) {
      std::vector<Holder> holders;
      if (maker.userId) AddMadeBy(*maker.userId, holders);
      if (!maker.userName.empty()) {
        if (const std::optional<uid_t> uid = UserIdNamed(maker.userName)) AddMadeBy(*uid, holders);
      }
      if (!maker.loopDevice.empty()) AddBackingFileHolders(maker.loopDevice, holders);
      if (!holders.empty()) found.emplace(point, std::move(holders));
    }
    return found;
  }();
  return mounts;
}

}  // namespace

std::optional<std::vector<AccessEntry>> ParseAccessList(std::string_view bytes) {
  constexpr std::uint32_t kAccessListVersion = 2;
  constexpr std::size_t kHeader = 4;
  constexpr std::size_t kEntry = 8;
  if (bytes.size() < kHeader || (bytes.size() - kHeader) % kEntry != 0) return std::nullopt;
  std::uint32_t version = 0;
  std::memcpy(&version, bytes.data(), sizeof version);
  if (le32toh(version) != kAccessListVersion) return std::nullopt;
  std::vector<AccessEntry> entries;
  for (std::size_t at = kHeader; at < bytes.size(); at += kEntry) {
    AccessEntry entry;
    std::memcpy(&entry.tag, bytes.data() + at, 2);
    std::memcpy(&entry.permissions, bytes.data() + at + 2, 2);
    std::memcpy(&entry.id, bytes.data() + at + 4, 4);
    entries.push_back({le16toh(entry.tag), le16toh(entry.permissions), le32toh(entry.id)});
  }
  return entries;
}

System ThisSystem() {
  return System::kPosix;
}

EntryFacts LookAtEntry(const std::string& path) {
  const std::string native = NativePath(path);
  // Another account's mount is theirs, whatever it says of itself.
  const auto mount = OthersMounts().find(native);
  if (mount != OthersMounts().end()) {
    EntryFacts facts;
    facts.kind = EntryKind::kFolder;
    facts.holders = mount->second;
    return facts;
  }
  return LookAtEntryItself(native);
}

namespace {

EntryFacts LookAtEntryItself(const std::string& native) {
  EntryFacts facts;
  struct stat status {};
  if (::lstat(native.c_str(), &status) != 0) {
    if (errno != ENOENT) facts.error = std::strerror(errno);
    return facts;
  }
  facts.kind = S_ISDIR(status.st_mode)   ? EntryKind::kFolder
               : S_ISLNK(status.st_mode) ? EntryKind::kLink
               : S_ISREG(status.st_mode) ? EntryKind::kFile
                                         : EntryKind::kOther;
  facts.sticky = S_ISDIR(status.st_mode) && (status.st_mode & S_ISVTX) != 0;
  facts.linkCount = static_cast<unsigned>(status.st_nlink);
  facts.holders.push_back({UserAccount(status.st_uid), right::kAll, Grant::kOwner, false});
  if (facts.kind == EntryKind::kLink) {
    // A link's own mode is never asked: only its owner may replace what it says.
    std::vector<char> text(static_cast<std::size_t>(status.st_size) + 2);
    const ssize_t length = ::readlink(native.c_str(), text.data(), text.size());
    if (length < 0 || static_cast<std::size_t>(length) >= text.size()) {
      facts.error = length < 0 ? std::strerror(errno) : "it changed while it was read";
      return facts;
    }
    facts.linkText.assign(text.data(), static_cast<std::size_t>(length));
    return facts;
  }
  const AccessListRead list = ReadAccessList(native);
  if (!list.error.empty()) {
    facts.error = list.error;
  } else if (!list.entries.empty()) {
    AddAccessListHolders(list.entries, status, facts.holders);
  } else {
    if ((status.st_mode & S_IWGRP) != 0) {
      facts.holders.push_back({GroupAccount(status.st_gid), WriteRights(status), Grant::kEntry});
    }
    if ((status.st_mode & S_IWOTH) != 0) {
      facts.holders.push_back({Everyone(), WriteRights(status), Grant::kEntry});
    }
  }
  return facts;
}

// Any one of these lets a process read, write, or take over files whatever
// their permission bits say.
struct Capability {
  int number;
  ProcessRight right;
};
constexpr Capability kBypassingPermissions[] = {
    {CAP_DAC_OVERRIDE, ProcessRight::kDacOverride},
    {CAP_DAC_READ_SEARCH, ProcessRight::kDacReadSearch},
    {CAP_FOWNER, ProcessRight::kFowner},
    {CAP_CHOWN, ProcessRight::kChown},
};

// The effective right of this process that reaches past other users'
// permissions: root, the first such capability, or none.
ProcessRight RightOverOthersFiles() {
  if (::geteuid() == 0) return ProcessRight::kRoot;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, sets) != 0) throw fw::SystemError(std::strerror(errno));
  for (const Capability& capability : kBypassingPermissions) {
    const auto word = static_cast<std::size_t>(capability.number / 32);
    if ((sets[word].effective & (1U << (capability.number % 32))) != 0) return capability.right;
  }
  return ProcessRight::kNone;
}

// Who besides `self` is in the groups a privileged run must judge: group 0,
// and the user's primary group, trusted where the user is its only member.
void ReadGroupsToJudge(uid_t self, ProcessFacts& process) {
  // Read whole first, so that no look-up after it asks the system again.
  ListAllAccounts();
  process.accountsListedInFull = AccountsListedInFull();
  const std::optional<std::string> rootName = UserName(0);
  for (const std::string& member : MembersOf(0)) {
    if (member != rootName) process.rootGroupMembers.push_back(member);
  }
  const std::optional<std::string> name = UserName(self);
  const std::optional<gid_t> primary = PrimaryGroupOf(self);
  if (name && primary && MembersOf(*primary) == std::set<std::string>{*name}) {
    process.ownGroups.push_back(AccountId::Group(*primary));
  }
}

ProcessFacts ReadProcessFacts() {
  ProcessFacts process;
  process.right = RightOverOthersFiles();
  // The kernel sets it where the program file gave the process its rights:
  // set-user-id, set-group-id, or file capabilities.
  process.rightFromProgramFile = ::getauxval(AT_SECURE) != 0;
  if (process.right != ProcessRight::kNone) {
    ReadGroupsToJudge(::geteuid(), process);
    // Unreadable counts as off: nothing then says who made a name.
    process.protectedHardLinks = WholeFile("/proc/sys/fs/protected_hardlinks") == "1\n";
  }
  process.self = UserAccount(::geteuid());
  return process;
}

}  // namespace

ProcessFacts LookAtProcess() {
  static const ProcessFacts process = ReadProcessFacts();
  return process;
}

std::string ProgramFile() {
  std::vector<char> path(4096);
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) throw fw::SystemError(std::strerror(errno));
    if (static_cast<std::size_t>(length) < path.size()) {
      return std::string(path.data(), static_cast<std::size_t>(length));
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace os
