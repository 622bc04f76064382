// Carrying out a plan: the only part of the job that changes files.
#include "copyjob/CopyJob.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "copyjob/Failure.h"
#include "copyjob/FileSystem.h"
#include "copyjob/SlowLooks.h"
#include "copyjob/StagedInOrder.h"
#include "os/os.h"
#include "os/path.h"
#include "settings/ConfigValues.h"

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
Placement PlacementFor(Decision decision, settings::OverwriteMode rule) {
  if (decision != Decision::kCopyNoTarget) return Placement::kReplace;
  switch (rule) {
    case settings::OverwriteMode::kNever:
    case settings::OverwriteMode::kIfNewest:
      return Placement::kKeepExisting;
    case settings::OverwriteMode::kAlways:
      return Placement::kReplace;
  }
  __builtin_unreachable();
}

// "If Newest" looks at the target again once its copy is ready, just before
// it would replace it: a newer file put there meanwhile is kept, and a
// target gone meanwhile leaves a name that must still be free.
std::optional<Placement> RecheckNewer(PositionStep& step, const FileSystem& system) {
  const std::optional<os::FileTime> targetTime = system.lastWrite(step.target);
  if (!targetTime) return Placement::kKeepExisting;
  const std::optional<os::FileTime> sourceTime = system.lastWrite(step.source);
  if (sourceTime && *sourceTime <= *targetTime) {
    step.decision = Decision::kKeepNotNewer;
    return std::nullopt;
  }
  return Placement::kReplace;
}

// Throws fw::Exception; a copy staged and then not put in place goes with
// its owner, leaving the target as it was.
Placed Place(PositionStep& step, StagedCopy& staged, settings::OverwriteMode rule,
             const FileSystem& system, os::ReplaceBudget& budget) {
  std::optional<Placement> placement = PlacementFor(step.decision, rule);
  if (step.decision == Decision::kReplaceSourceNewer) placement = RecheckNewer(step, system);
  if (!placement) return Placed::kNameTaken;
  return staged.PutInPlace(*placement, budget);
}

// The copy lands in a temporary file beside the target and replaces it in
// one step, so that a copy failing half-way leaves the old target as it was.
// Copies are put in place one at a time, in the order of the positions.
void Finish(Staging& staging, settings::OverwriteMode rule, const FileSystem& system,
            os::ReplaceBudget& budget) {
  PositionStep& step = *staging.step;
  Placed placed = Placed::kPlaced;
  if (!staging.error) {
    staging.error = FailureOf([&] { placed = Place(step, *staging.staged, rule, system, budget); });
  }
  staging.staged.reset();
  if (staging.error) {
    step.result = Result::kFailed;
    step.error = std::move(*staging.error);
  } else if (placed == Placed::kNameTaken) {
    // A recheck that kept the target decided already.
    if (CallsForCopy(step.decision)) step.decision = Decision::kKeepTargetAppeared;
  } else {
    step.result = Result::kMade;
  }
}

// Copies whose sources take a round trip to look at are written with more
// in flight: a thread then waits rather than works. The plan's looks at
// them tell; where the plan had none to time (a run without rights, no
// target there) looks at the first sources do.
std::size_t StagingThreads(const RunRecord& record, const std::vector<PositionStep*>& copies,
                           const FileSystem& system) {
  if (record.sourceSlow) return kSlowSourceStagingThreads;
  if (copies.size() <= kStagingThreads) return kStagingThreads;
  SlowLooks looks(system.threads);
  for (const PositionStep* copy : copies) {
    if (looks.ProveSlow([&] { system.whatStands(copy->source); })) {
      return kSlowSourceStagingThreads;
    }
    if (looks.Quick()) break;
  }
  return kStagingThreads;
}

// Each copy's data is written and flushed to the disk before the copy is
// put in place. Flushed one after the other, each would wait for a commit
// of the file system's journal of its own; written ahead on a few threads
// and flushed together, they share one.
void CopyAll(RunRecord& record, const FileSystem& system) {
  std::vector<PositionStep*> copies;
  for (PositionStep& step : record.steps) {
    if (CallsForCopy(step.decision)) copies.push_back(&step);
  }
  os::ReplaceBudget budget(kRunReplaceWaitMilliseconds);
  StageInOrder(
      copies, system, [&](Staging& staging) { Finish(staging, record.overwrite, system, budget); },
      StagingThreads(record, copies, system));
}

}  // namespace

void CarryOut(RunRecord& record, const FileSystem& system) {
  RemoveLeftovers(record.targetFolder, system);
  CopyAll(record, system);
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
