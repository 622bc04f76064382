// Copies staged on several threads and handed back in the order of the
// steps: the order of the renames, each copy flushed before its turn, the
// bounds on copies held, and what a failure in the middle leaves.
#include "copyjob/StagedInOrder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "copyjob/FileSystem.h"
#include "copyjob/RunRecord.h"
#include "framework/Exceptions.h"

namespace {

using copyjob::kStagedAhead;
using copyjob::kStagedAheadBytes;
using copyjob::kStagingThreads;

// Stagings whose outcome the test names by the step's index. The first one
// may be held back until the others of its window are staged, so that
// copies finish out of order and all of a window are held at once.
class ScriptedStaging {
 public:
  ScriptedStaging(std::size_t count, bool concurrently, bool holdFirst = true)
      : concurrently_(concurrently) {
    steps_.resize(count);
    for (std::size_t index = 0; index < count; ++index) {
      steps_[index].source = std::to_string(index);
      steps_[index].target = "/out/" + steps_[index].source;
    }
    othersBeforeFirst_ = concurrently && holdFirst ? std::min(kStagedAhead, count) - 1 : 0;
  }

  std::set<std::size_t> failing;          // fail with the system's text
  std::set<std::size_t> failingFlush;     // written, and then their flush fails
  std::set<std::size_t> failingOnce;      // fail the first time only (room held by others)
  std::optional<std::size_t> unexpected;  // throws what no system says (no memory)
  std::uint64_t bytesEach = 0;

  std::vector<copyjob::PositionStep*> Steps() {
    std::vector<copyjob::PositionStep*> steps;
    for (copyjob::PositionStep& step : steps_) steps.push_back(&step);
    return steps;
  }

  copyjob::FileSystem System() {
    copyjob::FileSystem system;
    system.stagesConcurrently = concurrently_;
    system.stageCopy = [this](const std::string& from, const std::string&) {
      return Stage(std::stoul(from));
    };
    return system;
  }

  std::size_t Held() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return held_;
  }
  std::size_t MostHeld() const { return mostHeld_; }
  bool FirstWaitedInVain() const { return firstWaitedInVain_; }

  class Copy final : public copyjob::StagedCopy {
   public:
    Copy(ScriptedStaging& owner, std::size_t index) : owner_(owner), index_(index) {
      owner_.Count(+1);
    }
    ~Copy() override { owner_.Count(-1); }
    void Flush() override {
      if (owner_.failingFlush.contains(index_)) {
        throw fw::SystemError("not flushed " + std::to_string(index_));
      }
      flushed = true;
    }
    std::uint64_t Bytes() const override { return owner_.bytesEach; }
    copyjob::Placed PutInPlace(copyjob::Placement, os::ReplaceBudget&) override {
      return copyjob::Placed::kPlaced;
    }

    bool flushed = false;

   private:
    ScriptedStaging& owner_;
    std::size_t index_;
  };

 private:
  std::unique_ptr<copyjob::StagedCopy> Stage(std::size_t index) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (index == 0) {
      // Generous: a pool too small to stage a window at once would stop here.
      firstWaitedInVain_ = !othersStaged_.wait_for(lock, std::chrono::seconds(20),
                                                   [&] { return staged_ >= othersBeforeFirst_; });
    }
    ++staged_;
    othersStaged_.notify_all();
    const bool failsNow = failingOnce.erase(index) > 0;
    lock.unlock();
    if (failsNow) throw fw::SystemError("no room for " + std::to_string(index));
    if (unexpected == index) throw std::bad_alloc();
    if (failing.contains(index)) throw fw::SystemError("refused " + std::to_string(index));
    return std::make_unique<Copy>(*this, index);
  }

  void Count(int change) {
    const std::lock_guard<std::mutex> lock(mutex_);
    held_ = static_cast<std::size_t>(static_cast<long>(held_) + change);
    mostHeld_ = std::max(mostHeld_, held_);
  }

  bool concurrently_;
  std::vector<copyjob::PositionStep> steps_;
  mutable std::mutex mutex_;
  std::condition_variable othersStaged_;
  std::size_t othersBeforeFirst_ = 0;
  std::size_t staged_ = 0;
  std::size_t held_ = 0;
  std::size_t mostHeld_ = 0;
  bool firstWaitedInVain_ = false;
};

// What one handed staging was, as the caller saw it.
struct Handed {
  std::size_t index;
  std::optional<std::string> error;
  bool staged;
  bool flushed;
  std::size_t heldThen;
};

void HandAll(ScriptedStaging& script, std::optional<std::size_t> placeThrowsAt,
             std::vector<Handed>& handed, std::size_t threads = kStagingThreads) {
  const copyjob::FileSystem system = script.System();
  copyjob::StageInOrder(
      script.Steps(), system,
      [&](copyjob::Staging& staging) {
        const std::size_t index = std::stoul(staging.step->source);
        if (placeThrowsAt == index) throw std::bad_alloc();
        const auto* copy = dynamic_cast<const ScriptedStaging::Copy*>(staging.staged.get());
        handed.push_back({index, staging.error, staging.staged != nullptr, copy && copy->flushed,
                          script.Held()});
      },
      threads);
}

struct OrderRow {
  const char* name;
  std::size_t count;
  bool concurrently;
  std::set<std::size_t> failing;
  std::set<std::size_t> failingFlush;
  std::uint64_t bytesEach = 0;
  std::size_t threads = kStagingThreads;
};

class StagedInOrderTest : public testing::TestWithParam<OrderRow> {};

TEST_P(StagedInOrderTest, HandsEachCopyOnceInOrderWithinTheBound) {
  const OrderRow& row = GetParam();
  // Copies too large to be held a window at once cannot all be staged
  // before the first is placed.
  ScriptedStaging script(row.count, row.concurrently, row.bytesEach == 0);
  script.failing = row.failing;
  script.failingFlush = row.failingFlush;
  script.bytesEach = row.bytesEach;

  std::vector<Handed> handed;
  HandAll(script, std::nullopt, handed, row.threads);

  ASSERT_EQ(handed.size(), row.count);
  for (std::size_t index = 0; index < row.count; ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(handed[index].index, index);
    if (row.failing.contains(index)) {
      EXPECT_EQ(handed[index].error, "refused " + std::to_string(index));
      EXPECT_FALSE(handed[index].staged);
    } else if (row.failingFlush.contains(index)) {
      EXPECT_EQ(handed[index].error, "not flushed " + std::to_string(index));
    } else {
      EXPECT_EQ(handed[index].error, std::nullopt);
      EXPECT_TRUE(handed[index].staged);
      // Alone, a copy is flushed as it is put in place.
      EXPECT_EQ(handed[index].flushed, row.concurrently && row.count > 1);
    }
    EXPECT_LE(handed[index].heldThen, kStagedAhead);
  }
  EXPECT_LE(script.MostHeld(), row.concurrently ? kStagedAhead : 1);
  if (row.bytesEach != 0) {
    EXPECT_LE(script.MostHeld() * row.bytesEach, kStagedAheadBytes + row.threads * row.bytesEach);
  }
  EXPECT_FALSE(script.FirstWaitedInVain()) << "the copies of a window were not staged at once";
  EXPECT_EQ(script.Held(), 0U) << "a copy handed was kept after its turn";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StagedInOrderTest,
    testing::Values(OrderRow{"OneCopy", 1, true, {}, {}},
                    OrderRow{"OneWindow", kStagedAhead, true, {}, {}},
                    OrderRow{"FirstFailsBeforeASecondWindow", kStagedAhead + 1, true, {0}, {}},
                    OrderRow{"FailuresAmongMany", 45, true, {3, 20, 44}, {}},
                    OrderRow{"FlushesFailingAmongMany", 45, true, {}, {0, 7, 33}},
                    OrderRow{"LargeCopiesHeldFewAtATime", 45, true, {}, {}, kStagedAheadBytes / 4},
                    // From a slow source, with more in flight.
                    OrderRow{"ManyInFlightFailuresAmongMany",
                             45,
                             true,
                             {3, 20, 44},
                             {7},
                             0,
                             copyjob::kSlowSourceStagingThreads},
                    OrderRow{"ManyInFlightLargeCopies",
                             45,
                             true,
                             {},
                             {},
                             kStagedAheadBytes / 4,
                             copyjob::kSlowSourceStagingThreads},
                    OrderRow{"OneAtATimeWhereTheSystemAsks", 20, false, {5}, {}}),
    [](const testing::TestParamInfo<OrderRow>& info) { return std::string(info.param.name); });

// A copy written ahead may fail only because the copies beside it held the
// room it needed; at its turn, with those before it in place, it is written
// once more, and only a failure of its own is told.
TEST(StagedInOrderTest, ACopyFailingWhileWrittenAheadIsWrittenAgainAtItsTurn) {
  ScriptedStaging script(45, true);
  script.failingOnce = {1, 30};
  script.failing = {7};
  std::vector<Handed> handed;
  HandAll(script, std::nullopt, handed);
  ASSERT_EQ(handed.size(), 45U);
  for (const std::size_t index : {1, 30}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(handed[index].error, std::nullopt);
    EXPECT_TRUE(handed[index].staged);
  }
  EXPECT_EQ(handed[7].error, "refused 7");
  EXPECT_EQ(script.Held(), 0U);
}

struct UnexpectedRow {
  const char* name;
  std::optional<std::size_t> stagingThrowsAt;
  std::optional<std::size_t> placeThrowsAt;
  std::size_t handedBefore;
};

class StagedInOrderUnexpectedTest : public testing::TestWithParam<UnexpectedRow> {};

// The run ends; the copies staged ahead go with it, and the targets with
// them stay as they were.
TEST_P(StagedInOrderUnexpectedTest, EndsTheWholeAndDropsEveryCopyNotPlaced) {
  const UnexpectedRow& row = GetParam();
  ScriptedStaging script(45, true);
  script.unexpected = row.stagingThrowsAt;
  std::vector<Handed> handed;

  EXPECT_THROW(HandAll(script, row.placeThrowsAt, handed), std::bad_alloc);

  ASSERT_EQ(handed.size(), row.handedBefore);
  for (std::size_t index = 0; index < handed.size(); ++index) EXPECT_EQ(handed[index].index, index);
  EXPECT_EQ(script.Held(), 0U);
  EXPECT_LE(script.MostHeld(), kStagedAhead);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StagedInOrderUnexpectedTest,
    testing::Values(UnexpectedRow{"StagingTheFirst", 0, std::nullopt, 0},
                    UnexpectedRow{"StagingOneInTheMiddle", 20, std::nullopt, 20},
                    UnexpectedRow{"PlacingOneInTheMiddle", std::nullopt, 20, 20}),
    [](const testing::TestParamInfo<UnexpectedRow>& info) { return std::string(info.param.name); });

}  // namespace
