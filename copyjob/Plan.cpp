// Deciding a run, touching nothing: what stands at each position and what
// the overwrite rule makes of it.
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "copyjob/CopyJob.h"
#include "copyjob/Failure.h"
#include "copyjob/FileList.h"
#include "copyjob/FileSystem.h"
#include "copyjob/FilesInOrder.h"
#include "framework/Exceptions.h"
#include "guard/Guard.h"
#include "os/os.h"
#include "os/path.h"
#include "settings/ConfigValues.h"
#include "settings/Settings.h"

namespace copyjob {
namespace {

using os::JoinPath;

// Which of the two times "If Newest" needs could not be read: without
// either there is no way to know which file is newer, and copying might
// put an older file over a newer one.
std::string UnreadTimes(bool sourceRead, bool targetRead) {
  if (!sourceRead && !targetRead) return "neither the source's nor the target's time could be read";
  return sourceRead ? "the target's time could not be read" : "the source's time could not be read";
}

void DecideIfNewest(PositionStep& step, const FileSystem& system) {
  const std::optional<os::FileTime> targetTime = system.lastWrite(step.target);
  const std::optional<os::FileTime> sourceTime = system.lastWrite(step.source);
  if (!targetTime || !sourceTime) {
    step.decision = Decision::kUndecided;
    step.detail = UnreadTimes(sourceTime.has_value(), targetTime.has_value());
    return;
  }
  step.decision =
      *sourceTime > *targetTime ? Decision::kReplaceSourceNewer : Decision::kKeepNotNewer;
}

// A name an earlier position already copies finds its target made by then,
// holding the source and its time: the rule is applied to that target, as a
// run that copies one position after the other would.
Decision DecideAfterOwnCopy(settings::OverwriteMode mode) {
  if (mode == settings::kOverwriteAlways) return Decision::kReplaceAlways;
  if (mode == settings::kOverwriteIfNewest) return Decision::kKeepNotNewer;
  return Decision::kKeepNever;
}

void DecideByRule(PositionStep& step, settings::OverwriteMode mode, const FileSystem& system) {
  if (system.whatStands(step.target) != Standing::kFile) {
    step.decision = Decision::kCopyNoTarget;
  } else if (mode == settings::kOverwriteAlways) {
    step.decision = Decision::kReplaceAlways;
  } else if (mode == settings::kOverwriteIfNewest) {
    DecideIfNewest(step, system);
  } else {
    step.decision = Decision::kKeepNever;
  }
  // Source and target are one file (the target folder is the source folder,
  // or a link leads there): the target already holds exactly what the copy
  // is for. Rewriting the file over itself would gain nothing, and counting
  // it as failed would end a job whose every target is as wanted with exit
  // code 2.
  if (CallsForCopy(step.decision) && system.isSameFile(step.source, step.target)) {
    step.decision = Decision::kKeepOneFile;
  }
}

class Planner {
 public:
  Planner(const settings::Settings& settings, const FileSystem& system, RunRecord& record)
      : settings_(settings), system_(system), record_(record) {}

  PositionStep Step(std::int32_t position) {
    PositionStep step;
    step.position = position;
    const auto index = static_cast<std::size_t>(position);
    if (index >= record_.reached.Size()) return step;
    step.name = record_.reached.NameAt(index);
    // The name was listed in listedFolder, which a mask with a folder part
    // of its own takes away from the source folder: the file copied is the
    // one that was listed.
    step.source = record_.listedFolder + step.name;
    step.target = JoinPath(record_.targetFolder, step.name);
    // A listed file is judged before anything looks at it or its time.
    if (const std::optional<std::string>& refusal = Refusal(step); refusal) {
      step.decision = Decision::kRefused;
      step.detail = *refusal;
      return step;
    }
    if (copied_.contains(step.name)) {
      step.decision = DecideAfterOwnCopy(settings_.overwriteMode);
    } else {
      DecideByRule(step, settings_.overwriteMode, system_);
    }
    if (CallsForCopy(step.decision)) copied_.insert(step.name);
    return step;
  }

 private:
  // Each listed name is judged once, however many positions name it: a
  // file with thousands of repeated items would otherwise walk the guard
  // thousands of times for one verdict.
  const std::optional<std::string>& Refusal(const PositionStep& step) {
    auto [verdict, first] = refusals_.try_emplace(step.name);
    if (first) {
      verdict->second =
          FailureOf([&] { guard::RefuseListedFileOthersControl(step.source, system_.facts); });
    }
    return verdict->second;
  }

  const settings::Settings& settings_;
  const FileSystem& system_;
  RunRecord& record_;
  std::set<std::string> copied_;
  std::unordered_map<std::string, std::optional<std::string>> refusals_;
};

// The matched files another account may control that no position reaches:
// whoever may re-time one moves the files the positions reach. One of them
// is named, with how many there are; those a position reaches are refused
// each at its position.
void RefuseUnreachedOthersControl(const OrderedFiles& ordered,
                                  const std::vector<std::int32_t>& positions,
                                  const guard::Facts& facts) {
  if (ordered.othersControl.Matched() == 0) return;
  std::set<std::string> reached;
  for (const std::int32_t position : positions) {
    const auto index = static_cast<std::size_t>(position);
    if (position >= 0 && index < ordered.files.Size()) {
      reached.emplace(ordered.files.NameAt(index));
    }
  }
  std::size_t reachedCount = 0;
  std::optional<std::string> unreached;
  for (std::size_t i = 0; i < ordered.othersControl.Size(); ++i) {
    const std::string name(ordered.othersControl.NameAt(i));
    if (reached.contains(name)) {
      ++reachedCount;
    } else if (!unreached) {
      unreached = name;
    }
  }
  if (!unreached) return;
  guard::RefuseUnreachedFilesOthersControl(ordered.folder + *unreached,
                                           ordered.othersControl.Matched() - reachedCount, facts);
}

// The folders the job reads and writes: the one the mask lists (which a
// folder part of the mask takes elsewhere), the target folder (the working
// directory when none is set) and the working directory that holds the
// settings.
std::vector<std::string> FoldersTouched(const settings::Settings& settings) {
  return {std::string(os::FolderPart(JoinPath(settings.sourceFolder, settings.sourceMask))),
          settings.targetFolder, ""};
}

}  // namespace

RunRecord PlanCopyJob(const settings::Settings& settings, const FileSystem& system) {
  if (settings.sourceFolder.empty()) throw fw::RangeError();
  guard::RefuseFoldersOthersControl(FoldersTouched(settings), system.facts);
  OrderedFiles ordered =
      FilesInOrder(system.listFolder, settings.sourceFolder, settings.sourceMask,
                   ListingReach(settings.positions), {}, guard::CheckOfListedFiles(system.facts));
  RefuseUnreachedOthersControl(ordered, settings.positions, system.facts);
  RunRecord record;
  record.listedFolder = std::move(ordered.folder);
  record.targetFolder = settings.targetFolder;
  record.search = ordered.search;
  record.searchError = std::move(ordered.error);
  record.matched = ordered.files.Matched();
  record.reached = std::move(ordered.files);
  if (record.search != os::FolderSearch::kFound) return record;
  RefuseNegativePositions(settings.positions);
  Planner planner(settings, system, record);
  for (const std::int32_t position : settings.positions)
    record.steps.push_back(planner.Step(position));
  return record;
}

}  // namespace copyjob
