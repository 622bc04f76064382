// The copy job: list the source folder, order oldest first, pick the files at
// the configured positions and copy them into the target folder. It decides
// first and acts second, so that a dry run shows exactly what a real run
// would do.
#pragma once

#include "copyjob/RunRecord.h"

namespace settings {
struct Settings;
}

namespace copyjob {

struct FileSystem;

// Each asks the system through `system` alone (FileSystem.h).

// Decides the run without changing anything: lists and orders the files,
// and for every configured position judges what stands there and what the
// overwrite rule makes of it. Throws fw::RangeError for an empty source
// folder setting, fw::ListIndexError for a negative position and the
// refusal of a folder a privileged run may not touch.
RunRecord PlanCopyJob(const settings::Settings& settings, const FileSystem& system);

// Carries out a plan: removes the leftovers of killed runs from the target
// folder, makes each copy the plan calls for and records what it came to,
// then makes the renames durable. A failed copy never stops the others.
void CarryOut(RunRecord& record, const FileSystem& system);

// Plans and carries out one run.
RunRecord RunCopyJob(const settings::Settings& settings, const FileSystem& system);

}  // namespace copyjob
