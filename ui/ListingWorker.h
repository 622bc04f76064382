// Lists the source folder for the settings dialog on a thread of its own, so
// that a slow or huge folder never holds up the window. A newer request
// supersedes the one before: a listing that runs is stopped, and a result
// that is no longer the latest is never handed out.
//
// The worker never waits for its thread. A listing can be stuck for minutes
// in the system (a share gone offline), and closing the dialog must not wait
// for it: the thread keeps the state it shares with the worker alive by
// itself, runs on detached, and once the worker has gone it calls nothing
// it was given and touches nothing but that state.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "ui/PositionPreview.h"

namespace ui {

// What the dialog lists with: the job's own listing and order, on the
// system's folders.
copyjob::OrderedFiles ListAsTheJobDoes(const std::string& folder, const std::string& mask,
                                       std::size_t leading, std::stop_token stop);

class ListingWorker {
 public:
  // `arrived` is called on the worker's thread, with the worker's lock held,
  // whenever the latest result is ready to be taken: it must only post a
  // note (the dialog posts itself a message) and must not call back.
  // `list` lists, also on that thread, the `leading` oldest files of a
  // request and gives up when `stop` is requested; the dialog lists as the
  // job does.
  using Arrived = std::function<void()>;
  using List =
      std::function<copyjob::OrderedFiles(const std::string& folder, const std::string& mask,
                                          std::size_t leading, std::stop_token stop)>;
  explicit ListingWorker(Arrived arrived, List list = ListAsTheJobDoes);
  // Stops the listing that runs without waiting for it: once this has
  // returned, `arrived` is never called again and `list` is not called anew
  // (a listing already under way ends on the thread, so what it uses must
  // not die with the worker; the dialog gives a plain function).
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

  struct Shared;  // between the worker and its thread

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace ui
