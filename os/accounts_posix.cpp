// The password and group databases as the guard's facts need them, through
// NSS so that network accounts count too: each account looked up once per
// run and kept (with network accounts every look-up may be a call over the
// network), and both databases read whole only where a privileged run must
// know who is in a group.
#include <grp.h>
#include <pwd.h>

#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "os/facts_posix.h"

namespace os {
namespace {

struct UserRecord {
  std::string name;
  gid_t primaryGroup = 0;
};

struct GroupRecord {
  std::string name;
  std::vector<std::string> members;
};

std::optional<UserRecord> LookUpUser(uid_t uid) {
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(1 << 14);
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
    return std::nullopt;
  }
  return UserRecord{found->pw_name, found->pw_gid};
}

GroupRecord RecordOf(const group& found) {
  GroupRecord record{found.gr_name, {}};
  for (char** member = found.gr_mem; member != nullptr && *member != nullptr; ++member) {
    record.members.emplace_back(*member);
  }
  return record;
}

std::optional<GroupRecord> LookUpGroup(gid_t gid) {
  group entry{};
  group* found = nullptr;
  std::vector<char> buffer(1 << 16);
  if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
    return std::nullopt;
  }
  return RecordOf(*found);
}

// Sources that hand out every account they hold when asked for all of them.
bool ListsEveryAccount(const std::string& source) {
  return source == "files" || source == "systemd";
}

// Whether every source nsswitch.conf names for the password and the group
// databases lists all its accounts, the file read once for both. Without
// it the C library reads the local files alone.
bool BothDatabasesListedInFull() {
  std::ifstream conf("/etc/nsswitch.conf");
  for (std::string line; std::getline(conf, line);) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string name;
    if (!(words >> name) || (name != "passwd:" && name != "group:")) continue;
    for (std::string source; words >> source;) {
      // "[NOTFOUND=return]" is an action, not a source.
      if (source.front() != '[' && !ListsEveryAccount(source)) return false;
    }
  }
  return true;
}

// One book per process: the program never changes its own view of the
// accounts during a run, and a run is one process.
class AccountBook {
 public:
  std::optional<UserRecord> User(uid_t uid) {
    const std::lock_guard lock(mutex_);
    return UserLocked(uid);
  }

  std::optional<GroupRecord> Group(gid_t gid) {
    const std::lock_guard lock(mutex_);
    auto [known, first] = groups_.try_emplace(gid);
    if (first) known->second = LookUpGroup(gid);
    return known->second;
  }

  std::set<std::string> MembersOf(gid_t gid) {
    const std::lock_guard lock(mutex_);
    ListAllLocked();
    std::set<std::string> members;
    auto [known, first] = groups_.try_emplace(gid);
    if (first) known->second = LookUpGroup(gid);
    if (known->second) members.insert(known->second->members.begin(), known->second->members.end());
    const auto [from, to] = primaryMembers_.equal_range(gid);
    for (auto member = from; member != to; ++member) members.insert(member->second);
    return members;
  }

  void ListAll() {
    const std::lock_guard lock(mutex_);
    ListAllLocked();
  }

 private:
  std::optional<UserRecord> UserLocked(uid_t uid) {
    auto [known, first] = users_.try_emplace(uid);
    if (first) known->second = LookUpUser(uid);
    return known->second;
  }

  // Reads each database once, front to back, keeping every account it
  // holds: the look-ups after it then ask nothing of the system. An account
  // the listing leaves out (a service that does not list) is looked up by
  // itself when asked for.
  void ListAllLocked() {
    if (listed_) return;
    listed_ = true;
    ::setpwent();
    while (const passwd* entry = ::getpwent()) {
      users_.try_emplace(entry->pw_uid, UserRecord{entry->pw_name, entry->pw_gid});
      primaryMembers_.emplace(entry->pw_gid, entry->pw_name);
    }
    ::endpwent();
    ::setgrent();
    while (const group* entry = ::getgrent()) groups_.try_emplace(entry->gr_gid, RecordOf(*entry));
    ::endgrent();
  }

  std::mutex mutex_;
  std::map<uid_t, std::optional<UserRecord>> users_;
  std::map<gid_t, std::optional<GroupRecord>> groups_;
  std::multimap<gid_t, std::string> primaryMembers_;
  bool listed_ = false;
};

AccountBook& Book() {
  static AccountBook book;
  return book;
}

}  // namespace

std::optional<std::string> UserName(uid_t uid) {
  const std::optional<UserRecord> user = Book().User(uid);
  if (!user) return std::nullopt;
  return user->name;
}

std::optional<uid_t> UserIdNamed(const std::string& name) {
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(1 << 14);
  if (::getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr) {
    return std::nullopt;
  }
  return found->pw_uid;
}

std::optional<gid_t> PrimaryGroupOf(uid_t uid) {
  const std::optional<UserRecord> user = Book().User(uid);
  if (!user) return std::nullopt;
  return user->primaryGroup;
}

std::optional<std::string> GroupName(gid_t gid) {
  const std::optional<GroupRecord> group = Book().Group(gid);
  if (!group) return std::nullopt;
  return group->name;
}

std::set<std::string> MembersOf(gid_t gid) {
  return Book().MembersOf(gid);
}

void ListAllAccounts() {
  Book().ListAll();
}

bool AccountsListedInFull() {
  static const bool full = BothDatabasesListedInFull();
  return full;
}

}  // namespace os
