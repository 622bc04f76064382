// Carrying out a plan: the only part of the job that changes files.
#include "copyjob/CopyJob.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "copyjob/Failure.h"
#include "copyjob/FileSystem.h"
#include "os/os.h"
#include "os/path.h"

namespace copyjob {
namespace {

// What one run may spend, in all, waiting for other programs to let go of
// the targets it replaces: 45 targets held for good cost two seconds, not 45
// times that.
constexpr std::uint32_t kRunReplaceWaitMilliseconds = 2000;

// Runs killed half-way leave their temporary files behind; without this they
// would stay for good and, where the target folder is also the source,
// take room on the disk for ever.
void RemoveLeftovers(const std::string& targetFolder, const FileSystem& system) {
  std::vector<std::string> names;
  const auto keepName = [&](const os::FolderEntry& entry) {
    if (!entry.isDirectory && os::IsTemporaryName(entry.name)) names.emplace_back(entry.name);
    return true;
  };
  // One visit, on this thread: the names are gathered into one vector.
  system.listFolder(os::JoinPath(targetFolder, os::TemporaryNameMask()),
                    [&]() -> os::EntryVisit { return keepName; });
  for (const std::string& name : names) {
    system.removeAbandonedTemporary(os::JoinPath(targetFolder, name));
  }
}

// Where the rule keeps an existing target, the name must still be free when
// the copy takes it: another program may have put a file there since the
// plan, and only the target folder knows how it compares names.
Placement PlacementFor(Decision decision) {
  return decision == Decision::kCopyNoTarget ? Placement::kKeepExisting : Placement::kReplace;
}

// The copy lands in a temporary file beside the target and replaces it in
// one step, so that a copy failing half-way leaves the old target as it was.
void Copy(PositionStep& step, const FileSystem& system, os::ReplaceBudget& budget) {
  Placed placed = Placed::kPlaced;
  if (std::optional<std::string> error = FailureOf([&] {
        placed = system.stageCopy(step.source, step.target)
                     ->PutInPlace(PlacementFor(step.decision), budget);
      })) {
    step.result = Result::kFailed;
    step.error = std::move(*error);
  } else if (placed == Placed::kNameTaken) {
    step.decision = Decision::kKeepTargetAppeared;
  } else {
    step.result = Result::kMade;
  }
}

}  // namespace

void CarryOut(RunRecord& record, const FileSystem& system) {
  RemoveLeftovers(record.targetFolder, system);
  os::ReplaceBudget budget(kRunReplaceWaitMilliseconds);
  for (PositionStep& step : record.steps) {
    if (CallsForCopy(step.decision)) Copy(step, system, budget);
  }
  // One flush of the folder makes all the renames durable; until it has
  // run, a power cut leaves each target old or new, both whole.
  if (record.CopiesAttempted() > record.CopiesFailed()) {
    if (std::optional<std::string> error =
            FailureOf([&] { system.flushFolder(record.targetFolder); })) {
      record.flushError = std::move(*error);
    }
  }
}

RunRecord RunCopyJob(const settings::Settings& settings, const FileSystem& system) {
  RunRecord record = PlanCopyJob(settings, system);
  CarryOut(record, system);
  return record;
}

}  // namespace copyjob
