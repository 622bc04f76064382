// Copies staged on a few threads ahead of the one being put in place: their
// data is written first and flushed together, in one commit of the file
// system's journal where it can, while the copies still take their names
// one at a time, in the order of the positions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "copyjob/FileSystem.h"
#include "copyjob/RunRecord.h"

namespace copyjob {

// A copy staged for a step, or why it could not be.
struct Staging {
  PositionStep* step = nullptr;
  std::unique_ptr<StagedCopy> staged;
  std::optional<std::string> error;
};

// At most this many copies are staged and not yet in place at any moment,
// the one being put in place included: the run holds that many temporary
// files open at most, besides the sources being read. 64 rather than 32, so
// that 45 copies are all written and flushed as one batch: "allways" over
// "no" with 45 targets on ext4, 8 cores, took 1.88x rather than 2.01x.
constexpr std::size_t kStagedAhead = 64;
// A copy is begun only while those staged and not yet in place hold less
// than this: the room they take in the target folder, beside the targets,
// stays below it and the copies under way, whatever the files' sizes.
constexpr std::uint64_t kStagedAheadBytes = std::uint64_t{64} << 20;
// Copies written and flushed at once, each on a thread of its own, the
// sources they read open meanwhile.
constexpr std::size_t kStagingThreads = 8;
// From a source across a network, where opening and reading each copy's
// source are round trips that wait rather than work. Measured on a folder
// whose every request waits 200 us or 1 ms, 45 copies: 16 threads beat 8
// and 32. The run then holds at most 64 temporary files and 16 sources
// open, and its temporary files take less than 64 MiB besides the 16 copies
// under way.
constexpr std::size_t kSlowSourceStagingThreads = 16;

// Stages a copy for each of `steps` on at most `threads` threads and hands
// each staging to `place` on this thread, in the order of `steps`, flushed; a copy `place` leaves
// staged is dropped when it returns. Where the system may not stage
// concurrently, or there is one step, each copy is staged here just before
// its turn, and flushed as it is put in place. An exception other than the
// system's (no memory, no thread) ends the whole: the threads stop, every
// copy staged and not handed is dropped, and it comes to this thread.
void StageInOrder(const std::vector<PositionStep*>& steps, const FileSystem& system,
                  const std::function<void(Staging&)>& place,
                  std::size_t threads = kStagingThreads);

}  // namespace copyjob
