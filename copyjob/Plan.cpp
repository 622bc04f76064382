// Deciding a run, touching nothing: what stands at each position and what
// the overwrite rule makes of it.
#include <optional>
#include <set>
#include <string>
#include <string_view>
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

void DecideOnExistingTarget(PositionStep& step, settings::OverwriteMode mode,
                            const FileSystem& system) {
  switch (mode) {
    case settings::OverwriteMode::kNever:
      step.decision = Decision::kKeepNever;
      return;
    case settings::OverwriteMode::kAlways:
      step.decision = Decision::kReplaceAlways;
      return;
    case settings::OverwriteMode::kIfNewest:
      DecideIfNewest(step, system);
      return;
  }
}

void CannotCopy(PositionStep& step, std::string why) {
  step.decision = Decision::kCannotCopy;
  step.detail = std::move(why);
}

// What the rename that finishes a copy would meet and fail on is told
// before anything is written, so that the dry run says so with the run's
// exit code.
void DecideByRule(PositionStep& step, settings::OverwriteMode mode, const FileSystem& system) {
  const Standing standing = system.whatStands(step.target);
  switch (standing) {
    case Standing::kNothing:
      step.decision = Decision::kCopyNoTarget;
      break;
    case Standing::kFolder:
      return CannotCopy(step, "a folder stands under the target's name");
    case Standing::kFile:
    case Standing::kOther:
    case Standing::kProtectedFile:
      DecideOnExistingTarget(step, mode, system);
      break;
  }
  if (standing == Standing::kProtectedFile && CallsForCopy(step.decision)) {
    return CannotCopy(step, "the target is read-only or hidden");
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

// A name joined to a folder must name a file in it: one holding a separator
// or naming a folder itself would lead the copy outside both folders.
bool IsSingleName(std::string_view name, std::string_view separators) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(separators) == std::string_view::npos;
}

// A copy made earlier in the run under a name the target folder takes for
// this one.
struct EarlierCopy {
  std::string name;
  os::FileTime sourceTime = 0;
};

// A name an earlier position already copies finds its target made by then,
// holding that source and its time: the rule is applied to that target, as a
// run that copies one position after the other would.
Decision DecideAfterOwnCopy(settings::OverwriteMode mode, const EarlierCopy& earlier,
                            os::FileTime sourceTime) {
  switch (mode) {
    case settings::OverwriteMode::kNever:
      return Decision::kKeepNever;
    case settings::OverwriteMode::kAlways:
      return Decision::kReplaceAlways;
    case settings::OverwriteMode::kIfNewest:
      return sourceTime > earlier.sourceTime ? Decision::kReplaceSourceNewer
                                             : Decision::kKeepNotNewer;
  }
  __builtin_unreachable();
}

class Planner {
 public:
  Planner(const settings::Settings& settings, const FileSystem& system, RunRecord& record)
      : settings_(settings),
        system_(system),
        record_(record),
        comparison_(system.namesCompare(record.targetFolder)),
        listedTwice_(NamesListedTwice(record.reached)) {}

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
    if (!IsSingleName(step.name, system_.separators)) {
      CannotCopy(step, "the listed name is no single file name");
    } else if (listedTwice_.contains(step.name)) {
      CannotCopy(step, "the source folder lists more than one file under this name");
    } else if (const std::optional<std::string>& refusal = Refusal(step); refusal) {
      // A listed file is judged before anything looks at it or its time.
      step.decision = Decision::kRefused;
      step.detail = *refusal;
    } else {
      Decide(step, record_.reached.LastWriteAt(index));
    }
    return step;
  }

 private:
  static std::set<std::string> NamesListedTwice(const FileList& reached) {
    std::set<std::string> seen;
    std::set<std::string> twice;
    for (std::size_t i = 0; i < reached.Size(); ++i) {
      if (!seen.emplace(reached.NameAt(i)).second) twice.emplace(reached.NameAt(i));
    }
    return twice;
  }

  // The name as the target folder tells names apart: where it may ignore
  // case, names that differ in case only are taken for one.
  std::string TargetKey(const std::string& name) const {
    return comparison_ == NameComparison::kExact ? name : os::LowerCase(name);
  }

  void Decide(PositionStep& step, os::FileTime sourceTime) {
    const std::string key = TargetKey(step.name);
    const auto earlier = copies_.find(key);
    if (earlier != copies_.end() &&
        (earlier->second.name == step.name || comparison_ == NameComparison::kIgnoringCase)) {
      step.decision = DecideAfterOwnCopy(settings_.overwriteMode, earlier->second, sourceTime);
    } else {
      DecideOnce(step);
      if (earlier != copies_.end()) step.mayMeet = earlier->second.name;
    }
    if (CallsForCopy(step.decision)) copies_[key] = {step.name, sourceTime};
  }

  // What stands at a target is looked at once per name: thousands of
  // positions naming one file cost one look.
  void DecideOnce(PositionStep& step) {
    auto [judged, first] = judged_.try_emplace(step.name);
    if (first) {
      DecideByRule(step, settings_.overwriteMode, system_);
      judged->second = {step.decision, step.detail};
    } else {
      step.decision = judged->second.first;
      step.detail = judged->second.second;
    }
  }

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
  const NameComparison comparison_;
  const std::set<std::string> listedTwice_;
  std::unordered_map<std::string, EarlierCopy> copies_;  // by TargetKey
  std::unordered_map<std::string, std::pair<Decision, std::string>> judged_;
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
  record.overwrite = settings.overwriteMode;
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
