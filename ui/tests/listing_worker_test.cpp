// The listing thread of the settings dialog: only the latest request's result
// is ever handed out, and a worker that goes while it lists says nothing more.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "os/tests/TempFolder.h"
#include "ui/ListingWorker.h"

namespace {

using namespace std::chrono_literals;
using ui::PreviewListing;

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
  ui::ListingWorker worker([this] { ++arrivals_; }, [](auto&, auto&) { return "?"; });
  worker.Request(folder_.Path(), "*.txt");
  const std::optional<PreviewListing> listing = WaitForResult(worker, arrivals_);
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->state, PreviewListing::State::kListed);
  EXPECT_EQ(listing->matching, 2u);
  EXPECT_FALSE(worker.Take());
}

// Both listings are held inside their last step (asking why their folder
// cannot be read): the first until the second request has been made, so that
// it finishes as a stale listing; the second until the test has looked for
// what the first left behind, which must be nothing.
TEST_F(ListingWorkerTest, ANewerRequestSupersedesAListingThatRuns) {
  std::promise<void> firstEntered;
  std::promise<void> secondRequested;
  std::promise<void> secondEntered;
  std::promise<void> looked;
  std::shared_future<void> releaseFirst = secondRequested.get_future().share();
  std::shared_future<void> releaseSecond = looked.get_future().share();
  ui::ListingWorker worker([this] { ++arrivals_; },
                           [&](const std::string& folder, auto&) {
                             const bool first = folder == folder_ / "first";
                             (first ? firstEntered : secondEntered).set_value();
                             (first ? releaseFirst : releaseSecond).wait();
                             return folder;
                           });
  worker.Request(folder_ / "first", "*.txt");
  firstEntered.get_future().wait();
  worker.Request(folder_ / "second", "*.txt");
  secondRequested.set_value();
  secondEntered.get_future().wait();
  EXPECT_FALSE(worker.Take()) << "the stale listing came out";
  looked.set_value();

  const std::optional<PreviewListing> listing = WaitForResult(worker, arrivals_);
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->reason, folder_ / "second");
}

TEST_F(ListingWorkerTest, ASupersededRequestGivesNothing) {
  std::promise<void> entered;
  std::promise<void> superseded;
  std::shared_future<void> released = superseded.get_future().share();
  ui::ListingWorker worker([this] { ++arrivals_; },
                           [&](auto&, auto&) {
                             entered.set_value();
                             released.wait();
                             return std::string("missing");
                           });
  worker.Request(folder_ / "missing", "*.txt");
  entered.get_future().wait();
  worker.Supersede();
  superseded.set_value();
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(arrivals_, 0);
  EXPECT_FALSE(worker.Take());
}

// Closing the dialog while it lists: the worker's end waits for the listing
// to stop, and nothing arrives from it afterwards.
TEST_F(ListingWorkerTest, EndingWhileAListingRunsDeliversNothing) {
  std::promise<void> entered;
  {
    ui::ListingWorker worker([this] { ++arrivals_; },
                             [&](auto&, auto&) {
                               entered.set_value();
                               std::this_thread::sleep_for(50ms);
                               return std::string("missing");
                             });
    worker.Request(folder_ / "missing", "*.txt");
    entered.get_future().wait();
  }
  EXPECT_EQ(arrivals_, 0);
}

}  // namespace
