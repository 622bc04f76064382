// The POSIX side of what keeps a job run by root from being steered by other
// users: the walk over the folders it reads and writes, and the random source
// behind the temporary names.
#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

std::string Absolute(const std::string& nativePath) {
  if (nativePath.front() == '/') return nativePath;
  char cwd[PATH_MAX];
  if (::getcwd(cwd, sizeof cwd) == nullptr) throw fw::SystemError(std::strerror(errno));
  return std::string(cwd) + "/" + nativePath;
}

std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> parts;
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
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

[[noreturn]] void Refuse(const std::string& folder, const std::string& named,
                         const std::string& why) {
  const std::string where = folder == named
                                ? "the folder \"" + folder + "\""
                                : "the folder \"" + folder + "\" (on the way to \"" + named + "\")";
  throw fw::Exception("Run as root, the job refuses to read or write anything: " + where + " " +
                      why + ".");
}

// Walks the path as the system would, link by link, and judges every folder
// it passes through: a link's target counts, and so does the folder that
// holds the link, whose owner could point it elsewhere. A folder that is not
// there yet is judged by the last folder the walk reached.
void RefuseWalkOthersControl(const std::string& named) {
  constexpr int kMostLinks = 40;
  std::vector<std::string> left = Components(Absolute(named));
  std::reverse(left.begin(), left.end());
  std::string at = "/";
  struct stat status {};
  if (::lstat("/", &status) != 0) Refuse("/", named, std::strerror(errno));
  int links = 0;
  for (;;) {
    // The folder reached so far; the last one is the folder itself, which
    // no sticky bit excuses.
    while (!left.empty() && left.back() == ".") left.pop_back();
    std::string next;
    struct stat nextStatus {};
    bool goesOn = false;
    if (!left.empty()) {
      if (left.back() == "..") {
        left.pop_back();
        const auto slash = at.rfind('/');
        at = slash == 0 ? "/" : at.substr(0, slash);
        if (::lstat(at.c_str(), &status) != 0) Refuse(at, named, std::strerror(errno));
        continue;
      }
      next = (at == "/" ? "" : at) + "/" + left.back();
      goesOn = ::lstat(next.c_str(), &nextStatus) == 0;
    }
    const std::string why = WhoElseControls(status, !goesOn);
    if (!why.empty()) Refuse(at, named, why);
    if (!goesOn) return;
    left.pop_back();
    if (S_ISLNK(nextStatus.st_mode)) {
      if (nextStatus.st_uid != 0)
        Refuse(next, named, "is a link owned by user " + UserName(nextStatus.st_uid));
      if (++links > kMostLinks) Refuse(next, named, std::strerror(ELOOP));
      char target[PATH_MAX];
      const ssize_t length = ::readlink(next.c_str(), target, sizeof target - 1);
      if (length < 0) Refuse(next, named, std::strerror(errno));
      const std::string text(target, static_cast<std::size_t>(length));
      std::vector<std::string> parts = Components(text);
      for (auto part = parts.rbegin(); part != parts.rend(); ++part) left.push_back(*part);
      if (text.front() == '/') {
        at = "/";
        ::lstat("/", &status);
      }
      continue;
    }
    at = next;
    status = nextStatus;
  }
}

}  // namespace

void RefuseFoldersOthersControl(const std::vector<std::string>& folders) {
  if (::geteuid() != 0) return;
  for (const std::string& folder : folders) RefuseWalkOthersControl(NativeFolder(folder));
}

void RefuseSettingsOthersControl(const std::string&) {
  RefuseFoldersOthersControl({""});
}

void RefuseListedLinkOthersControl(const std::string&) {}

}  // namespace os
