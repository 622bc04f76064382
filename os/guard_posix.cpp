// The POSIX side of what keeps a job run by root from being steered by other
// users: the walk over the folders it reads and writes, and the random source
// behind the temporary names.
#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "framework/Exceptions.h"
#include "os/backend.h"
#include "os/os.h"
#include "os/unique_handles.h"

namespace os {
namespace {

std::string NativeFolder(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path.empty() ? "." : path;
}

// The folder above a native path; the path itself at the top ("/", ".").
std::string ParentOf(const std::string& nativePath) {
  std::string path = nativePath;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return path == "." ? path : ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The folder with its links resolved. A folder that is not there yet is
// judged by the nearest folder above it that is: whoever may write that one
// may make the missing one theirs before the job comes.
std::string ResolvedExisting(const std::string& nativeFolder) {
  char resolved[PATH_MAX];
  for (std::string path = nativeFolder;;) {
    if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
    const std::string parent = ParentOf(path);
    if (parent == path) throw fw::SystemError(std::strerror(errno));
    path = parent;
  }
}

std::string UserName(uid_t uid) {
  passwd entry{};
  passwd* found = nullptr;
  char buffer[4096];
  if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr) {
    return std::string(found->pw_name) + " (uid " + std::to_string(uid) + ")";
  }
  return "with uid " + std::to_string(uid);
}

std::string GroupName(gid_t gid) {
  group entry{};
  group* found = nullptr;
  char buffer[4096];
  if (::getgrgid_r(gid, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr) {
    return std::string(found->gr_name) + " (gid " + std::to_string(gid) + ")";
  }
  return "with gid " + std::to_string(gid);
}

// Why another user could swap what lies in or below the folder, or nothing.
// Below a folder that everyone may write but only an entry's owner may
// rename in (the sticky bit, as /tmp), root's entries stay root's.
std::string WhoElseControls(const struct stat& folder, bool isChecked) {
  if (S_ISLNK(folder.st_mode)) return "became a link while it was checked";
  if (folder.st_uid != 0) {
    return "is owned by user " + UserName(folder.st_uid) +
           ", who could swap what the job reads or writes there. Run the job as that user "
           "instead (from that user's crontab, or a systemd service with User=), or make "
           "the folder root's";
  }
  const bool stickyAbove = !isChecked && (folder.st_mode & S_ISVTX) != 0;
  if (stickyAbove) return "";
  if ((folder.st_mode & S_IWOTH) != 0) {
    return "may be written by every user, who could swap what the job reads or writes "
           "there. Take that right away (chmod o-w), or run the job as the user who "
           "should own the folder";
  }
  if ((folder.st_mode & S_IWGRP) != 0 && folder.st_gid != 0) {
    return "may be written by group " + GroupName(folder.st_gid) +
           ", whose members could swap what the job reads or writes there. Run the job "
           "as a user of that group instead, or take the group's right away (chmod g-w)";
  }
  return "";
}

[[noreturn]] void Refuse(const std::string& folder, const std::string& checked,
                         const std::string& why) {
  const std::string where = folder == checked
                                ? "the folder \"" + folder + "\""
                                : "the folder \"" + folder + "\" (above \"" + checked + "\")";
  throw fw::Exception("Run as root, the job refuses to read or write anything: " + where + " " +
                      why + ".");
}

// Each folder from the top down, opened without following a link, so that
// what is judged is what the resolved path leads to now.
void RefuseChainOthersControl(const std::string& nativeFolder) {
  const std::string resolved = ResolvedExisting(nativeFolder);
  UniqueFd at(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  std::string walked = "/";
  for (std::size_t start = 1;;) {
    struct stat status {};
    if (!at || ::fstat(at.Get(), &status) != 0) {
      Refuse(walked, resolved, std::string("cannot be checked: ") + std::strerror(errno));
    }
    const std::size_t end = std::min(resolved.find('/', start), resolved.size());
    const bool isChecked = start >= resolved.size();
    const std::string why = WhoElseControls(status, isChecked);
    if (!why.empty()) Refuse(walked, resolved, why);
    if (isChecked) return;
    const std::string name = resolved.substr(start, end - start);
    at = UniqueFd(::openat(at.Get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    walked = resolved.substr(0, end);
    start = end + 1;
  }
}

}  // namespace

void RefuseFoldersOthersControl(const std::vector<std::string>& folders) {
  if (::geteuid() != 0) return;
  for (const std::string& folder : folders) RefuseChainOthersControl(NativeFolder(folder));
}

std::uint64_t UnguessableNumber() {
  std::uint64_t number = 0;
  auto* bytes = reinterpret_cast<unsigned char*>(&number);
  for (std::size_t got = 0; got < sizeof number;) {
    const ssize_t put = ::getrandom(bytes + got, sizeof number - got, 0);
    if (put < 0) {
      if (errno == EINTR) continue;
      throw fw::SystemError(std::strerror(errno));
    }
    got += static_cast<std::size_t>(put);
  }
  return number;
}

}  // namespace os
