// The run's record in words: what the report tells of its failures, what a
// dry run prints of its plan and a verbose run of each decision and outcome.
// Plain texts, without the program's name or a system's line ending: the
// program puts each where its system wants it.
#pragma once

#include <string>
#include <vector>

#include "copyjob/RunRecord.h"
#include "os/os.h"

namespace settings {
struct Settings;
}

namespace copyjob {

// A last-write time as "2020-01-02 08:00:00.200 UTC", of any year.
std::string TimeText(os::FileTime time);

// Every failure of a run, one text each, in the order of the record: the
// unreadable source folder, then each refused, undecided or failed copy as
// `cannot copy "SOURCE" to "TARGET": REASON`, then a failed flush.
std::vector<std::string> FailureTexts(const RunRecord& record);

// The settings as the job understood them, one line each.
std::vector<std::string> SettingsLines(const settings::Settings& settings,
                                       const std::string& configFile);

// What the listing came to (the first line, alone), then every listed file
// the positions reach with its position, last-write time and name, oldest
// first.
std::vector<std::string> ListingLines(const RunRecord& record);

// One position: what stands there, the decision and its reason, and, once
// carried out, what the copy came to.
std::string StepLine(const PositionStep& step);

}  // namespace copyjob
