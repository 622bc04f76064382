// Who besides root and the job's own user could change a folder, a file or a
// link: its owner, its group and everyone through the mode bits, and the
// users and groups its access list names.
#include "os/guard_rules_posix.h"

#include <endian.h>
#include <grp.h>
#include <pwd.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstring>

namespace os::guard {
namespace {

// The tags and the write right of the kernel's binary access list.
constexpr std::uint32_t kAccessListVersion = 2;
constexpr std::uint16_t kNamedUser = 0x02;
constexpr std::uint16_t kOwningGroup = 0x04;
constexpr std::uint16_t kNamedGroup = 0x08;
constexpr std::uint16_t kMask = 0x10;
constexpr std::uint16_t kWrite = 0x02;

std::optional<std::string> AccountName(uid_t uid) {
  passwd entry{};
  passwd* found = nullptr;
  char buffer[4096];
  if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr) {
    return std::nullopt;
  }
  return std::string(found->pw_name);
}

std::optional<std::string> GroupAccountName(gid_t gid) {
  group entry{};
  group* found = nullptr;
  char buffer[4096];
  if (::getgrgid_r(gid, &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr) {
    return std::nullopt;
  }
  return std::string(found->gr_name);
}

std::string GroupName(gid_t gid) {
  const std::optional<std::string> name = GroupAccountName(gid);
  if (!name) return "with gid " + std::to_string(gid);
  return *name + " (gid " + std::to_string(gid) + ")";
}

// What a command line names an account by: its name, or its number.
std::string UserForCommand(uid_t uid) {
  return AccountName(uid).value_or(std::to_string(uid));
}
std::string GroupForCommand(gid_t gid) {
  return GroupAccountName(gid).value_or(std::to_string(gid));
}

// What someone who may change the entry could do with it, by its kind.
const char* WhatTheyCouldDo(const struct stat& status) {
  if (S_ISDIR(status.st_mode)) return "swap what the job reads or writes there";
  return "change what it tells the job to do";
}

const char* Noun(const struct stat& status) {
  return S_ISDIR(status.st_mode) ? "folder" : "file";
}

constexpr char kThatUser[] =
    "that user (from that user's crontab, or a systemd service with User=)";

Control OwnedByAnotherUser(const struct stat& status) {
  const std::string owner = "is owned by user " + UserName(status.st_uid);
  if (S_ISLNK(status.st_mode)) {
    return {owner + ", who could point it elsewhere", "Put a link of root's in its place",
            kThatUser};
  }
  if (S_ISDIR(status.st_mode)) {
    return {owner + ", who could " + WhatTheyCouldDo(status), "Make the folder root's", kThatUser};
  }
  return {owner + ", who could " + WhatTheyCouldDo(status),
          "Give the file to root (chown root:root)", kThatUser};
}

Control WritableByGroup(const struct stat& status, gid_t gid, bool throughAccessList) {
  return {"may be written by group " + GroupName(gid) +
              (throughAccessList ? " through its access list" : "") + ", whose members could " +
              WhatTheyCouldDo(status),
          "Take the group's right away (" +
              (throughAccessList ? "setfacl -x g:" + GroupForCommand(gid) : "chmod g-w") + ")",
          "a user of that group"};
}

Control WritableByNamedUser(const struct stat& status, uid_t uid) {
  return {"may be written by user " + UserName(uid) + " through its access list, who could " +
              WhatTheyCouldDo(status),
          "Take that entry away (setfacl -x u:" + UserForCommand(uid) + ")", kThatUser};
}

// The access list beyond the mode bits, if the entry has one. A file system
// that keeps none has none; any other failure to read it refuses.
struct AccessList {
  std::vector<AccessEntry> entries;
  std::string error;
};

AccessList ReadAccessList(const std::string& path) {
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

// With an access list, the group bits of the mode show its mask, and the
// owning group's own right is its entry's; the other bits are the list's
// entry for everyone.
Control WhoElseWritesThroughAccessList(uid_t jobUser, const std::vector<AccessEntry>& entries,
                                       const struct stat& status) {
  std::uint16_t mask = 0xFFFF;
  for (const AccessEntry& entry : entries) {
    if (entry.tag == kMask) mask = entry.permissions;
  }
  for (const AccessEntry& entry : entries) {
    if ((entry.permissions & mask & kWrite) == 0) continue;
    if (entry.tag == kNamedUser && entry.id != 0 && entry.id != jobUser) {
      return WritableByNamedUser(status, entry.id);
    }
    if (entry.tag == kNamedGroup && entry.id != 0) {
      return WritableByGroup(status, entry.id, true);
    }
    if (entry.tag == kOwningGroup && status.st_gid != 0) {
      return WritableByGroup(status, status.st_gid, false);
    }
  }
  return {};
}

}  // namespace

std::string UserName(uid_t uid) {
  const std::optional<std::string> name = AccountName(uid);
  if (!name) return "with uid " + std::to_string(uid);
  return *name + " (uid " + std::to_string(uid) + ")";
}

std::optional<std::vector<AccessEntry>> ParseAccessList(std::string_view bytes) {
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

Control WhoElseControls(uid_t jobUser, const std::string& path, const struct stat& status,
                        bool stickyExcuses) {
  if (status.st_uid != 0 && status.st_uid != jobUser) return OwnedByAnotherUser(status);
  // A link's own rights are never asked: only its owner may replace what it says.
  if (S_ISLNK(status.st_mode)) return {};
  if (stickyExcuses && (status.st_mode & S_ISVTX) != 0) return {};
  if ((status.st_mode & S_IWOTH) != 0) {
    return {std::string("may be written by every user, who could ") + WhatTheyCouldDo(status),
            "Take that right away (chmod o-w)",
            std::string("the user who should own the ") + Noun(status)};
  }
  const AccessList list = ReadAccessList(path);
  if (!list.error.empty()) return {"could not be looked at: " + list.error, "", ""};
  if (!list.entries.empty()) return WhoElseWritesThroughAccessList(jobUser, list.entries, status);
  if ((status.st_mode & S_IWGRP) != 0 && status.st_gid != 0) {
    return WritableByGroup(status, status.st_gid, false);
  }
  return {};
}

}  // namespace os::guard
