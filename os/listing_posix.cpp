// The POSIX listing: one thread reads the folder and matches the names, and
// once a folder proves large, workers take the last-write times of the
// matching names against the open folder, each visiting what it took.
#include "os/listing_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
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

// As opendir opens a folder. A folder of a million entries is read in a few
// dozen getdents64 calls with this buffer, against hundreds with readdir's.
constexpr int kFolderForListing = O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC;
constexpr std::size_t kListingBuffer = std::size_t{1} << 20;

// Beyond 8 the one reader of the folder is the limit (measured).
constexpr std::size_t kMostWorkers = 8;
// Below this many matching names a folder is listed before threads would
// have started (measured; see docs/performance.md).
constexpr std::size_t kSerialEntries = 1000;
// Names per hand-over: few enough that the workers start early, many enough
// that the lock is rarely met. Two batches per worker in flight keep each
// one busy while the reader fills the next, and bound the memory.
constexpr std::size_t kBatchNames = 256;
constexpr std::size_t kBatchesPerWorker = 2;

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

// Names handed to a worker in one piece, each ended by a NUL for the system.
class Batch {
 public:
  Batch() {
    bytes_.reserve(kBatchNames * 32);
    starts_.reserve(kBatchNames);
  }

  // `name` ends where its NUL stands, which goes along.
  void Add(std::string_view name) {
    starts_.push_back(static_cast<std::uint32_t>(bytes_.size()));
    bytes_.append(name.data(), name.size() + 1);
  }
  void Clear() {
    bytes_.clear();
    starts_.clear();
  }
  bool IsEmpty() const { return starts_.empty(); }
  bool IsFull() const { return starts_.size() == kBatchNames; }
  std::size_t Size() const { return starts_.size(); }
  const char* NameAt(std::size_t index) const { return bytes_.data() + starts_[index]; }
  std::string_view ViewAt(std::size_t index) const {
    const std::size_t end = index + 1 < starts_.size() ? starts_[index + 1] : bytes_.size();
    return std::string_view(bytes_.data() + starts_[index], end - starts_[index] - 1);
  }

 private:
  std::string bytes_;
  std::vector<std::uint32_t> starts_;
};

// The batches between the reader and the workers: a fixed pool, so that the
// reader waits rather than run ahead of the workers.
class Handoff {
 public:
  explicit Handoff(std::size_t batches) : pool_(batches) {
    for (Batch& batch : pool_) free_.push_back(&batch);
  }

  // An empty batch for the reader to fill; nullptr once abandoned.
  Batch* Empty() {
    std::unique_lock lock(mutex_);
    readerWaits_.wait(lock, [this] { return abandoned_ || !free_.empty(); });
    if (abandoned_) return nullptr;
    Batch* batch = free_.back();
    free_.pop_back();
    return batch;
  }

  void Hand(Batch* batch) {
    {
      const std::lock_guard lock(mutex_);
      full_.push_back(batch);
    }
    workersWait_.notify_one();
  }

  // The next batch for a worker; nullptr once closed and drained, or abandoned.
  Batch* Next() {
    std::unique_lock lock(mutex_);
    workersWait_.wait(lock, [this] { return abandoned_ || closed_ || !full_.empty(); });
    if (abandoned_ || full_.empty()) return nullptr;
    Batch* batch = full_.front();
    full_.pop_front();
    return batch;
  }

  void Return(Batch* batch) {
    batch->Clear();
    {
      const std::lock_guard lock(mutex_);
      free_.push_back(batch);
    }
    readerWaits_.notify_one();
  }

  // No more batches will come.
  void Close() { Set(closed_); }
  // The listing ends now: what was not yet visited stays unvisited.
  void Abandon() { Set(abandoned_); }

 private:
  void Set(bool& flag) {
    {
      const std::lock_guard lock(mutex_);
      flag = true;
    }
    readerWaits_.notify_all();
    workersWait_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable readerWaits_;
  std::condition_variable workersWait_;
  std::deque<Batch> pool_;
  std::vector<Batch*> free_;
  std::deque<Batch*> full_;
  bool closed_ = false;
  bool abandoned_ = false;
};

// One thread's visit and what became of it.
struct Visitor {
  explicit Visitor(EntryVisit made) : visit(std::move(made)) {}

  EntryVisit visit;
  bool found = false;
  bool stopped = false;
  std::exception_ptr failure;

  // False once the listing must end.
  bool Visit(int folderFd, const char* cName, std::string_view name) {
    const std::optional<FolderEntry> entry = StatedEntry(folderFd, cName, name);
    if (!entry) return true;
    found = true;
    stopped = !visit(*entry);
    return !stopped;
  }
};

void Work(Handoff& handoff, int folderFd, Visitor& visitor) {
  try {
    while (Batch* batch = handoff.Next()) {
      bool going = true;
      for (std::size_t i = 0; i < batch->Size() && going; ++i) {
        going = visitor.Visit(folderFd, batch->NameAt(i), batch->ViewAt(i));
      }
      handoff.Return(batch);
      if (!going) handoff.Abandon();
    }
  } catch (...) {
    visitor.failure = std::current_exception();
    handoff.Abandon();
  }
}

// The reader's side: takes each name read, visits it here while the folder
// is small, hands it on once it is not.
class Lister {
 public:
  Lister(int folderFd, std::string_view mask, const std::function<EntryVisit()>& makeVisit,
         ListingThreads threads)
      : folderFd_(folderFd), mask_(mask), makeVisit_(makeVisit), threads_(threads) {
    visitors_.emplace_back(makeVisit());
  }
  Lister(const Lister&) = delete;
  Lister& operator=(const Lister&) = delete;

  ~Lister() {
    if (handoff_) handoff_->Abandon();
    workers_.clear();
  }

  bool IsEmptyMask() const { return mask_.IsEmpty(); }

  // False once the listing must end.
  bool Take(const char* cName) {
    const std::string_view name(cName);
    // The core's paths separate folders with backslashes, so a name holding
    // one would lead elsewhere once joined to its folder ("..\etc\x" into
    // the parent's etc). Windows never lists such a name; neither does this.
    if (name.find('\\') != std::string_view::npos || !mask_.Matches(name)) return true;
    if (!handoff_ && !StartWorkers()) return visitors_.front().Visit(folderFd_, cName, name);
    current_->Add(name);  // a name read from the folder, its NUL after it
    return !current_->IsFull() || HandOn();
  }

  // The outcome once the reading ended, `unreadable` when it failed; rethrows
  // what a visit threw.
  FolderListing Finish(std::optional<std::string> unreadable) {
    if (handoff_) {
      if (current_ && !current_->IsEmpty()) handoff_->Hand(current_);
      handoff_->Close();
      workers_.clear();
    }
    bool found = false;
    bool stopped = false;
    for (const Visitor& visitor : visitors_) {
      if (visitor.failure) std::rethrow_exception(visitor.failure);
      found |= visitor.found;
      stopped |= visitor.stopped;
    }
    if (stopped) return {FolderSearch::kStopped, {}};
    if (unreadable) return {FolderSearch::kUnreadable, std::move(*unreadable)};
    return {found ? FolderSearch::kFound : FolderSearch::kNothingMatched, {}};
  }

 private:
  // True once workers take the names; false while the folder counts as small.
  bool StartWorkers() {
    if (threads_.workers == 0 || ++matched_ <= threads_.serialEntries) return false;
    handoff_ = std::make_unique<Handoff>(threads_.workers * kBatchesPerWorker);
    for (std::size_t i = 0; i < threads_.workers; ++i) {
      Visitor& visitor = visitors_.emplace_back(makeVisit_());
      workers_.emplace_back(Work, std::ref(*handoff_), folderFd_, std::ref(visitor));
    }
    current_ = handoff_->Empty();
    return true;
  }

  bool HandOn() {
    handoff_->Hand(current_);
    current_ = handoff_->Empty();
    return current_ != nullptr;
  }

  int folderFd_;
  QuickMask mask_;
  const std::function<EntryVisit()>& makeVisit_;
  ListingThreads threads_;
  std::size_t matched_ = 0;
  std::deque<Visitor> visitors_;  // the reader's own first; never moved
  std::unique_ptr<Handoff> handoff_;
  Batch* current_ = nullptr;
  std::vector<std::jthread> workers_;  // last: ended before what they use
};

ssize_t ReadRecords(int folder, char* buffer, std::size_t size) {
  return ::getdents64(folder, buffer, size);
}

}  // namespace

ListingThreads ListingThreadsHere() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  std::size_t count = 1;
  if (::sched_getaffinity(0, sizeof cores, &cores) == 0) {
    count = static_cast<std::size_t>(CPU_COUNT(&cores));
  }
  if (count <= 1) return {};
  return {std::min(count, kMostWorkers), kSerialEntries};
}

FolderListing ListFolderReadBy(const std::string& pattern, const FolderReader& read,
                               const std::function<EntryVisit()>& makeVisit,
                               ListingThreads threads) {
  const std::string nativePattern = NativePath(pattern);
  const UniqueFd folder(::open(FolderOf(nativePattern).c_str(), kFolderForListing));
  if (!folder) return {FolderSearch::kUnreadable, std::strerror(errno)};
  Lister lister(folder.Get(), NamePart(nativePattern), makeVisit, threads);
  if (lister.IsEmptyMask()) return {FolderSearch::kNothingMatched, {}};
  const std::unique_ptr<char[]> records = std::make_unique_for_overwrite<char[]>(kListingBuffer);
  for (;;) {
    const ssize_t filled = read(folder.Get(), records.get(), kListingBuffer);
    if (filled < 0) return lister.Finish(std::strerror(errno));
    if (filled == 0) return lister.Finish(std::nullopt);
    for (ssize_t at = 0; at < filled;) {
      const auto* record = reinterpret_cast<const dirent64*>(records.get() + at);
      at += record->d_reclen;
      if (!lister.Take(record->d_name)) return lister.Finish(std::nullopt);
    }
  }
}

FolderListing ListFolderConcurrently(const std::string& pattern,
                                     const std::function<EntryVisit()>& makeVisit,
                                     ListingThreads threads) {
  return ListFolderReadBy(pattern, ReadRecords, makeVisit, threads);
}

}  // namespace os
