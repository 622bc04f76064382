// Lists the source folder for the settings dialog on a thread of its own, so
// that a slow or huge folder never holds up the window. A newer request
// supersedes the one before: a listing that runs is stopped, and a result
// that is no longer the latest is never handed out.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "ui/PositionPreview.h"

namespace ui {

class ListingWorker {
 public:
  // `arrived` is called on the worker's thread whenever the latest result is
  // ready to be taken (the dialog posts itself a message there).
  // `unreadableReason(folder, mask)` says, also on that thread, why a folder
  // could not be read.
  using Arrived = std::function<void()>;
  using Reason = std::function<std::string(const std::string& folder, const std::string& mask)>;
  ListingWorker(Arrived arrived, Reason unreadableReason);
  // Stops the listing that runs and waits for the thread: once it has
  // returned, `arrived` is never called again.
  ~ListingWorker();
  ListingWorker(const ListingWorker&) = delete;
  ListingWorker& operator=(const ListingWorker&) = delete;

  // Lists `mask` in `folder`, superseding every earlier request.
  void Request(std::string folder, std::string mask);
  // Supersedes every earlier request without making a new one.
  void Supersede();
  // The result of the latest request, once; nothing while it runs, after it
  // was taken, or when it was superseded.
  std::optional<PreviewListing> Take();

 private:
  struct Job {
    std::uint64_t generation = 0;
    std::string folder;
    std::string mask;
  };

  void Run();
  std::optional<Job> NextJob(std::stop_source& listingStop);
  PreviewListing List(const Job& job, std::stop_token stop) const;
  void Finish(std::uint64_t generation, PreviewListing listing);

  Arrived arrived_;
  Reason unreadableReason_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool ending_ = false;
  std::uint64_t latest_ = 0;              // the generation of the latest request
  std::optional<Job> waiting_;            // not yet started
  std::stop_source running_;              // stops the listing that runs
  std::optional<PreviewListing> result_;  // of generation latest_
  // Last, so that the thread ends before what it uses goes.
  std::thread thread_;
};

}  // namespace ui
