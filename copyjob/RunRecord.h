// The record of one run of the job, as a plain value: what the job decided
// for every configured position before it touched anything, and then what
// each copy came to. The dry run prints it, the report tells its failures,
// and the exit code is read off it, so that all three say the same thing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "copyjob/FileList.h"
#include "os/os.h"
#include "settings/ConfigValues.h"

namespace copyjob {

// What the job makes of one configured position, and why. The plan decides;
// carrying it out turns kCopyNoTarget into kKeepTargetAppeared where the
// target folder held the name by the time of the copy.
enum class Decision {
  kCopyNoTarget,        // the target folder has no file of that name
  kReplaceAlways,       // the overwrite rule is "allways"
  kReplaceSourceNewer,  // "ifnewest", and the source is newer
  kKeepNever,           // the overwrite rule is "no"
  kKeepNotNewer,        // "ifnewest", and the source is not newer
  kKeepOneFile,         // source and target are one file: it is as wanted
  kKeepTargetAppeared,  // no target was planned for, but one took the name before the copy
  kUndecided,           // "ifnewest", and a time could not be read
  kBeyondListing,       // no listed file stands at the position
  kRefused,             // a privileged run refused the file (detail says why)
  // The copy would fail, as can be seen without writing (detail says why): a
  // folder under the target's name, a protected target, a listed name that
  // is no single name or that the folder lists twice.
  kCannotCopy,
};

// The decision as the dry run and the verbose run name it.
std::string_view DecisionText(Decision decision);

// True for the decisions that call for a copy to be made.
bool CallsForCopy(Decision decision);

// What carrying out a decision came to.
enum class Result {
  kNotDone,  // nothing to do, or not carried out (a dry run)
  kMade,     // the target now holds the source
  kFailed,   // the copy failed; `error` holds the system's text
};

// One configured position, in the order the settings list them.
struct PositionStep {
  std::int32_t position = 0;
  // The file at the position; empty names for kBeyondListing.
  std::string name;
  std::string source;  // the source's path as the job opens it
  std::string target;  // the target's path as the job writes it
  Decision decision = Decision::kBeyondListing;
  // The refusal's text (kRefused), or which time could not be read
  // (kUndecided); empty otherwise.
  std::string detail;
  // A name copied before that the target folder may take for this one, where
  // it does not tell how it compares names: the run decides what stands.
  std::string mayMeet;
  Result result = Result::kNotDone;
  std::string error;  // the system's text for a failed copy
};

struct RunRecord {
  // The folder the mask lists (a mask's folder part takes it away from the
  // source folder) and the target folder the copies go to, as the settings
  // name them: the working folder when empty.
  std::string listedFolder;
  std::string targetFolder;
  os::FolderSearch search = os::FolderSearch::kNothingMatched;
  std::string searchError;  // the system's words, kUnreadable only
  // The rule the plan applied, which the copy applies again at the moment
  // it puts each file in place.
  settings::OverwriteMode overwrite = settings::OverwriteMode::kNever;
  // The oldest files, as many as the positions reach, oldest first: the
  // file at position n is reached[n]. `matched` counts every file listed.
  FileList reached;
  std::size_t matched = 0;
  std::vector<PositionStep> steps;  // empty unless search is kFound
  // Looking at the listed files took as long as a look across a network:
  // their copies are written with more in flight.
  bool sourceSlow = false;
  // Making the renames durable failed: the system's text.
  std::string flushError;

  // What the exit code and the scheduler's report are made of: a refused,
  // undecided or failed copy counts as attempted and failed, a kept file as
  // neither; a failed flush counts as one failure more.
  std::size_t CopiesAttempted() const;
  std::size_t CopiesFailed() const;
  bool SourceUnreadable() const { return search == os::FolderSearch::kUnreadable; }
};

}  // namespace copyjob
