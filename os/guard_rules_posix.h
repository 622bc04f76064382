// The rule a privileged job applies, on POSIX, to every folder, link and
// file it passes on the way to what it reads or writes: who besides root and
// the job's own user could change it. Only guard_posix.cpp uses it.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os::guard {

// An entry of an access list as the kernel keeps it (system.posix_acl_access).
struct AccessEntry {
  std::uint16_t tag = 0;
  std::uint16_t permissions = 0;
  std::uint32_t id = 0;
};

// The entries of an access list in the kernel's binary form; empty when the
// bytes are no access list of the one version the kernel writes.
std::optional<std::vector<AccessEntry>> ParseAccessList(std::string_view bytes);

// Who else could change an entry, and what to do about it.
struct Control {
  std::string who;    // "is owned by user ..., who could ..."; empty when nobody else can
  std::string fix;    // "Make the folder root's"; empty when nothing but another user helps
  std::string runAs;  // whom the job could run as instead: "that user"
};

// Who besides root and `jobUser` could change the entry at `path` (a
// folder, a file or a link, as `status` from lstat tells). Below a sticky
// folder (as /tmp) only an entry's owner may rename or remove it: with
// `stickyExcuses` such a folder's write rights count for nothing, as for a
// folder the walk only passes through.
Control WhoElseControls(uid_t jobUser, const std::string& path, const struct stat& status,
                        bool stickyExcuses);

// "alice (uid 1001)", or "with uid 1001" for a number no account has.
std::string UserName(uid_t uid);

}  // namespace os::guard
