#include "ui/ListingWorker.h"

#include <utility>

namespace ui {

ListingWorker::ListingWorker(Arrived arrived, Reason unreadableReason)
    : arrived_(std::move(arrived)),
      unreadableReason_(std::move(unreadableReason)),
      thread_([this] { Run(); }) {}

ListingWorker::~ListingWorker() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
    running_.request_stop();
  }
  wake_.notify_one();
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

void ListingWorker::Run() {
  for (;;) {
    std::stop_source listingStop;
    const std::optional<Job> job = NextJob(listingStop);
    if (!job) return;
    // A listing stopped because a newer request came is stale, and dropped.
    Finish(job->generation, List(*job, listingStop.get_token()));
  }
}

// Waits for a request; nothing once the worker ends.
std::optional<ListingWorker::Job> ListingWorker::NextJob(std::stop_source& listingStop) {
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [this] { return ending_ || waiting_.has_value(); });
  if (ending_) return std::nullopt;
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
    if (ending_) return;                // the window may be going: tell it nothing
    if (generation != latest_) return;  // superseded while it ran
    result_ = std::move(listing);
  }
  arrived_();
}

}  // namespace ui
