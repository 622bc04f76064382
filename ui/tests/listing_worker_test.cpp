// The listing thread of the settings dialog: only the latest request's result
// is ever handed out, and a worker that goes while it lists says nothing more.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "os/tests/TempFolder.h"
#include "ui/ListingWorker.h"

namespace {

using namespace std::chrono_literals;
using ui::PreviewListing;

// What a test's own listing gives: a folder that could not be read, with the
// folder as the error, so that the error shows which listing came out.
copyjob::OrderedFiles UnreadableNamed(const std::string& folder) {
  copyjob::OrderedFiles ordered;
  ordered.folder = folder;
  ordered.search = os::FolderSearch::kUnreadable;
  ordered.error = folder;
  return ordered;
}

// Waits for the latest result as the dialog does, on each arrival.
std::optional<PreviewListing> WaitForResult(ui::ListingWorker& worker,
                                            const std::atomic<int>& arrivals) {
  for (int tries = 0; tries < 1000; ++tries) {
    if (arrivals > 0) {
      if (std::optional<PreviewListing> listing = worker.Take()) return listing;
    }
    std::this_thread::sleep_for(5ms);
  }
  return std::nullopt;
}

class ListingWorkerTest : public testing::Test {
 protected:
  ListingWorkerTest() {
    testing_fs::WriteFile(folder_ / "a.txt", "a");
    testing_fs::WriteFile(folder_ / "b.txt", "b");
  }

  testing_fs::TempFolder folder_;
  std::atomic<int> arrivals_ = 0;
};

TEST_F(ListingWorkerTest, HandsOutTheListingOnce) {
  ui::ListingWorker worker([this] { ++arrivals_; });
  worker.Request(folder_.Path(), "*.txt");
  const std::optional<PreviewListing> listing = WaitForResult(worker, arrivals_);
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->state, PreviewListing::State::kListed);
  EXPECT_EQ(listing->matching, 2u);
  EXPECT_FALSE(worker.Take());
}

// Both listings are held inside the listing: the first until the second
// request has been made, so that it finishes as a stale listing; the second
// until the test has looked for what the first left behind, which must be
// nothing.
TEST_F(ListingWorkerTest, ANewerRequestSupersedesAListingThatRuns) {
  std::promise<void> firstEntered;
  std::promise<void> secondRequested;
  std::promise<void> secondEntered;
  std::promise<void> looked;
  std::shared_future<void> releaseFirst = secondRequested.get_future().share();
  std::shared_future<void> releaseSecond = looked.get_future().share();
  std::atomic<bool> firstStopped = false;
  ui::ListingWorker worker(
      [this] { ++arrivals_; },
      [&](const std::string& folder, auto&, std::size_t, std::stop_token stop) {
        const bool first = folder == folder_ / "first";
        (first ? firstEntered : secondEntered).set_value();
        (first ? releaseFirst : releaseSecond).wait();
        if (first) firstStopped = stop.stop_requested();
        return UnreadableNamed(folder);
      });
  worker.Request(folder_ / "first", "*.txt");
  firstEntered.get_future().wait();
  worker.Request(folder_ / "second", "*.txt");
  secondRequested.set_value();
  secondEntered.get_future().wait();
  EXPECT_TRUE(firstStopped) << "the superseded listing was not asked to stop";
  EXPECT_FALSE(worker.Take()) << "the stale listing came out";
  looked.set_value();

  const std::optional<PreviewListing> listing = WaitForResult(worker, arrivals_);
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->state, PreviewListing::State::kUnreadable);
  EXPECT_EQ(listing->reason, folder_ / "second");
}

// The superseded listing is held until a newer request has been made; the
// newer one's result, which the single thread can only reach after the older
// listing has finished, is then the one and only arrival.
TEST_F(ListingWorkerTest, ASupersededRequestGivesNothing) {
  std::promise<void> entered;
  std::promise<void> superseded;
  std::shared_future<void> released = superseded.get_future().share();
  ui::ListingWorker worker([this] { ++arrivals_; },
                           [&](const std::string& folder, auto&, std::size_t, std::stop_token) {
                             if (folder == folder_ / "missing") {
                               entered.set_value();
                               released.wait();
                             }
                             return UnreadableNamed(folder);
                           });
  worker.Request(folder_ / "missing", "*.txt");
  entered.get_future().wait();
  worker.Supersede();
  superseded.set_value();
  worker.Request(folder_ / "newer", "*.txt");
  const std::optional<PreviewListing> listing = WaitForResult(worker, arrivals_);
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->reason, folder_ / "newer");
  EXPECT_EQ(arrivals_, 1) << "the superseded listing arrived too";
  EXPECT_FALSE(worker.Take());
}

// Closing the dialog while a listing is stuck: the worker goes at once,
// without waiting for the listing, and nothing arrives from it afterwards.
// What the thread was given lives on with it (held by shared_ptr here, as
// the test's locals may go first) and goes when the thread has ended.
TEST_F(ListingWorkerTest, GoingWhileAListingIsStuckWaitsForNothing) {
  struct Held {
    std::promise<void> entered;
    std::promise<void> release;
    std::promise<void> threadDone;  // set when what the thread holds goes
    ~Held() { threadDone.set_value(); }
  };
  auto held = std::make_shared<Held>();
  std::future<void> entered = held->entered.get_future();
  std::shared_future<void> release = held->release.get_future().share();
  std::future<void> threadDone = held->threadDone.get_future();
  auto arrivals = std::make_shared<std::atomic<int>>(0);
  auto stopped = std::make_shared<std::atomic<bool>>(false);
  {
    std::shared_ptr<Held> heldByCall = held;
    auto worker = std::make_unique<ui::ListingWorker>(
        [arrivals] { ++*arrivals; },
        [heldByCall, release, stopped](const std::string& folder, auto&, std::size_t,
                                       std::stop_token stop) {
          heldByCall->entered.set_value();
          release.wait();
          *stopped = stop.stop_requested();
          return UnreadableNamed(folder);
        });
    worker->Request(folder_ / "missing", "*.txt");
    entered.wait();
    // Ended on another thread, so that a wait for the listing shows as a
    // timeout here instead of a hang.
    auto ended = std::async(std::launch::async, [&worker] { worker.reset(); });
    EXPECT_EQ(ended.wait_for(10s), std::future_status::ready) << "the end waited for the listing";
    held->release.set_value();
    ended.wait();
  }
  held.reset();
  EXPECT_EQ(threadDone.wait_for(10s), std::future_status::ready) << "the thread never ended";
  EXPECT_EQ(*arrivals, 0);
  EXPECT_TRUE(*stopped) << "the stuck listing was not asked to stop";
}

}  // namespace
