#include "copyjob/StagedInOrder.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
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

// One staging and whether a thread has finished it.
struct Slot {
  Staging staging;
  bool ready = false;
  std::exception_ptr unexpected;
};

// A fixed pool, started once per run: a thread for each copy would cost
// its creation and its own heap for a few system calls' work.
class Pipeline {
 public:
  Pipeline(const std::vector<PositionStep*>& steps, const FileSystem& system) : system_(system) {
    slots_.reserve(steps.size());
    for (PositionStep* step : steps) slots_.push_back({{step, nullptr, std::nullopt}, false, {}});
  }
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  // Threads still staging finish their copy first: a system call under way
  // cannot be called back.
  ~Pipeline() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    roomMade_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  void Start() {
    const std::size_t count = std::min(kStagedAhead, slots_.size());
    for (std::size_t started = 0; started < count; ++started) {
      workers_.emplace_back([this] { Work(); });
    }
  }

  void HandInOrder(const std::function<void(Staging&)>& place) {
    for (std::size_t index = 0; index < slots_.size(); ++index) {
      Slot& slot = WaitFor(index);
      if (slot.unexpected) std::rethrow_exception(slot.unexpected);
      place(slot.staging);
      slot.staging.staged.reset();
      MakeRoom(index + 1);
    }
  }

 private:
  void Work() {
    for (;;) {
      std::unique_lock<std::mutex> lock(mutex_);
      roomMade_.wait(lock, [&] { return stopping_ || !MayStageNext() || HasRoom(); });
      if (stopping_ || !MayStageNext()) return;
      Slot& slot = slots_[nextToStage_++];
      lock.unlock();
      try {
        Stage(slot.staging, system_);
      } catch (...) {
        slot.unexpected = std::current_exception();
      }
      lock.lock();
      slot.ready = true;
      staged_.notify_all();
    }
  }

  bool MayStageNext() const { return nextToStage_ < slots_.size(); }
  bool HasRoom() const { return nextToStage_ < placed_ + kStagedAhead; }

  Slot& WaitFor(std::size_t index) {
    std::unique_lock<std::mutex> lock(mutex_);
    staged_.wait(lock, [&] { return slots_[index].ready; });
    return slots_[index];
  }

  void MakeRoom(std::size_t placed) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      placed_ = placed;
    }
    roomMade_.notify_all();
  }

  const FileSystem& system_;
  std::vector<Slot> slots_;
  std::mutex mutex_;
  std::condition_variable staged_;    // a slot became ready
  std::condition_variable roomMade_;  // a copy was put in place, or the pipeline stops
  std::size_t nextToStage_ = 0;
  std::size_t placed_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace

void StageInOrder(const std::vector<PositionStep*>& steps, const FileSystem& system,
                  const std::function<void(Staging&)>& place) {
  if (!system.stagesConcurrently || steps.size() == 1) {
    for (PositionStep* step : steps) {
      Staging staging{step, nullptr, std::nullopt};
      Stage(staging, system);
      place(staging);
    }
    return;
  }
  Pipeline pipeline(steps, system);
  pipeline.Start();
  pipeline.HandInOrder(place);
}

}  // namespace copyjob
