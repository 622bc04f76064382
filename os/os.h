// Everything the portable core needs from the operating system's files and
// texts, and nothing more. CMake picks one backend per system (os/CMakeLists.txt):
//   Windows: win32.cpp (all below), with the \\?\ paths and UTF-16 texts of
//            win32_path.cpp;
//   Linux:   posix.cpp (all below but the listing), listing_posix.cpp
//            (ListFolder), with posix_shared.cpp;
//   both:    temporary_name.cpp (IsTemporaryName, TemporaryNameMask and the
//            names themselves), path.cpp (path.h).
// The other headers of os/ say who implements them: listing.h, facts.h,
// desktop.h, wildcard.h; backend.h holds what only os/ itself calls.
//
// Paths are in Windows form throughout the core (drive letters, backslash
// separators). The POSIX backend reads every backslash in a path as a slash.
// Texts are UTF-8 on both systems; the Win32 backend converts at its edge
// and hands the system every absolute path in its \\?\ form, so names in any
// script and paths beyond 260 characters reach their files.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os {

// ---- Time -------------------------------------------------------------------

// A last-write time: whole milliseconds since 1 January 1601, UTC, rounded
// down, so negative before 1601. Both backends give every time the file
// system holds, of any year, as this one number: the listing orders by it
// and "If Newest" compares it, so the two can never disagree.
using FileTime = std::int64_t;

// ---- Folders and files ------------------------------------------------------

struct FolderEntry {
  std::string_view name;  // long name, without folder; valid during the visit only
  bool isDirectory = false;
  FileTime lastWrite = 0;
  // POSIX: what the listing's own look at the entry (it follows links)
  // gives of its owner, group and mode, so that judging every listed file
  // costs no call of its own. Windows' search gives no owners.
  bool hasOwner = false;
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::uint32_t mode = 0;
};

// What a folder search came to. A scheduler must be able to tell a folder
// that holds nothing to copy from one that could not be looked into.
enum class FolderSearch {
  kFound,           // at least one entry matched
  kNothingMatched,  // the folder exists and was read; no entry matched
  kUnreadable,      // the folder is missing, refused, or could not be read to its end
  kStopped,         // the visit ended the search: the entries not visited tell nothing
};

// A folder search's outcome, with the system's words for the error that made
// the folder unreadable (empty for any other outcome).
struct FolderListing {
  FolderSearch search = FolderSearch::kNothingMatched;
  std::string error;
};

// Lists the entries of a folder that match a wildcard pattern such as
// "C:\in\*.txt" (folder, then mask after the last separator; "*" any run of
// characters, "?" exactly one, letters without regard to case, "*.*"
// matching every name). Calls visit once per entry, in the order the file
// system delivers them, "." and ".." and directories included; when the
// folder fails part-way, the entries visited so far stay visited. An empty
// mask matches nothing. On Windows a mask's final blanks and dots are read as
// the system's search reads them on a plain path: blanks dropped, a dot kept
// as one final dot ("*.txt " lists what "*.txt" lists). The POSIX backend
// leaves out what Windows could never list: a name holding a backslash,
// which no path of the core can name (it would read as folders), and
// anything that is neither a folder nor a regular file once links are
// followed (pipes, sockets, devices). Temporary files (IsTemporaryName) are
// listed like any other on both systems: what the job makes of them is the
// job's to say. A visit that returns false ends the search there, as
// kStopped.
FolderListing ListFolder(const std::string& pattern,
                         const std::function<bool(const FolderEntry&)>& visit);

// The last-write time of the file at path, read by opening the file for
// reading while others may still read, write, rename or delete it, so that
// the look never makes another program's replace fail. Empty when the file
// cannot be opened or queried.
std::optional<FileTime> OpenedFileLastWrite(const std::string& path);

// The last-write time the file system keeps for the file at path, read
// without opening the file (GetFileAttributesExW, stat), so that a file
// nobody may open, or one another program holds without sharing, still has
// one. Empty when there is no file of that name (a folder counts as none) or
// the system will not say.
std::optional<FileTime> RecordedLastWrite(const std::string& path);

// True when path names an existing file; a folder of that name counts as missing.
bool FileExists(const std::string& path);

// True when both paths name one and the same existing file. A link at `b`
// itself is no file (on both systems): only what `a` leads to is followed,
// since the rename that makes a copy at `b` would replace the link.
bool IsSameFile(const std::string& a, const std::string& b);

// What stands at a name, not following a link there (a link counts as what
// it leads to when that is a file or a folder).
enum class Holding {
  kNothing,  // no entry of that name, as the folder compares names (or it cannot be looked at)
  kFile,     // a regular file
  kFolder,   // a folder
  kOther,    // a dangling link, a device, a pipe, a socket
  kProtectedFile,  // Windows: a read-only or hidden file, which ReplaceWithCopy refuses
};
Holding WhatHoldsName(const std::string& path);

// How a folder compares the names it holds, as far as the system tells.
enum class NameCase {
  kExact,         // by their bytes (a Linux folder on a local file system without casefold)
  kIgnoringCase,  // Windows; on Linux vfat, exFAT and an ext4 or f2fs casefold folder
  kUnknown,       // the file system decides and does not say how: a network share, FUSE
};
NameCase HowFolderComparesNames(const std::string& folder);

// The characters that end a name in a path the core hands this backend: a
// listed name holding one is no single name. POSIX "/\\" (the backend reads a
// backslash as a slash), Windows "\\/:" (a colon addresses a stream).
std::string_view NameSeparators();

// What is left to spend waiting for other programs to let go of the targets
// replaced: the caller owns it, sets it and hands it to each ReplaceWithCopy,
// so that the waits of many calls add up to it at most; only the Windows
// backend waits.
struct ReplaceBudget {
  explicit ReplaceBudget(std::uint32_t milliseconds) : waitMilliseconds(milliseconds) {}
  std::uint32_t waitMilliseconds;
};

// Replaces `to` (or creates it) with a copy of `from`: content, attributes
// and last-write time go into a temporary file beside `to` (see
// TemporaryName), which then moves over `to` in one step. On Windows the
// copy does not take the source's read-only, hidden or system attribute, so
// that the next run can replace it, and the move waits while another
// program holds `to` open (a sharing violation, a lock, or access denied on
// a file that may be deleted), while `budget` lasts, which each wait spends; a lasting refusal (a
// folder under the name, a read-only file, a permission that denies deleting it) fails at once. The
// process holds the temporary file from its creation until it is moved or removed, so that
// RemoveAbandonedTemporary in another run leaves it alone. On failure `to` is
// as it was, the temporary file is removed, and fw::SystemError carries the
// failing call's text. The new name is on the disk once FlushFolder has run
// for the folder of `to`. On Windows a read-only or hidden `to` is refused
// (access denied), as the system's own copy refuses it. On POSIX a new file
// gets the permission bits of `from` less the umask, without its group bits
// when its group (a set-group-id folder's) is not the group of `from`; a
// replaced file the job's own user owns keeps its group and permission
// bits, and one another user owns is replaced as a new copy would be made
// (its owner could otherwise read what root copies into it). Set-id and
// sticky bits are never given. The temporary file is created readable and
// writable by the job's user alone, under a name no other user can guess;
// a name taken meanwhile is passed over for a fresh one, and no lock another
// process holds is waited for. Holes of a sparse `from` stay holes.
void ReplaceWithCopy(const std::string& from, const std::string& to, ReplaceBudget& budget);

// A copy written beside its target and not yet in place: content,
// attributes and last-write time in a temporary file (see TemporaryName)
// that the process holds, with the rights it will have in place. Move-only;
// one dropped before it is placed is removed, leaving the target as it was.
// StageCopy, Flush and PutInPlace throw fw::SystemError with the failing
// call's text.
class StagedFile {
 public:
  struct Held;  // the backend's
  explicit StagedFile(std::unique_ptr<Held> held);
  StagedFile(StagedFile&&) noexcept;
  StagedFile& operator=(StagedFile&&) noexcept;
  ~StagedFile();

  // Puts the copy's content, attributes and time on the disk. Copies
  // written first and flushed together share the file system's commit.
  void Flush();
  // The copy's size in bytes (on POSIX its source's, when it was opened).
  std::uint64_t Bytes() const;

  // Flushes the copy where Flush has not, so that after a power cut the
  // target is the old file or the new one, never an empty one. kReplace moves the copy over
  // whatever file holds the name, as ReplaceWithCopy does (waiting on Windows while `budget`
  // lasts). kKeepExisting takes the name only where it is free at that moment, by the target
  // folder's own comparison of names, and returns false, changing nothing, where it is taken: on
  // Linux renameat2 with RENAME_NOREPLACE, or where a file system refuses that flag a hard link and
  // the removal of the temporary name; where neither works the target is kept and the call fails.
  // On Windows MoveFileExW without MOVEFILE_REPLACE_EXISTING. Placed at most once.
  enum class Placement { kReplace, kKeepExisting };
  bool PutInPlace(Placement placement, ReplaceBudget& budget);

 private:
  std::unique_ptr<Held> held_;
};

// Stages a copy of `from` for `to` under ReplaceWithCopy's rules: the same
// refusals (a protected target on Windows, an append-only folder on POSIX)
// and the rights the copy will have, judged by what holds `to` now.
StagedFile StageCopy(const std::string& from, const std::string& to);

// Makes the renames done in a folder so far durable. Throws fw::SystemError
// with the failing call's text.
void FlushFolder(const std::string& folder);

// True for a name TemporaryName gives (in any process), and for no other.
bool IsTemporaryName(std::string_view name);

// A wildcard mask (ListFolder) that matches every name TemporaryName gives,
// and others besides: IsTemporaryName tells them apart.
std::string TemporaryNameMask();

// Removes the temporary file at path, left by a run that was killed, unless a
// running process holds it. False when it is held, already gone, or cannot
// be removed: a leftover that stays costs room on the disk, nothing else.
bool RemoveAbandonedTemporary(const std::string& path);

// The full path of a file name relative to the current working directory.
std::string FullPath(const std::string& path);

// A path of the core as this system's users write it, for the texts that
// name a file: on POSIX with slashes for backslashes, each run of them as
// one, as the system reads it; unchanged on Windows.
std::string ShownPath(const std::string& path);

// Reads a whole file. Throws fw::SystemError with the failing call's text;
// on POSIX anything but a regular file (a pipe, a device, links to them) is
// refused, unopened, with "Not a regular file".
std::string ReadWholeFile(const std::string& path);

// Writes a whole file so that it is never seen half-written: the bytes go to
// a temporary file beside it, are flushed to disk, and replace `path` in one
// step. On failure `path` is untouched, the temporary file is removed, and
// fw::SystemError carries the failing call's text. A file at `path` that may
// not be written, a read-only one above all, is refused as writing into it
// would be, with the system's text for that, though a rename could replace it.
// On Windows a plain file at `path` is replaced keeping its permissions,
// owner and attributes (ReplaceFileW); anything else there is renamed over.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// ---- Text -------------------------------------------------------------------

// Decodes bytes in a single-byte character set to UTF-8 through the system
// (MultiByteToWideChar, iconv). Charset is one of "ISO-8859-1" ... "ISO-8859-16",
// "KOI8-R", "MACINTOSH", "WINDOWS-1250", "WINDOWS-1251", "WINDOWS-1252".
// False when the system cannot decode it: a byte the charset leaves undefined,
// or a charset the system has no tables for (Windows has none for
// ISO-8859-10, -14 and -16).
bool DecodeSingleByte(const std::string& charset, std::string_view bytes, std::string& utf8);

// Lower case, UTF-8 in and out: on Windows as CharLowerBuffW lowers it; on
// Linux each character on its own, ASCII by the plain rule and the rest by
// the C library in LC_CTYPE when that is UTF-8, else in C.UTF-8; a byte
// that is not UTF-8 stays as it is.
std::string LowerCase(std::string_view text);

// Compares UTF-8 texts without regard to letter case: negative, zero or
// positive; texts that differ only in case compare equal. On Windows by the
// word sort of the user's locale (CompareStringW, NORM_IGNORECASE); on Linux
// by no locale's sorting rules but character by character, each lower-cased
// as LowerCase does, by code point, a byte that is not UTF-8 counting as
// U+10FF00 plus the byte, after every other character. The job orders names
// of equal times by this, then by their bytes.
int CompareTextIgnoreCase(std::string_view a, std::string_view b);

}  // namespace os
