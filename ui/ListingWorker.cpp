#include "ui/ListingWorker.h"

#include <utility>

namespace ui {

ListingWorker::ListingWorker(Arrived arrived, Reason unreadableReason)
    : arrived_(std::move(arrived)),
      unreadableReason_(std::move(unreadableReason)),
      thread_([this](std::stop_token ending) { Run(ending); }) {}

// The thread is told to end first: a request it takes up from then on is
// dropped, and one it took up before is stopped here.
ListingWorker::~ListingWorker() {
  thread_.request_stop();
  {
    std::lock_guard lock(mutex_);
    running_.request_stop();
  }
  thread_.join();
}

void ListingWorker::Request(std::string folder, std::string mask) {
  std::lock_guard lock(mutex_);
  running_.request_stop();
  result_.reset();
  waiting_ = Job{++latest_, std::move(folder), std::move(mask)};
  wake_.notify_one();
}

void ListingWorker::Supersede() {
  std::lock_guard lock(mutex_);
  running_.request_stop();
  result_.reset();
  waiting_.reset();
  ++latest_;
}

std::optional<PreviewListing> ListingWorker::Take() {
  std::lock_guard lock(mutex_);
  return std::exchange(result_, std::nullopt);
}

void ListingWorker::Run(std::stop_token ending) {
  for (;;) {
    std::stop_source listingStop;
    const std::optional<Job> job = NextJob(ending, listingStop);
    if (!job) return;
    PreviewListing listing = List(*job, listingStop.get_token());
    if (ending.stop_requested()) return;  // the window may be going: tell it nothing
    // A listing stopped because a newer request came is stale, and dropped.
    Finish(job->generation, std::move(listing));
  }
}

// Waits for a request; nothing once the worker ends.
std::optional<ListingWorker::Job> ListingWorker::NextJob(std::stop_token ending,
                                                         std::stop_source& listingStop) {
  std::unique_lock lock(mutex_);
  wake_.wait(lock, ending, [this] { return waiting_.has_value(); });
  if (ending.stop_requested()) return std::nullopt;
  running_ = listingStop;
  return std::exchange(waiting_, std::nullopt);
}

PreviewListing ListingWorker::List(const Job& job, std::stop_token stop) const {
  const copyjob::OrderedFiles ordered =
      copyjob::FilesInOrder(job.folder, job.mask, kPreviewedPositions, stop);
  return Summarize(ordered, [&] { return unreadableReason_(job.folder, job.mask); });
}

void ListingWorker::Finish(std::uint64_t generation, PreviewListing listing) {
  {
    std::lock_guard lock(mutex_);
    if (generation != latest_) return;  // superseded while it ran
    result_ = std::move(listing);
  }
  arrived_();
}

}  // namespace ui
