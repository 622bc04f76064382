#include "ui/ListingWorker.h"

#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>

namespace ui {

struct ListingWorker::Shared {
  struct Job {
    std::uint64_t generation = 0;
    std::string folder;
    std::string mask;
  };

  Shared(Arrived arrived, List list) : arrived(std::move(arrived)), list(std::move(list)) {}

  // Whether a listing of that generation is still wanted; call locked.
  bool Wanted(std::uint64_t generation) const { return !ending && generation == latest; }

  std::mutex mutex;
  std::condition_variable wake;
  // Cleared when the worker goes: the thread then calls neither.
  Arrived arrived;
  List list;
  bool ending = false;
  std::uint64_t latest = 0;              // the generation of the latest request
  std::optional<Job> waiting;            // not yet started
  std::stop_source running;              // stops the listing that runs
  std::optional<PreviewListing> result;  // of generation latest
};

namespace {

using Shared = ListingWorker::Shared;

// A request to run, with what to list it with.
struct Started {
  Shared::Job job;
  ListingWorker::List list;  // a copy: the worker may go while it lists
};

// Waits for a request; nothing once the worker has gone.
std::optional<Started> NextJob(Shared& shared, std::stop_source& listingStop) {
  std::unique_lock lock(shared.mutex);
  shared.wake.wait(lock, [&] { return shared.ending || shared.waiting.has_value(); });
  if (shared.ending) return std::nullopt;
  shared.running = listingStop;
  return Started{*std::exchange(shared.waiting, std::nullopt), shared.list};
}

// Hands out the listing unless it is no longer wanted (a newer request came,
// or the worker went while it listed).
void Finish(Shared& shared, std::uint64_t generation, const copyjob::OrderedFiles& ordered) {
  PreviewListing listing = Summarize(ordered);
  std::lock_guard lock(shared.mutex);
  if (!shared.Wanted(generation)) return;  // superseded, or the window may be gone
  shared.result = std::move(listing);
  shared.arrived();
}

void Run(const std::shared_ptr<Shared>& shared) {
  for (;;) {
    std::stop_source listingStop;
    std::optional<Started> started = NextJob(*shared, listingStop);
    if (!started) return;
    const Shared::Job& job = started->job;
    const copyjob::OrderedFiles ordered =
        started->list(job.folder, job.mask, kPreviewedPositions, listingStop.get_token());
    started->list = nullptr;  // what it holds goes as soon as the listing has
    Finish(*shared, job.generation, ordered);
  }
}

}  // namespace

copyjob::OrderedFiles ListAsTheJobDoes(const std::string& folder, const std::string& mask,
                                       std::size_t leading, std::stop_token stop) {
  return copyjob::FilesInOrder(copyjob::SystemLister(), folder, mask, leading, std::move(stop));
}

ListingWorker::ListingWorker(Arrived arrived, List list)
    : shared_(std::make_shared<Shared>(std::move(arrived), std::move(list))) {
  std::thread([shared = shared_] { Run(shared); }).detach();
}

ListingWorker::~ListingWorker() {
  Arrived arrived;
  List list;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->ending = true;
    shared_->running.request_stop();
    // Taken out under the lock, dropped outside it: what they hold goes now,
    // with the worker, not whenever the thread ends.
    arrived = std::exchange(shared_->arrived, nullptr);
    list = std::exchange(shared_->list, nullptr);
  }
  shared_->wake.notify_one();
}

void ListingWorker::Request(std::string folder, std::string mask) {
  std::lock_guard lock(shared_->mutex);
  shared_->running.request_stop();
  shared_->result.reset();
  shared_->waiting = Shared::Job{++shared_->latest, std::move(folder), std::move(mask)};
  shared_->wake.notify_one();
}

void ListingWorker::Supersede() {
  std::lock_guard lock(shared_->mutex);
  shared_->running.request_stop();
  shared_->result.reset();
  shared_->waiting.reset();
  ++shared_->latest;
}

std::optional<PreviewListing> ListingWorker::Take() {
  std::lock_guard lock(shared_->mutex);
  return std::exchange(shared_->result, std::nullopt);
}

}  // namespace ui
