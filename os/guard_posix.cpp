// The POSIX side of what keeps a job run with rights over other users' files
// (root, or a capability that bypasses file permissions) from being steered
// by those users: the walk over the folders, links and settings file it
// reads and writes.
#include <fcntl.h>
#include <limits.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "framework/Exceptions.h"
#include "os/backend.h"
#include "os/guard_rules_posix.h"
#include "os/native_path_posix.h"
#include "os/os.h"
#include "os/unique_handles.h"

namespace os {
namespace {

using guard::WhoElseControls;

// ---- Rights over other users' files -----------------------------------------

// Any one of these lets a process read, write, or take over files whatever
// their permission bits say.
struct Capability {
  int number;
  const char* name;
};
constexpr Capability kBypassingPermissions[] = {
    {CAP_DAC_OVERRIDE, "CAP_DAC_OVERRIDE"},
    {CAP_DAC_READ_SEARCH, "CAP_DAC_READ_SEARCH"},
    {CAP_FOWNER, "CAP_FOWNER"},
    {CAP_CHOWN, "CAP_CHOWN"},
};

// The effective right of this process that reaches past other users'
// permissions: "root", the first such capability, or none.
std::optional<std::string> RightOverOthersFiles() {
  if (::geteuid() == 0) return "root";
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, sets) != 0) throw fw::SystemError(std::strerror(errno));
  for (const Capability& capability : kBypassingPermissions) {
    const auto word = static_cast<std::size_t>(capability.number / 32);
    if ((sets[word].effective & (1U << (capability.number % 32))) != 0) return capability.name;
  }
  return std::nullopt;
}

// Whom a privileged run trusts (root, and its own user) and how its
// refusals begin.
struct Privilege {
  uid_t user;
  std::string lead;
};

std::optional<Privilege> CurrentPrivilege() {
  const std::optional<std::string> right = RightOverOthersFiles();
  if (!right) return std::nullopt;
  return Privilege{::geteuid(), *right == "root" ? "Run as root" : "Run with " + *right};
}

// ---- Paths --------------------------------------------------------------------

// The working folder is named by the empty path.
std::string NativeFolder(const std::string& path) {
  return path.empty() ? "." : NativePath(path);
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

// The path as a refusal shows it: absolute, without "." parts or a
// closing slash.
std::string Shown(const std::string& nativePath) {
  std::string shown;
  for (const std::string& part : Components(Absolute(nativePath))) {
    if (part != ".") shown += "/" + part;
  }
  return shown.empty() ? "/" : shown;
}

const char* Noun(const struct stat& status) {
  if (S_ISDIR(status.st_mode)) return "folder";
  if (S_ISLNK(status.st_mode)) return "link";
  return "file";
}

// ---- The walk -------------------------------------------------------------------

// What the walk leads to, and what is judged at its end.
enum class Goal {
  kFolder,        // a folder the job lists or writes: judged, no sticky bit above excusing it
  kSettingsFile,  // the file the job takes its orders from: judged as a folder is
  kListedFile,    // the file a listed link leads to: only its way is judged
};

class Walk {
 public:
  Walk(const Privilege& privilege, const std::string& nativePath, Goal goal)
      : privilege_(privilege), named_(Shown(nativePath)), goal_(goal) {}

  // Walks the path as the system would, link by link, and judges every
  // folder it passes through: a link's target counts, and so does the
  // folder that holds the link, whose owner could point it elsewhere, and
  // the link's own owner. What is not there yet is judged by the last
  // folder the walk reached, which no sticky bit excuses: someone else
  // could put it there.
  void Run() {
    std::vector<std::string> left = Components(named_);
    std::reverse(left.begin(), left.end());
    at_ = "/";
    LookAt("/", status_);
    int links = 0;
    for (;;) {
      while (!left.empty() && left.back() == ".") left.pop_back();
      if (left.empty()) return JudgeEnd();
      if (left.back() == "..") {
        left.pop_back();
        const auto slash = at_.rfind('/');
        at_ = slash == 0 ? "/" : at_.substr(0, slash);
        LookAt(at_, status_);
        continue;
      }
      const std::string next = (at_ == "/" ? "" : at_) + "/" + left.back();
      left.pop_back();
      struct stat nextStatus {};
      if (!LookAt(next, nextStatus)) {
        Judge(at_, status_, false);
        return;
      }
      Judge(at_, status_, true);
      if (S_ISLNK(nextStatus.st_mode)) {
        Judge(next, nextStatus, false);
        if (++links > kMostLinks) RefuseUnseen(next, "could not be followed", ELOOP);
        Follow(next, left);
        continue;
      }
      at_ = next;
      status_ = nextStatus;
    }
  }

 private:
  static constexpr int kMostLinks = 40;

  // False when nothing of that name is there (yet); any other failure to
  // look refuses, since what the walk cannot see it cannot judge.
  bool LookAt(const std::string& path, struct stat& status) {
    if (::lstat(path.c_str(), &status) == 0) return true;
    if (errno == ENOENT) return false;
    RefuseUnseen(path, "could not be looked at", errno);
  }

  void Follow(const std::string& link, std::vector<std::string>& left) {
    char target[PATH_MAX];
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
    if (length < 0) RefuseUnseen(link, "could not be read", errno);
    if (static_cast<std::size_t>(length) == sizeof target) {
      RefuseUnseen(link, "could not be read", ENAMETOOLONG);
    }
    const std::string text(target, static_cast<std::size_t>(length));
    std::vector<std::string> parts = Components(text);
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) left.push_back(*part);
    if (!text.empty() && text.front() == '/') {
      at_ = "/";
      LookAt("/", status_);
    }
  }

  // A listed file is anyone's whose file the folder holds; a settings file
  // that is no regular file (a pipe, a device) is never read.
  void JudgeEnd() {
    if (goal_ == Goal::kListedFile && !S_ISDIR(status_.st_mode)) return;
    if (goal_ == Goal::kSettingsFile && !S_ISREG(status_.st_mode) && !S_ISDIR(status_.st_mode)) {
      return;
    }
    Judge(at_, status_, false);
  }

  void Judge(const std::string& path, const struct stat& status, bool passedThrough) {
    const guard::Control control = WhoElseControls(privilege_.user, path, status, passedThrough);
    if (!control.who.empty()) Refuse(path, Noun(status), control);
  }

  [[noreturn]] void RefuseUnseen(const std::string& path, const char* what, int error) {
    Refuse(path, "path", {std::string(what) + ": " + std::strerror(error), "", ""});
  }

  // Names what failed the rule, and the path the job was on its way to
  // when that is another (above it, or where a link led); then what to do.
  // A listed link is best done without: the tree it comes from, staged
  // without links, holds files.
  [[noreturn]] void Refuse(const std::string& path, const char* noun,
                           const guard::Control& control) {
    const bool isNamed = path == named_;
    const std::string refused = "the " + std::string(noun) + " \"" + path + "\"";
    std::string advice;
    if (goal_ == Goal::kListedFile && !control.runAs.empty()) {
      advice =
          ". Copy what the link leads to into a folder of root's without links (cp -rL or "
          "rsync -L), or run the job as " +
          control.runAs;
    } else if (!control.fix.empty()) {
      advice = ". " + control.fix + ", or run the job as " + control.runAs;
    }
    if (goal_ == Goal::kListedFile) {
      throw fw::Refusal(privilege_.lead + ", the job refuses to copy \"" + named_ + "\": " +
                        refused + (isNamed ? " " : " on its way ") + control.who + advice + ".");
    }
    const std::string onTheWay = isNamed ? "" : " (on the way to \"" + named_ + "\")";
    throw fw::Refusal(privilege_.lead + ", the job refuses to read or write anything: " + refused +
                      onTheWay + " " + control.who + advice + ".");
  }

  const Privilege& privilege_;
  const std::string named_;
  const Goal goal_;
  std::string at_;  // the folder reached so far, links resolved
  struct stat status_ {};
};

}  // namespace

void RefuseFoldersOthersControl(const std::vector<std::string>& folders) {
  const std::optional<Privilege> privilege = CurrentPrivilege();
  if (!privilege) return;
  for (const std::string& folder : folders) {
    Walk(*privilege, NativeFolder(folder), Goal::kFolder).Run();
  }
}

void RefuseSettingsOthersControl(const std::string& settingsFile) {
  const std::optional<Privilege> privilege = CurrentPrivilege();
  if (!privilege) return;
  Walk(*privilege, ".", Goal::kFolder).Run();
  Walk(*privilege, NativeFolder(settingsFile), Goal::kSettingsFile).Run();
}

void RefuseListedLinkOthersControl(const std::string& path) {
  const std::optional<Privilege> privilege = CurrentPrivilege();
  if (!privilege) return;
  const std::string nativePath = NativeFolder(path);
  struct stat status {};
  if (::lstat(nativePath.c_str(), &status) == 0 && !S_ISLNK(status.st_mode)) return;
  Walk(*privilege, nativePath, Goal::kListedFile).Run();
}

}  // namespace os
