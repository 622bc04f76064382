// Whether the looks at a folder's files are round trips (a folder across a
// network, a user-space file system), by the listing's rule for a slow
// folder, so that the job keeps many of them in flight only there.
#pragma once

#include <chrono>
#include <cstddef>

#include "os/listing.h"

namespace copyjob {

// Times looks one after the other: they prove slow once two in a row took
// as long as a slow folder's stat. Two, because on a loaded machine one
// quick look may lose its core for longer.
class SlowLooks {
 public:
  explicit SlowLooks(const os::ListingThreads& threads)
      : slowStat_(threads.slowStat),
        judged_(threads.slowStat.count() > 0 && threads.slowFolderWorkers > 0) {}

  // Makes `look`, timed; true once the looks proved slow. Never true where
  // the threads judge no folder slow.
  template <typename Look>
  bool ProveSlow(Look look) {
    const auto start = std::chrono::steady_clock::now();
    look();
    const bool slow = judged_ && std::chrono::steady_clock::now() - start >= slowStat_;
    slowInARow_ = slow ? slowInARow_ + 1 : 0;
    return slowInARow_ >= kInARow;
  }

  // The last look was quick.
  bool Quick() const { return slowInARow_ == 0; }

 private:
  static constexpr std::size_t kInARow = 2;

  std::chrono::nanoseconds slowStat_;
  bool judged_;
  std::size_t slowInARow_ = 0;
};

}  // namespace copyjob
