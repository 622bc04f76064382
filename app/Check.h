// What a check finds in a planned run beyond the failures the run itself
// would report, and the target folder's state, which a real run tells once
// before the copies that failed for it.
#pragma once

#include <string>
#include <vector>

namespace copyjob {
struct FileSystem;
struct RunRecord;
}  // namespace copyjob

namespace app {

struct Findings {
  std::vector<std::string> problems;  // each one fails the check
  std::vector<std::string> notes;     // worth knowing, no fault: exit 0
};

// TargetFolderText for a target folder the copies could not write into
// because it cannot be read (a missing one included); empty when it can.
// Looks at the first entry only, however large the folder.
std::string TargetFolderProblem(const copyjob::RunRecord& record,
                                const copyjob::FileSystem& system);

// The problems of a plan, in the order a run would report them: the target
// folder, then the run's own failures (copyjob::FailureTexts); and as notes
// a listing that matched nothing and each position beyond the listing.
Findings JudgePlan(const copyjob::RunRecord& record, const copyjob::FileSystem& system);

}  // namespace app
