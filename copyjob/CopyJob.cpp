// Carrying out a plan: the only part of the job that changes files.
#include "copyjob/CopyJob.h"

#include <optional>
#include <string>
#include <vector>

#include "copyjob/Failure.h"
#include "os/os.h"
#include "os/path.h"

namespace copyjob {
namespace {

// Runs killed half-way leave their temporary files behind; without this they
// would stay for good and, where the target folder is also the source,
// take room on the disk for ever.
void RemoveLeftovers(const std::string& targetFolder) {
  std::vector<std::string> names;
  os::ListFolder(os::JoinPath(targetFolder, os::TemporaryNameMask()),
                 [&](const os::FolderEntry& entry) {
                   if (!entry.isDirectory && os::IsTemporaryName(entry.name))
                     names.emplace_back(entry.name);
                   return true;
                 });
  for (const std::string& name : names) {
    os::RemoveAbandonedTemporary(os::JoinPath(targetFolder, name));
  }
}

// The copy lands in a temporary file beside the target and replaces it in
// one step, so that a copy failing half-way leaves the old target as it was.
void Copy(PositionStep& step, os::ReplaceBudget& budget) {
  if (std::optional<std::string> error =
          FailureOf([&] { os::ReplaceWithCopy(step.source, step.target, budget); })) {
    step.result = Result::kFailed;
    step.error = std::move(*error);
  } else {
    step.result = Result::kMade;
  }
}

}  // namespace

void CarryOut(RunRecord& record) {
  RemoveLeftovers(record.targetFolder);
  os::ReplaceBudget budget;
  for (PositionStep& step : record.steps) {
    if (CallsForCopy(step.decision)) Copy(step, budget);
  }
  // One flush of the folder makes all the renames durable; until it has
  // run, a power cut leaves each target old or new, both whole.
  if (record.CopiesAttempted() > record.CopiesFailed()) {
    if (std::optional<std::string> error =
            FailureOf([&] { os::FlushFolder(record.targetFolder); })) {
      record.flushError = std::move(*error);
    }
  }
}

RunRecord RunCopyJob(const settings::Settings& settings) {
  RunRecord record = PlanCopyJob(settings);
  CarryOut(record);
  return record;
}

}  // namespace copyjob
