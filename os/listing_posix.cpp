// The POSIX listing: the folder's records are read in large pieces, a few
// ahead of their use, and the records of each piece are handed out as index
// ranges to the threads that match the names and take their times. Whoever
// comes for names while too few pieces wait reads the next one, so no thread
// only reads and none copies a name: the hand-over costs one lock per range.
#include "os/listing_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "os/native_path_posix.h"
#include "os/path.h"
#include "os/posix_shared.h"
#include "os/unique_handles.h"
#include "os/wildcard_fast.h"

namespace os {
namespace {

// As opendir opens a folder.
constexpr int kFolderForListing = O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC;
// One getdents64 call's worth. Measured on tmpfs at 1M files with 8 threads:
// 64 KiB pieces take a quarter longer, 1 MiB ones gain little more for 8
// times the memory.
constexpr std::size_t kPieceBytes = std::size_t{128} << 10;
// The shortest record getdents64 writes: the most records a piece can hold.
constexpr std::size_t kShortestRecord = 24;
// Pieces read ahead of the one being handed out: with 2 the reading never
// waits for the stats nor they for it (1 is slower on 8 threads, 3 no
// faster).
constexpr std::size_t kReadAhead = 2;

// Beyond 8 the folder's reading and the lock are the limit (measured).
constexpr std::size_t kMostThreads = 8;
// Below this many matching names a folder is listed before threads would
// have started (measured; see docs/performance.md).
constexpr std::size_t kSerialEntries = 1000;
// Names stat'ed before the listing judges whether a remote folder is slow,
// and a stat that counts as slow: a local one takes about a microsecond, one
// that goes over a network or to a user-space file system without cached
// attributes is a round trip. A cold local disk is as slow at first, but
// more threads than cores only queue there (measured on ext4, 100k files
// cold: 64 threads take twice as long as 8): it gets the threads for its
// cores at once, and only folders across a wire get many.
constexpr std::size_t kProbeNames = 16;
// On a folder across a wire each of those stats is a round trip taken one at
// a time before any other is in flight: a few tell a round trip from a
// cached answer (a microsecond) as well as 16 do, at a quarter of the wait.
constexpr std::size_t kRemoteProbeNames = 4;
constexpr std::chrono::microseconds kSlowStat{40};
// Requests in flight on a slow folder: the stats then wait, they do not
// work, so their number follows the latency and not the cores.
constexpr std::size_t kSlowFolderThreads = 64;
// The fewest names in a range on a fast folder: fewer cost more in locking
// than they save in balance.
constexpr std::size_t kFastRange = 16;

// The entry the listing reports for a name that matched, if any.
std::optional<FolderEntry> StatedEntry(int folderFd, const char* cName, std::string_view name) {
  // An entry that vanished since it was read, or a dangling link, has no
  // attributes to report: leave it out as if it had gone a moment earlier.
  struct stat status;  // filled by the call, read only when it succeeded
  if (::fstatat(folderFd, cName, &status, 0) != 0) return std::nullopt;
  // Pipes, sockets and devices are no files to copy, whatever links lead
  // there: reading one may wait for ever or never end.
  if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) return std::nullopt;
  return FolderEntry{name,          S_ISDIR(status.st_mode), ToFileTime(status.st_mtim),
                     true,          status.st_uid,           status.st_gid,
                     status.st_mode};
}

// One read of the folder and where its records start in it.
struct Piece {
  Piece()
      : bytes(std::make_unique_for_overwrite<char[]>(kPieceBytes)),
        records(std::make_unique_for_overwrite<std::uint32_t[]>(kPieceBytes / kShortestRecord)) {}

  const char* NameAt(std::size_t index) const {
    return reinterpret_cast<const dirent64*>(bytes.get() + records[index])->d_name;
  }

  std::unique_ptr<char[]> bytes;
  std::unique_ptr<std::uint32_t[]> records;  // where each record starts in `bytes`
  std::size_t count = 0;
  std::size_t users = 0;  // threads stat'ing names of it
};

// Names [first, end) of a piece, for one thread.
struct Range {
  Piece* piece = nullptr;
  std::size_t first = 0;
  std::size_t end = 0;
  explicit operator bool() const { return piece != nullptr; }
};

// Reads the folder a few pieces ahead of the threads and hands its names out.
class Pieces {
 public:
  Pieces(int folderFd, const FolderReader& read) : folderFd_(folderFd), read_(read) {}

  // `done` given back, and the next names to stat; empty once there are none.
  Range Next(Range done) {
    std::unique_lock lock(mutex_);
    if (done) GiveBack(*done.piece);
    for (;;) {
      if (ShouldReadAhead()) {
        ReadOne(lock);
      } else if (!ready_.empty() && cursor_ < ready_.front()->count) {
        return Share();
      } else if (!ready_.empty()) {
        Retire();
      } else if (ended_ && !reading_) {
        return {};
      } else {
        changed_.wait(lock);
      }
    }
  }

  // How many threads share the names, so that each range is a fair share;
  // and how many names a range holds at most (the probe) and at least.
  void SetSharing(std::size_t threads, std::size_t most, std::size_t fewest) {
    const std::lock_guard lock(mutex_);
    sharers_ = threads;
    mostPerRange_ = most;
    fewestPerRange_ = fewest;
  }

  // Ends the listing now: what was not handed out stays unvisited.
  void Abandon() {
    abandoned_.store(true, std::memory_order_relaxed);
    const std::lock_guard lock(mutex_);
    ended_ = true;
    ready_.clear();
    changed_.notify_all();
  }
  bool IsAbandoned() const { return abandoned_.load(std::memory_order_relaxed); }

  // Why the reading ended early, once every thread is done.
  std::optional<std::string> Unreadable() { return std::move(unreadable_); }
  int Folder() const { return folderFd_; }

 private:
  bool ShouldReadAhead() const {
    const std::size_t ahead = sharers_ > 1 ? kReadAhead : 0;
    const bool roomFor = !free_.empty() || owned_.size() < sharers_ + kReadAhead + 2;
    return !reading_ && !ended_ && roomFor && ready_.size() <= ahead;
  }

  // With the lock held on entry and on return; the reading itself without.
  void ReadOne(std::unique_lock<std::mutex>& lock) {
    Piece* piece = TakeFree();
    reading_ = true;
    lock.unlock();
    const ssize_t filled = read_(folderFd_, piece->bytes.get(), kPieceBytes);
    const int failure = errno;
    IndexRecords(*piece, filled);
    lock.lock();
    reading_ = false;
    if (filled < 0 && !ended_) unreadable_ = std::strerror(failure);
    if (filled <= 0) ended_ = true;
    if (piece->count == 0 || abandoned_.load(std::memory_order_relaxed)) {
      free_.push_back(piece);
    } else {
      ready_.push_back(piece);
    }
    changed_.notify_all();
  }

  Piece* TakeFree() {
    if (free_.empty()) return owned_.emplace_back(std::make_unique<Piece>()).get();
    Piece* piece = free_.back();
    free_.pop_back();
    return piece;
  }

  // Outside the lock. The names are matched by the threads that take them,
  // not here: the reading is the one part no other thread can share, and
  // matching it took a fifth longer at a million files on all cores.
  static void IndexRecords(Piece& piece, ssize_t filled) {
    piece.count = 0;
    for (ssize_t at = 0; at < filled;) {
      piece.records[piece.count++] = static_cast<std::uint32_t>(at);
      at += reinterpret_cast<const dirent64*>(piece.bytes.get() + at)->d_reclen;
    }
  }

  Range Share() {
    Piece* piece = ready_.front();
    const std::size_t left = piece->count - cursor_;
    const std::size_t share =
        std::min(mostPerRange_, std::max(fewestPerRange_, (left + sharers_ - 1) / sharers_));
    const Range range{piece, cursor_, cursor_ + std::min(share, left)};
    cursor_ = range.end;
    ++piece->users;
    return range;
  }

  // The first piece is handed out; its last user frees it.
  void Retire() {
    Piece* spent = ready_.front();
    ready_.pop_front();
    cursor_ = 0;
    if (spent->users == 0) free_.push_back(spent);
  }

  void GiveBack(Piece& piece) {
    if (--piece.users != 0) return;
    const bool isFirst = !ready_.empty() && ready_.front() == &piece;
    if (isFirst && cursor_ < piece.count) return;
    if (isFirst) {
      ready_.pop_front();
      cursor_ = 0;
    }
    free_.push_back(&piece);
    changed_.notify_all();
  }

  const int folderFd_;
  const FolderReader& read_;
  std::atomic<bool> abandoned_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::unique_ptr<Piece>> owned_;
  std::vector<Piece*> free_;
  std::deque<Piece*> ready_;  // read; names handed out from the first on
  std::size_t cursor_ = 0;    // the first piece's next name
  std::size_t sharers_ = 1;
  std::size_t mostPerRange_ = kProbeNames;
  std::size_t fewestPerRange_ = 1;
  bool reading_ = false;
  bool ended_ = false;
  std::optional<std::string> unreadable_;
};

// One thread's visit and what became of it.
struct Visitor {
  Visitor(EntryVisit made, const QuickMask& wanted) : visit(std::move(made)), mask(wanted) {}

  EntryVisit visit;
  QuickMask mask;  // a copy per thread: the general matcher keeps state
  bool found = false;
  bool stopped = false;
  std::size_t matched = 0;
  std::exception_ptr failure;

  // Visits the names of `range` that match and still stand; false once the
  // listing must end.
  bool VisitRange(int folderFd, const Range& range, const Pieces& pieces) {
    for (std::size_t i = range.first; i < range.end && !pieces.IsAbandoned(); ++i) {
      const char* cName = range.piece->NameAt(i);
      const std::string_view name(cName);
      // The core's paths separate folders with backslashes, so a name
      // holding one would lead elsewhere once joined to its folder ("..\etc\x"
      // into the parent's etc). Windows never lists such a name; neither
      // does this.
      if (name.find('\\') != std::string_view::npos || !mask.Matches(name)) continue;
      ++matched;
      const std::optional<FolderEntry> entry = StatedEntry(folderFd, cName, name);
      if (!entry) continue;
      found = true;
      stopped = !visit(*entry);
      if (stopped) return false;
    }
    return true;
  }
};

using Clock = std::chrono::steady_clock;
// Told after each range the calling thread visited: how many names matched
// and were stat'ed, and how long that took.
using AfterRange = std::function<void(std::size_t names, Clock::duration took)>;

void Work(Pieces& pieces, Visitor& visitor, const AfterRange& afterRange = {}) {
  try {
    Range range;
    while ((range = pieces.Next(range))) {
      const Clock::time_point start = afterRange ? Clock::now() : Clock::time_point{};
      const std::size_t matchedBefore = visitor.matched;
      if (!visitor.VisitRange(pieces.Folder(), range, pieces)) pieces.Abandon();
      if (afterRange) afterRange(visitor.matched - matchedBefore, Clock::now() - start);
    }
  } catch (...) {
    visitor.failure = std::current_exception();
    pieces.Abandon();
  }
}

// The calling thread's side: it lists alone while the folder is small and
// fast, and starts the other threads once it proves large or slow.
class Lister {
 public:
  Lister(int folderFd, const FolderReader& read, std::string_view mask,
         const std::function<EntryVisit()>& makeVisit, ListingThreads threads)
      : pieces_(folderFd, read), mask_(mask), makeVisit_(makeVisit), threads_(threads) {
    visitors_.emplace_back(makeVisit(), mask_);
  }
  Lister(const Lister&) = delete;
  Lister& operator=(const Lister&) = delete;

  bool IsEmptyMask() const { return mask_.IsEmpty(); }

  ~Lister() {
    pieces_.Abandon();
    workers_.clear();
  }

  // The outcome once every name was visited or the listing ended; rethrows
  // what a visit threw.
  FolderListing List() {
    AfterRange probe;
    if (threads_.workers > 0 || threads_.slowFolderWorkers > 0) {
      probe = [this](std::size_t visited, Clock::duration took) {
        if (workers_.empty()) MaybeStartWorkers(visited, took);
      };
    } else {
      pieces_.SetSharing(1, SIZE_MAX, 1);
    }
    Work(pieces_, visitors_.front(), probe);
    workers_.clear();
    bool found = false;
    bool stopped = false;
    for (const Visitor& visitor : visitors_) {
      if (visitor.failure) std::rethrow_exception(visitor.failure);
      found |= visitor.found;
      stopped |= visitor.stopped;
    }
    std::optional<std::string> unreadable = pieces_.Unreadable();
    if (stopped) return {FolderSearch::kStopped, {}};
    if (unreadable) return {FolderSearch::kUnreadable, std::move(*unreadable)};
    return {found ? FolderSearch::kFound : FolderSearch::kNothingMatched, {}};
  }

 private:
  void MaybeStartWorkers(std::size_t visited, Clock::duration took) {
    serialNames_ += visited;
    serialTime_ += took;
    // A slow local folder is a cold disk: its stats are the disk's reads,
    // which threads for the cores overlap, so they start now rather than
    // after the serial start's 1,000 reads one at a time.
    const std::size_t probe = threads_.slowFolderWorkers > 0 ? kRemoteProbeNames : kProbeNames;
    const bool slow = threads_.slowStat.count() > 0 && serialNames_ >= probe &&
                      serialTime_ >= serialNames_ * threads_.slowStat;
    if (slow && threads_.slowFolderWorkers > 0) {
      StartWorkers(threads_.slowFolderWorkers, 1);
    } else if (threads_.workers > 0 && (slow || serialNames_ > threads_.serialEntries)) {
      StartWorkers(threads_.workers, kFastRange);
    }
  }

  void StartWorkers(std::size_t count, std::size_t fewestPerRange) {
    pieces_.SetSharing(count + 1, SIZE_MAX, fewestPerRange);
    for (std::size_t i = 0; i < count; ++i) {
      Visitor& visitor = visitors_.emplace_back(makeVisit_(), mask_);
      workers_.emplace_back([this, &visitor] { Work(pieces_, visitor); });
    }
  }

  Pieces pieces_;
  const QuickMask mask_;
  const std::function<EntryVisit()>& makeVisit_;
  ListingThreads threads_;
  std::size_t serialNames_ = 0;
  Clock::duration serialTime_{};
  std::deque<Visitor> visitors_;       // the caller's own first; never moved
  std::vector<std::jthread> workers_;  // last: ended before what they use
};

ssize_t ReadRecords(int folder, char* buffer, std::size_t size) {
  return ::getdents64(folder, buffer, size);
}

// The file systems whose stats may each be a round trip: NFS, SMB (old and
// new), CIFS, FUSE, 9P, Ceph and AFS, by the numbers statfs reports.
bool IsAcrossAWire(int folder) {
  constexpr unsigned long kRemoteKinds[] = {0x6969,     0x517B,     0xFE534D42, 0xFF534D42,
                                            0x65735546, 0x01021997, 0x00C36400, 0x5346414F};
  struct statfs kind;  // filled by the call, read only when it succeeded
  if (::fstatfs(folder, &kind) != 0) return false;
  const auto type = static_cast<unsigned long>(kind.f_type);
  return std::find(std::begin(kRemoteKinds), std::end(kRemoteKinds), type) !=
         std::end(kRemoteKinds);
}

}  // namespace

ListingThreads ListingThreadsHere() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  std::size_t count = 1;
  if (::sched_getaffinity(0, sizeof cores, &cores) == 0) {
    count = static_cast<std::size_t>(CPU_COUNT(&cores));
  }
  // One more thread than cores: measured on 2 cores of this virtual
  // machine at 100k files, 3 threads took 0.60 of the serial floor and 2
  // took 0.72 to 0.84 (a thread that meets the lock sleeps, and its core
  // with it, unless another thread is ready to run there).
  const std::size_t fast = count <= 1 ? 0 : std::min(count, kMostThreads);
  return {fast, kSerialEntries, kSlowFolderThreads - 1, kSlowStat};
}

FolderListing ListFolderReadBy(const std::string& pattern, const FolderReader& read,
                               const std::function<EntryVisit()>& makeVisit, ListingThreads threads,
                               const FolderIsRemote& isRemote) {
  const std::string nativePattern = NativePath(pattern);
  const UniqueFd folder(::open(FolderOf(nativePattern).c_str(), kFolderForListing));
  if (!folder) return {FolderSearch::kUnreadable, std::strerror(errno)};
  if (threads.slowFolderWorkers > 0 && !isRemote(folder.Get())) threads.slowFolderWorkers = 0;
  Lister lister(folder.Get(), read, NamePart(nativePattern), makeVisit, threads);
  if (lister.IsEmptyMask()) return {FolderSearch::kNothingMatched, {}};
  return lister.List();
}

FolderListing ListFolderConcurrently(const std::string& pattern,
                                     const std::function<EntryVisit()>& makeVisit,
                                     ListingThreads threads) {
  return ListFolderReadBy(pattern, ReadRecords, makeVisit, threads, IsAcrossAWire);
}

}  // namespace os
