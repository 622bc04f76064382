#include "app/Check.h"

#include "app/RunTexts.h"
#include "copyjob/FileSystem.h"
#include "copyjob/RunRecord.h"
#include "copyjob/RunText.h"
#include "os/os.h"
#include "os/path.h"
#include "settings/ConfigValues.h"

namespace app {
namespace {

std::vector<std::string> Notes(const copyjob::RunRecord& record) {
  // In the dry run's words.
  if (record.search == os::FolderSearch::kNothingMatched)
    return {copyjob::ListingLines(record).front()};
  std::vector<std::string> notes;
  for (const copyjob::PositionStep& step : record.steps) {
    if (step.decision != copyjob::Decision::kBeyondListing) continue;
    notes.push_back("position " + settings::PositionText(step.position) +
                    ": beyond the listing of " + std::to_string(record.matched) +
                    (record.matched == 1 ? " file" : " files"));
  }
  return notes;
}

}  // namespace

std::string TargetFolderProblem(const copyjob::RunRecord& record,
                                const copyjob::FileSystem& system) {
  const os::FolderListing listing = system.listFolder(os::JoinPath(record.targetFolder, "*"), [] {
    return [](const os::FolderEntry&) { return false; };
  });
  if (listing.search != os::FolderSearch::kUnreadable) return {};
  return TargetFolderText(os::FullPath(record.targetFolder), listing.error);
}

Findings JudgePlan(const copyjob::RunRecord& record, const copyjob::FileSystem& system) {
  Findings findings;
  const std::string target = TargetFolderProblem(record, system);
  if (!target.empty()) findings.problems.push_back(target);
  for (std::string& failure : copyjob::FailureTexts(record))
    findings.problems.push_back(std::move(failure));
  findings.notes = Notes(record);
  return findings;
}

}  // namespace app
