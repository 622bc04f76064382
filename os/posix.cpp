// The POSIX (Linux) backend of the OS seam. Paths arrive in Windows form; every
// backslash is read as a slash. Texts are UTF-8.
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <locale.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>
#include <wctype.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/AsciiCase.h"
#include "framework/Exceptions.h"
#include "framework/UniqueResource.h"
#include "framework/Utf8.h"
#include "os/backend.h"
#include "os/facts.h"
#include "os/listing.h"
#include "os/native_path_posix.h"
#include "os/os.h"
#include "os/path.h"
#include "os/posix_shared.h"
#include "os/unique_handles.h"

namespace os {
namespace {

// ---- Errors and paths -------------------------------------------------------

[[noreturn]] void ThrowErrno(int error) {
  throw fw::SystemError(std::strerror(error));
}
[[noreturn]] void ThrowErrno() {
  ThrowErrno(errno);
}

UniqueFd OpenOrThrow(const std::string& nativePath, int flags, mode_t mode = 0) {
  UniqueFd fd(::open(nativePath.c_str(), flags | O_CLOEXEC, mode));
  if (!fd) ThrowErrno();
  return fd;
}

// Opening a named pipe for reading waits for a writer, and opening a
// terminal may make it the process's own: neither may happen to a job.
constexpr int kReadOnlyNeverWaiting = O_RDONLY | O_NONBLOCK | O_NOCTTY;

// Only regular files are read, and nothing else is ever opened: opening a
// named pipe for reading can wait for a writer, and opening a device can act
// on it (a tape rewinds, a modem hangs up). The name is first opened as a
// mere reference to what it leads to (O_PATH), which opens neither; only
// once that is known to be a regular file is that very file opened for
// reading, through the process's own reference to it, so that a name
// swapped in between brings in nothing else. Without /proc (a bare chroot)
// the name is opened again and checked after: a swap at that moment could
// open a device, never read it.
constexpr int kNotRegular = -1;

UniqueFd ReopenForReading(int reference, const std::string& nativePath) {
  const std::string itself = "/proc/self/fd/" + std::to_string(reference);
  UniqueFd fd(::open(itself.c_str(), kReadOnlyNeverWaiting | O_CLOEXEC));
  if (fd || errno != ENOENT || ::access("/proc/self/fd", F_OK) == 0) return fd;
  return UniqueFd(::open(nativePath.c_str(), kReadOnlyNeverWaiting | O_CLOEXEC));
}

// True when fd is open on a regular file, whose status it then gives;
// otherwise `error` says why (errno, or kNotRegular).
bool IsOpenOnRegularFile(const UniqueFd& fd, struct stat& status, int& error) {
  if (!fd || ::fstat(fd.Get(), &status) != 0) {
    error = errno;
    return false;
  }
  if (!S_ISREG(status.st_mode)) error = kNotRegular;
  return S_ISREG(status.st_mode);
}

// The regular file the name leads to, opened for reading; an invalid one
// when there is none, with the reason in `error`.
UniqueFd OpenRegular(const std::string& nativePath, struct stat& status, int& error) {
  const UniqueFd reference(::open(nativePath.c_str(), O_PATH | O_CLOEXEC));
  if (!IsOpenOnRegularFile(reference, status, error)) return {};
  UniqueFd fd = ReopenForReading(reference.Get(), nativePath);
  if (!IsOpenOnRegularFile(fd, status, error)) return {};
  return fd;
}

UniqueFd OpenRegularOrThrow(const std::string& nativePath, struct stat& status) {
  int error = 0;
  UniqueFd fd = OpenRegular(nativePath, status, error);
  if (fd) return fd;
  if (error == kNotRegular) throw fw::SystemError("Not a regular file");
  ThrowErrno(error);
}

void CloseOrThrow(UniqueFd& fd) {
  if (::close(fd.Release()) != 0) ThrowErrno();
}

// A rename is durable once the folder that holds the name is flushed.
void SyncFolder(const std::string& nativeFolder) {
  UniqueFd folder = OpenOrThrow(nativeFolder, O_RDONLY | O_DIRECTORY);
  if (::fsync(folder.Get()) != 0) ThrowErrno();
}

void RenameOrThrow(const std::string& nativeFrom, const std::string& nativeTo) {
  if (::rename(nativeFrom.c_str(), nativeTo.c_str()) != 0) ThrowErrno();
}

// ---- Letter case ------------------------------------------------------------

// The user's character classification when it speaks UTF-8; otherwise
// C.UTF-8, since texts here are UTF-8 whatever the environment says.
locale_t Utf8CaseLocale() {
  static const UniqueLocale locale = [] {
    UniqueLocale user(::newlocale(LC_CTYPE_MASK, "", nullptr));
    if (user && std::strcmp(::nl_langinfo_l(CODESET, user.Get()), "UTF-8") == 0) return user;
    return UniqueLocale(::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr));
  }();
  return locale.Get();
}

char32_t LowerCode(char32_t code) {
  if (code < 0x80) return fw::AsciiLower(code);
  if (code >= fw::kStrayByteBase) return code;
  const locale_t locale = Utf8CaseLocale();
  if (locale == nullptr) return code;
  return static_cast<char32_t>(::towlower_l(static_cast<wint_t>(code), locale));
}

// ---- Copying ----------------------------------------------------------------

// Asks the kernel to start writing a piece of a copy to the disk while the
// next piece is copied, so that the flush before the rename has little left
// to wait for. Only a hint: the flush is what reports a failed write.
void StartWriteOut(int fd, off_t offset, off_t length) {
  static_cast<void>(::sync_file_range(fd, offset, length, SYNC_FILE_RANGE_WRITE));
}

// One piece at `offset` through a buffer: what was copied, 0 at the end of
// `from`, -1 with errno on failure.
ssize_t CopyByReading(int from, int to, off_t offset, std::size_t length) {
  char buffer[1 << 16];
  const ssize_t got = ::pread(from, buffer, std::min(length, sizeof buffer), offset);
  if (got <= 0) return got;
  for (ssize_t done = 0; done < got;) {
    const ssize_t put =
        ::pwrite(to, buffer + done, static_cast<std::size_t>(got - done), offset + done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    done += put;
  }
  return got;
}

// Copies `length` bytes at `offset` into the same place of `to`; fewer when
// `from` ends sooner (it was cut meanwhile). Falls back to plain reads and
// writes where the kernel cannot copy between these two files itself.
off_t CopyRange(int from, int to, off_t offset, off_t length) {
  constexpr off_t kPiece = off_t{64} << 20;
  off_t done = 0;
  bool inKernel = true;
  while (done < length) {
    const auto piece = static_cast<std::size_t>(std::min(kPiece, length - done));
    loff_t in = offset + done;
    loff_t out = in;
    const ssize_t copied = inKernel ? ::copy_file_range(from, &in, to, &out, piece, 0)
                                    : CopyByReading(from, to, in, piece);
    if (copied > 0) {
      StartWriteOut(to, offset + done, copied);
      done += copied;
      continue;
    }
    if (copied == 0) break;
    if (errno == EINTR) continue;
    if (inKernel && (errno == ENOSYS || errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP)) {
      inKernel = false;
      continue;
    }
    ThrowErrno();
  }
  return done;
}

// Only the parts of `from` that hold data are copied; its holes stay holes
// in the copy, so a sparse file of a terabyte takes no room and no time. A
// file system that cannot tell reports the whole file as data.
void CopyContent(int from, int to) {
  struct stat status {};
  if (::fstat(from, &status) != 0) ThrowErrno();
  off_t end = status.st_size;
  for (off_t at = 0; at < end;) {
    const off_t data = ::lseek(from, at, SEEK_DATA);
    if (data < 0 && errno == ENXIO) break;  // nothing but a hole up to the end
    if (data < 0) ThrowErrno();
    const off_t hole = std::min(::lseek(from, data, SEEK_HOLE), end);
    if (hole < 0) ThrowErrno();
    const off_t copied = CopyRange(from, to, data, hole - data);
    if (copied < hole - data) end = data + copied;
    at = hole;
  }
  if (::ftruncate(to, end) != 0) ThrowErrno();
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      ThrowErrno();
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

// Removes a file this process created and could not finish.
void Discard(const std::string& nativePath) {
  ::unlink(nativePath.c_str());
}

// ---- Temporary files held by their run --------------------------------------

// A run holds an exclusive flock on each temporary file it creates until the
// file is moved over its target or removed; a later run removes only files of
// that name whose lock it can take, so never one a running job still needs.

bool IsSameInode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True while the name at nativePath still leads to the open file fd.
bool StillNamed(int fd, const std::string& nativePath) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 && ::lstat(nativePath.c_str(), &named) == 0 &&
         IsSameInode(opened, named);
}

// File systems that keep no locks (some network and FUSE mounts) refuse
// flock; there no cleanup can lock, and so none removes, a running job's file.
bool KeepsNoLocks(int error) {
  return error == ENOLCK || error == EOPNOTSUPP || error == EINVAL;
}

struct HeldTemporary {
  UniqueFd fd;
  std::string nativePath;
};

// Readable and writable by the job's user alone until the copy is whole: no
// other user may read it, nor open it to lock it before the job does.
constexpr mode_t kPrivateMode = S_IRUSR | S_IWUSR;

HeldTemporary CreateHeldTemporary(const std::string& nativeFolder) {
  // A name is taken when another job drew it too (in another process id
  // namespace, say) or someone made it first; a file is lost when another
  // run's cleanup takes it for a leftover between its creation and its lock,
  // and its lock is refused when another process of the job's user locks it
  // first. Each time a fresh name is drawn: 64 random bits collide once in
  // billions of runs, so this ends at once unless someone plays against it.
  constexpr int kMostAttempts = 16;
  for (int attempt = 1;; ++attempt) {
    std::string nativePath = nativeFolder + "/" + TemporaryName();
    UniqueFd fd(::open(nativePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                       kPrivateMode));
    if (!fd) {
      if (errno == EEXIST && attempt < kMostAttempts) continue;
      ThrowErrno();
    }
    // Never waited for: a lock held elsewhere could be held for ever.
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0 && !KeepsNoLocks(errno)) {
      const int error = errno;
      Discard(nativePath);
      if (error == EWOULDBLOCK && attempt < kMostAttempts) continue;
      ThrowErrno(error);
    }
    if (StillNamed(fd.Get(), nativePath)) return {std::move(fd), std::move(nativePath)};
    // Each attempt lost its file to the cleanup of another run: the file
    // this run created is gone, and the system's own text for that, as for
    // any other failing call, tells the user what happened.
    if (attempt == kMostAttempts) ThrowErrno(ENOENT);
  }
}

// A settings file that may not be written is refused (README, "Departures":
// "Ok refuses" a read-only Kelvra.Config). Writing into the
// file is what the system refuses to whoever may not write it; the rename
// that replaces the file asks its folder instead, so the file is asked
// first. A file without any write permission is read-only in the sense of
// the Windows attribute, which binds administrators too: root, whom the
// system lets write anything, is refused with the text everyone else gets.
void RefuseProtectedFile(const std::string& nativePath) {
  struct stat status {};
  if (::stat(nativePath.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return;
  if (::faccessat(AT_FDCWD, nativePath.c_str(), W_OK, AT_EACCESS) != 0) ThrowErrno();
  if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) ThrowErrno(EACCES);
}

// ---- Rights of a copy -------------------------------------------------------

// Only the permission bits, never set-user-id, set-group-id or sticky: a root
// job copying a user's file must not hand out a set-id program.
constexpr mode_t kPermissionBits = S_IRWXU | S_IRWXG | S_IRWXO;

// The umask the process was started with, which a creation applies by
// itself; files created private first get their final bits through fchmod,
// which does not apply it.
mode_t ProcessUmask() {
  static const mode_t mask = [] {
    const mode_t current = ::umask(0);
    ::umask(current);
    return current;
  }();
  return mask;
}

// The regular file of the job's own user that a copy is about to replace,
// whose rights the copy keeps. Whatever else holds the name lends the copy
// nothing: a link, a pipe (the rename replaces the name, not what a link
// leads to), or a file of another user, who may have put it there to own
// what the job writes into it.
std::optional<struct stat> ReplacedOwnFile(const std::string& nativePath) {
  struct stat status {};
  if (::lstat(nativePath.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  if (status.st_uid != ::geteuid()) return std::nullopt;
  return status;
}

// A replaced file keeps its group and permission bits, as when cp writes
// over it; its owner is the job's user already. Where the group may not be
// given the copy fails rather than land in another group. A run with rights
// over other users' files gives the copy no reader its source lacks: the
// bits become at most the source's, and none for a group other than the
// source's, so that a 0644 target of a 0600 source becomes 0600. The
// owner's write bit stays the target's: the owner is the job's user, and a
// target it could write stays one it can.
void KeepRightsOf(const struct stat& replaced, const struct stat& source, int fd) {
  struct stat created {};
  if (::fstat(fd, &created) != 0) ThrowErrno();
  if (created.st_gid != replaced.st_gid &&
      ::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid) != 0) {
    ThrowErrno();
  }
  mode_t mode = replaced.st_mode & kPermissionBits;
  if (LookAtProcess().right != ProcessRight::kNone) {
    mode &= source.st_mode | S_IWUSR;
    if (replaced.st_gid != source.st_gid) mode &= ~S_IRWXG;
  }
  if (::fchmod(fd, mode) != 0) ThrowErrno();
}

// A folder's default access list gives every file made in it its named
// entries, which the copy's mode then unmasks: a user the default list names
// could read a copy of a file she could not read. The copy takes no access
// list: its mode bits alone say who may read it.
void DropInheritedAccessList(int fd) {
  if (::fremovexattr(fd, "system.posix_acl_access") == 0) return;
  if (errno != ENODATA && errno != EOPNOTSUPP) ThrowErrno();
}

// A new copy gets the source's permission bits less the umask. Its group is
// the job's, or a set-group-id folder's: where that is not the source's
// group, the copy gives its group nothing, since that group may have had no
// right to read the source.
void GiveNewRights(const struct stat& source, int fd) {
  struct stat created {};
  if (::fstat(fd, &created) != 0) ThrowErrno();
  mode_t mode = source.st_mode & kPermissionBits & ~ProcessUmask();
  if (created.st_gid != source.st_gid) mode &= ~S_IRWXG;
  if (::fchmod(fd, mode) != 0) ThrowErrno();
}

// In a folder where names can be added but neither renamed nor removed
// (append-only), the rename that finishes a copy fails, and so does every
// later attempt to remove the temporary file: each run would leave one more,
// full-size, for good. A copy there is refused before anything is created,
// with the text that rename gives. A file system that keeps no such flag
// refuses the question, and has no such folder.
void RefuseAppendOnlyFolder(const std::string& nativeFolder) {
  UniqueFd folder(::open(nativeFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  int flags = 0;
  if (!folder || ::ioctl(folder.Get(), FS_IOC_GETFLAGS, &flags) != 0) return;
  if ((flags & FS_APPEND_FL) != 0) ThrowErrno(EPERM);
}

}  // namespace

// ---- Folders and files ------------------------------------------------------

// One listing for both: the serial one is the concurrent one without workers.
FolderListing ListFolder(const std::string& pattern,
                         const std::function<bool(const FolderEntry&)>& visit) {
  return ListFolderConcurrently(
      pattern, [&visit] { return visit; }, ListingThreads{});
}

std::optional<FileTime> OpenedFileLastWrite(const std::string& path) {
  struct stat status {};
  int error = 0;
  if (!OpenRegular(NativePath(path), status, error)) return std::nullopt;
  return ToFileTime(status.st_mtim);
}

std::optional<FileTime> RecordedLastWrite(const std::string& path) {
  struct stat status {};
  if (::stat(NativePath(path).c_str(), &status) != 0 || S_ISDIR(status.st_mode))
    return std::nullopt;
  return ToFileTime(status.st_mtim);
}

bool FileExists(const std::string& path) {
  struct stat status {};
  return ::stat(NativePath(path).c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

// A link under a target's name that leads to its source is no copy: the
// rename that makes one replaces the link.
bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat statusA {};
  struct stat statusB {};
  return ::stat(NativePath(a).c_str(), &statusA) == 0 &&
         ::lstat(NativePath(b).c_str(), &statusB) == 0 && statusA.st_dev == statusB.st_dev &&
         statusA.st_ino == statusB.st_ino;
}

// ---- Staged copies ----------------------------------------------------------

struct StagedFile::Held {
  Held(HeldTemporary held, std::string to) : temporary(std::move(held)), nativeTo(std::move(to)) {}
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() {
    if (!placed) Discard(temporary.nativePath);
  }

  HeldTemporary temporary;
  std::string nativeTo;
  std::uint64_t bytes = 0;
  bool flushed = false;
  bool placed = false;
};

StagedFile::StagedFile(std::unique_ptr<Held> held) : held_(std::move(held)) {}
StagedFile::StagedFile(StagedFile&&) noexcept = default;
StagedFile& StagedFile::operator=(StagedFile&&) noexcept = default;
StagedFile::~StagedFile() = default;

namespace {

// After a link the copy has two names: the temporary one goes. Where that
// fails the copy is in place all the same, and the name left is a temporary
// one, which the next run's cleanup removes once this run lets go of it.
void DropTemporaryName(const std::string& nativePath) {
  static_cast<void>(::unlink(nativePath.c_str()));
}

// A file system without RENAME_NOREPLACE (NFS, a seccomp profile older than
// the flag) still refuses a link to a name that is taken. NFS may answer a
// retransmitted LINK that did succeed with EEXIST: the temporary file's two
// names then tell. Where links are refused too (vfat), the name is never
// taken by a replacing rename: the target is kept and the copy fails.
bool LinkIfNameFree(int fd, const std::string& nativeFrom, const std::string& nativeTo) {
  if (::link(nativeFrom.c_str(), nativeTo.c_str()) != 0) {
    if (errno != EEXIST) ThrowErrno();
    struct stat status {};
    if (::fstat(fd, &status) != 0 || status.st_nlink != 2) return false;
  }
  DropTemporaryName(nativeFrom);
  return true;
}

// False when the name is taken, by the target folder's own comparison.
bool MoveIfNameFree(int fd, const std::string& nativeFrom, const std::string& nativeTo) {
  if (::renameat2(AT_FDCWD, nativeFrom.c_str(), AT_FDCWD, nativeTo.c_str(), RENAME_NOREPLACE) ==
      0) {
    return true;
  }
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS && errno != EPERM) ThrowErrno();
  return LinkIfNameFree(fd, nativeFrom, nativeTo);
}

}  // namespace

StagedFile StageCopy(const std::string& from, const std::string& to) {
  struct stat status {};
  UniqueFd source = OpenRegularOrThrow(NativePath(from), status);
  std::string nativeTo = NativePath(to);
  RefuseAppendOnlyFolder(FolderOf(nativeTo));
  const std::optional<struct stat> replaced = ReplacedOwnFile(nativeTo);
  auto held = std::make_unique<StagedFile::Held>(CreateHeldTemporary(FolderOf(nativeTo)),
                                                 std::move(nativeTo));
  const int fd = held->temporary.fd.Get();
  CopyContent(source.Get(), fd);
  DropInheritedAccessList(fd);
  if (replaced) {
    KeepRightsOf(*replaced, status, fd);
  } else {
    GiveNewRights(status, fd);
  }
  const timespec times[2] = {status.st_atim, status.st_mtim};
  if (::futimens(fd, times) != 0) ThrowErrno();
  held->bytes = static_cast<std::uint64_t>(status.st_size);
  return StagedFile(std::move(held));
}

void StagedFile::Flush() {
  if (::fsync(held_->temporary.fd.Get()) != 0) ThrowErrno();
  held_->flushed = true;
}

std::uint64_t StagedFile::Bytes() const {
  return held_->bytes;
}

bool StagedFile::PutInPlace(Placement placement, ReplaceBudget&) {
  if (!held_->flushed) Flush();
  Held& held = *held_;
  const std::string& nativeFrom = held.temporary.nativePath;
  if (placement == Placement::kReplace) {
    RenameOrThrow(nativeFrom, held.nativeTo);
  } else if (!MoveIfNameFree(held.temporary.fd.Get(), nativeFrom, held.nativeTo)) {
    return false;
  }
  held.placed = true;
  CloseOrThrow(held.temporary.fd);
  return true;
}

void ReplaceWithCopy(const std::string& from, const std::string& to, ReplaceBudget& budget) {
  StageCopy(from, to).PutInPlace(StagedFile::Placement::kReplace, budget);
}

Holding WhatHoldsName(const std::string& path) {
  const std::string nativePath = NativePath(path);
  struct stat status {};
  if (::lstat(nativePath.c_str(), &status) != 0) return Holding::kNothing;
  if (S_ISLNK(status.st_mode) && ::stat(nativePath.c_str(), &status) != 0) return Holding::kOther;
  if (S_ISREG(status.st_mode)) return Holding::kFile;
  return S_ISDIR(status.st_mode) ? Holding::kFolder : Holding::kOther;
}

namespace {

// ext4, f2fs and tmpfs compare names without case in a folder made so
// (casefold), and by their bytes elsewhere.
NameCase CaseOfFolderFlags(int folder) {
  int flags = 0;
  if (::ioctl(folder, FS_IOC_GETFLAGS, &flags) != 0) return NameCase::kUnknown;
  return (flags & FS_CASEFOLD_FL) != 0 ? NameCase::kIgnoringCase : NameCase::kExact;
}

}  // namespace

NameCase HowFolderComparesNames(const std::string& folder) {
  const std::string nativeFolder = NativePath(folder);
  const UniqueFd opened(::open(nativeFolder.empty() ? "." : nativeFolder.c_str(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct statfs system {};
  if (!opened || ::fstatfs(opened.Get(), &system) != 0) return NameCase::kUnknown;
  constexpr auto kExfatMagic = 0x2011BAB0;
  switch (system.f_type) {
    case MSDOS_SUPER_MAGIC:
    case kExfatMagic:
      return NameCase::kIgnoringCase;
    case EXT4_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
      return CaseOfFolderFlags(opened.Get());
    case BTRFS_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
      return NameCase::kExact;
    default:
      return NameCase::kUnknown;
  }
}

std::string_view NameSeparators() {
  return "/\\";
}

void FlushFolder(const std::string& folder) {
  const std::string nativeFolder = NativePath(folder);
  SyncFolder(nativeFolder.empty() ? "." : nativeFolder);
}

bool RemoveAbandonedTemporary(const std::string& path) {
  const std::string nativePath = NativePath(path);
  UniqueFd fd(::open(nativePath.c_str(), kReadOnlyNeverWaiting | O_CLOEXEC | O_NOFOLLOW));
  struct stat status {};
  if (!fd || ::fstat(fd.Get(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) return false;
  // Locked now; the name may have been reused since the open.
  return StillNamed(fd.Get(), nativePath) && ::unlink(nativePath.c_str()) == 0;
}

bool RemoveFile(const std::string& path) {
  return ::unlink(NativePath(path).c_str()) == 0;
}

std::string FullPath(const std::string& path) {
  std::string native = NativePath(path);
  if (!native.empty() && native.front() == '/') return native;
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) ThrowErrno();
    buffer.resize(buffer.size() * 2);
  }
  std::string full = buffer.data();
  if (full.back() != '/') full += '/';
  return full + native;
}

std::string ShownPath(const std::string& path) {
  std::string shown;
  for (const char c : NativePath(path)) {
    if (c != '/' || shown.empty() || shown.back() != '/') shown += c;
  }
  return shown;
}

std::string ReadWholeFile(const std::string& path) {
  struct stat status {};
  UniqueFd fd = OpenRegularOrThrow(NativePath(path), status);
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
    if (got == 0) return bytes;
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowErrno();
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
  const std::string nativePath = NativePath(path);
  const std::string nativeFolder = FolderOf(nativePath);
  RefuseProtectedFile(nativePath);
  HeldTemporary temporary = CreateHeldTemporary(nativeFolder);
  try {
    WriteAll(temporary.fd.Get(), bytes);
    if (::fchmod(temporary.fd.Get(), 0666 & ~ProcessUmask()) != 0) ThrowErrno();
    if (::fsync(temporary.fd.Get()) != 0) ThrowErrno();
    RenameOrThrow(temporary.nativePath, nativePath);
  } catch (...) {
    Discard(temporary.nativePath);
    throw;
  }
  CloseOrThrow(temporary.fd);
  SyncFolder(nativeFolder);
}

// ---- Process ----------------------------------------------------------------

unsigned long ProcessId() {
  return static_cast<unsigned long>(::getpid());
}

// ---- Text -------------------------------------------------------------------

bool DecodeSingleByte(const std::string& charset, std::string_view bytes, std::string& utf8) {
  UniqueIconv cd(::iconv_open("UTF-8", charset.c_str()));
  if (!cd) return false;
  std::string out(bytes.size() * 4, '\0');
  std::string in(bytes);
  char* inPos = in.data();
  std::size_t inLeft = in.size();
  char* outPos = out.data();
  std::size_t outLeft = out.size();
  if (::iconv(cd.Get(), &inPos, &inLeft, &outPos, &outLeft) == static_cast<std::size_t>(-1)) {
    return false;
  }
  out.resize(out.size() - outLeft);
  utf8 = std::move(out);
  return true;
}

std::string LowerCase(std::string_view text) {
  std::string lower;
  lower.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    fw::AppendUtf8OrByte(lower, LowerCode(fw::DecodeUtf8OrByte(text, pos)));
  }
  return lower;
}

int CompareTextIgnoreCase(std::string_view a, std::string_view b) {
  std::size_t posA = 0;
  std::size_t posB = 0;
  while (posA < a.size() && posB < b.size()) {
    const char32_t codeA = LowerCode(fw::DecodeUtf8OrByte(a, posA));
    const char32_t codeB = LowerCode(fw::DecodeUtf8OrByte(b, posB));
    if (codeA != codeB) return codeA < codeB ? -1 : 1;
  }
  if (posA < a.size()) return 1;
  if (posB < b.size()) return -1;
  return 0;
}

}  // namespace os
