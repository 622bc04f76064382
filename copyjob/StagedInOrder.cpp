#include "copyjob/StagedInOrder.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "copyjob/Failure.h"

namespace copyjob {
namespace {

void Stage(Staging& staging, const FileSystem& system) {
  staging.error = FailureOf(
      [&] { staging.staged = system.stageCopy(staging.step->source, staging.step->target); });
}

// Where one staging stands.
enum class Progress {
  kWaiting,
  kWriting,
  kWritten,      // not flushed yet
  kFlushWanted,  // by the next free thread
  kFlushing,
  kReady,  // flushed, or failed: its turn may come
};

struct Slot {
  Staging staging;
  Progress progress = Progress::kWaiting;
  std::uint64_t bytes = 0;
  std::exception_ptr unexpected;
};

// A fixed pool, started once per run: a thread for each copy would cost
// its creation and its own heap for a few system calls' work.
class Pipeline {
 public:
  Pipeline(const std::vector<PositionStep*>& steps, const FileSystem& system) : system_(system) {
    slots_.reserve(steps.size());
    for (PositionStep* step : steps) {
      slots_.push_back({{step, nullptr, std::nullopt}, Progress::kWaiting, 0, nullptr});
    }
  }
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  // Threads still at work finish their copy first: a system call under way
  // cannot be called back.
  ~Pipeline() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    work_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  void Start(std::size_t threads) {
    const std::size_t count = std::min(threads, slots_.size());
    for (std::size_t started = 0; started < count; ++started) {
      workers_.emplace_back([this] { Work(); });
    }
  }

  void HandInOrder(const std::function<void(Staging&)>& place) {
    for (std::size_t index = 0; index < slots_.size(); ++index) {
      Slot& slot = WaitUntilReady(index);
      if (slot.unexpected) std::rethrow_exception(slot.unexpected);
      // Written ahead, a copy may have failed only for want of the room the
      // copies beside it held (a disk nearly full): written once more at its
      // turn, after those before it are in place and their temporary files
      // gone, it fails only where it would have failed on its own.
      if (slot.staging.error && !slot.staging.staged) Stage(slot.staging, system_);
      place(slot.staging);
      slot.staging.staged.reset();
      MakeRoom(index);
    }
  }

 private:
  void Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      Slot* flush = nullptr;
      work_.wait(lock, [&] {
        return stopping_ || (flush = WantedFlush()) || MayWrite() || NothingLeft();
      });
      if (stopping_ || (!flush && !MayWrite())) return;
      if (flush) {
        FlushOne(*flush, lock);
      } else {
        WriteOne(slots_[nextToWrite_++], lock);
      }
      ready_.notify_all();
    }
  }

  void FlushOne(Slot& slot, std::unique_lock<std::mutex>& lock) {
    slot.progress = Progress::kFlushing;
    --unflushed_;
    if (NothingLeft()) work_.notify_all();
    lock.unlock();
    Run(slot, [&] { slot.staging.staged->Flush(); });
    lock.lock();
    slot.progress = Progress::kReady;
  }

  void WriteOne(Slot& slot, std::unique_lock<std::mutex>& lock) {
    slot.progress = Progress::kWriting;
    ++writing_;
    lock.unlock();
    Run(slot, [&] {
      Stage(slot.staging, system_);
      if (slot.staging.staged) slot.bytes = slot.staging.staged->Bytes();
    });
    lock.lock();
    --writing_;
    bytesHeld_ += slot.bytes;
    const bool failed = slot.staging.error || slot.unexpected;
    slot.progress = failed ? Progress::kReady : Progress::kWritten;
    if (!failed) ++unflushed_;
    // The last copies need not wait for their turn to be flushed: they are
    // flushed together while the ones before them are put in place.
    if (nextToWrite_ == slots_.size() && writing_ == 0) WantFlushFrom(placed_);
  }

  // A failure ends the slot's part: its turn comes with the failure.
  template <typename Step>
  static void Run(Slot& slot, Step step) {
    try {
      if (std::optional<std::string> error = FailureOf(step)) slot.staging.error = std::move(error);
    } catch (...) {
      slot.unexpected = std::current_exception();
    }
  }

  Slot* WantedFlush() {
    for (std::size_t index = placed_; index < nextToWrite_; ++index) {
      if (slots_[index].progress == Progress::kFlushWanted) return &slots_[index];
    }
    return nullptr;
  }

  bool MayWrite() const {
    return nextToWrite_ < slots_.size() && nextToWrite_ < placed_ + kStagedAhead &&
           bytesHeld_ < kStagedAheadBytes;
  }

  // Every copy written and its flush taken: a thread ends now rather than
  // at the end of the run, so that its end overlaps the placing.
  bool NothingLeft() const {
    return nextToWrite_ == slots_.size() && writing_ == 0 && unflushed_ == 0;
  }

  // A flush takes in every copy written by then: it waits for the copies
  // under way, and for more while the bounds leave room.
  bool Settled() const { return writing_ == 0 && !MayWrite(); }

  Slot& WaitUntilReady(std::size_t index) {
    Slot& slot = slots_[index];
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [&] {
      return slot.progress == Progress::kReady ||
             (slot.progress == Progress::kWritten && Settled());
    });
    if (slot.progress == Progress::kWritten) {
      WantFlushFrom(index);
      ready_.wait(lock, [&] { return slot.progress == Progress::kReady; });
    }
    return slot;
  }

  // Every copy written from `index` on, flushed by the threads at once.
  void WantFlushFrom(std::size_t index) {
    for (std::size_t later = index; later < nextToWrite_; ++later) {
      if (slots_[later].progress == Progress::kWritten) {
        slots_[later].progress = Progress::kFlushWanted;
      }
    }
    work_.notify_all();
  }

  // Only this thread waits for a slot to be ready; the threads are woken
  // only for room to write, not for every placing: woken for nothing, they
  // would meet this thread at the lock.
  void MakeRoom(std::size_t index) {
    bool roomToWrite = false;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      roomToWrite = !MayWrite();
      placed_ = index + 1;
      bytesHeld_ -= slots_[index].bytes;
      roomToWrite = roomToWrite && MayWrite();
    }
    if (roomToWrite) work_.notify_all();
  }

  const FileSystem& system_;
  std::vector<Slot> slots_;
  std::mutex mutex_;
  std::condition_variable work_;   // a flush wanted, or room to write, or stopping
  std::condition_variable ready_;  // a slot ready, or the writing settled
  std::size_t nextToWrite_ = 0;
  std::size_t writing_ = 0;
  std::size_t placed_ = 0;
  std::size_t unflushed_ = 0;    // copies written whose flush no thread took yet
  std::uint64_t bytesHeld_ = 0;  // by copies written and not yet in place
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace

void StageInOrder(const std::vector<PositionStep*>& steps, const FileSystem& system,
                  const std::function<void(Staging&)>& place, std::size_t threads) {
  if (!system.stagesConcurrently || steps.size() == 1) {
    for (PositionStep* step : steps) {
      Staging staging{step, nullptr, std::nullopt};
      Stage(staging, system);
      place(staging);
    }
    return;
  }
  Pipeline pipeline(steps, system);
  pipeline.Start(threads);
  pipeline.HandInOrder(place);
}

}  // namespace copyjob
