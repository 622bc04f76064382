// Copies staged on a few threads ahead of the one being put in place: their
// data reaches the disk together, in one commit of the file system's
// journal where it can, while the copies still take their names one at a
// time, in the order of the positions.
#pragma once

#include <cstddef>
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
// files open at most (and that many sources while they are read), and
// needs room for that many copies in the target folder beside the targets.
constexpr std::size_t kStagedAhead = 8;

// Stages a copy for each of `steps` and hands each staging to `place` on
// this thread, in the order of `steps`; a copy `place` leaves staged is
// dropped when it returns. Where the system may not stage concurrently, or
// there is one step, each copy is staged here just before its turn. An
// exception other than the system's (no memory, no thread) ends the whole:
// the threads stop, every copy staged and not handed is dropped, and it
// comes to this thread.
void StageInOrder(const std::vector<PositionStep*>& steps, const FileSystem& system,
                  const std::function<void(Staging&)>& place);

}  // namespace copyjob
