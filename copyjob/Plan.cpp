// Deciding a run, touching nothing: what stands at each position and what
// the overwrite rule makes of it.
#include <atomic>
#include <exception>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "copyjob/CopyJob.h"
#include "copyjob/Failure.h"
#include "copyjob/FileList.h"
#include "copyjob/FileSystem.h"
#include "copyjob/FilesInOrder.h"
#include "copyjob/SlowLooks.h"
#include "framework/Exceptions.h"
#include "guard/Guard.h"
#include "os/listing.h"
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
  // code 2. Where nothing stands at the target there is nothing to compare,
  // and on a remote source the look would cost its round trips for nothing.
  if (CallsForCopy(step.decision) && standing != Standing::kNothing &&
      system.isSameFile(step.source, step.target)) {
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

// What a listed name comes to on its own, looked at before its positions
// are decided: the guard's verdict and, where it lets the name through,
// what stands at its target and what the rule makes of that. What a look
// threw is thrown where the look would have been made.
struct Judgement {
  PositionStep step;  // the name, its source and target; what the rule made of it
  // False where the name must wait for the positions before it: a folder
  // that ignores case may take an earlier name's copy for it.
  bool decideAhead = true;
  bool judged = false;
  std::optional<std::string> refusal;
  std::exception_ptr refusalThrew;
  bool decided = false;
  std::exception_ptr decisionThrew;

  // Nothing after a look that threw counts in the positions' order.
  bool Threw() const { return refusalThrew || decisionThrew; }
};

void Judge(Judgement& judgement, settings::OverwriteMode mode, const FileSystem& system) {
  judgement.judged = true;
  try {
    // A listed file is judged before anything looks at it or its time.
    judgement.refusal = FailureOf(
        [&] { guard::RefuseListedFileOthersControl(judgement.step.source, system.facts); });
  } catch (...) {
    judgement.refusalThrew = std::current_exception();
    return;
  }
  if (judgement.refusal || !judgement.decideAhead) return;
  try {
    DecideByRule(judgement.step, mode, system);
    judgement.decided = true;
  } catch (...) {
    judgement.decisionThrew = std::current_exception();
  }
}

// The judgements from `first` on, on `helpers` threads besides this one.
// After one threw no more are begun: those left are judged at their turn.
void JudgeAtOnce(std::vector<Judgement>& judgements, std::size_t first, std::size_t helpers,
                 settings::OverwriteMode mode, const FileSystem& system) {
  std::atomic<std::size_t> next = first;
  std::atomic<bool> threw = false;
  const auto work = [&] {
    for (std::size_t index = 0; !threw && (index = next++) < judgements.size();) {
      Judge(judgements[index], mode, system);
      if (judgements[index].Threw()) threw = true;
    }
  };
  const std::size_t inFlight = std::min(judgements.size() - first, helpers + 1);
  std::vector<std::jthread> workers;
  for (std::size_t started = 1; started < inFlight; ++started) workers.emplace_back(work);
  work();
}

// Each look at a file across a network is a round trip that waits rather
// than works: judged one after the other, 45 files cost 45 round trips of
// each look. The names are judged here one at a time while they prove
// quick, as a listing visits a fast folder; once they prove slow, the rest
// are judged at once, as many in flight as a listing of such a folder
// keeps. True where the names proved slow.
bool JudgeAll(std::vector<Judgement>& judgements, settings::OverwriteMode mode,
              const FileSystem& system) {
  SlowLooks looks(system.threads);
  for (std::size_t index = 0; index < judgements.size(); ++index) {
    Judgement& judgement = judgements[index];
    const bool slow = looks.ProveSlow([&] { Judge(judgement, mode, system); });
    if (judgement.Threw()) return false;
    if (slow) {
      JudgeAtOnce(judgements, index + 1, system.threads.slowFolderWorkers, mode, system);
      return true;
    }
  }
  return false;
}

class Planner {
 public:
  Planner(const settings::Settings& settings, const FileSystem& system, RunRecord& record)
      : settings_(settings),
        system_(system),
        record_(record),
        comparison_(system.namesCompare(record.targetFolder)),
        listedTwice_(NamesListedTwice(record.reached)) {}

  // Judges, before any position is decided, each name the positions reach
  // that the guard and the rule will be asked of, each once. True where
  // the names proved slow to look at.
  bool JudgeAhead(const std::vector<std::int32_t>& positions) {
    std::vector<Judgement> judgements;
    std::set<std::string> names;
    std::set<std::string> keys;
    for (const std::int32_t position : positions) {
      const auto index = static_cast<std::size_t>(position);
      if (index >= record_.reached.Size()) continue;
      std::string name(record_.reached.NameAt(index));
      if (!IsJudged(name) || !names.insert(name).second) continue;
      const bool firstOfKey = keys.insert(TargetKey(name)).second;
      Judgement& judgement = judgements.emplace_back();
      judgement.step = NamedStep(std::move(name));
      judgement.decideAhead = firstOfKey || comparison_ != NameComparison::kIgnoringCase;
    }
    const bool slow = JudgeAll(judgements, settings_.overwriteMode, system_);
    for (Judgement& judgement : judgements) {
      if (judgement.judged) ahead_.emplace(judgement.step.name, std::move(judgement));
    }
    return slow;
  }

  PositionStep Step(std::int32_t position) {
    PositionStep step;
    step.position = position;
    const auto index = static_cast<std::size_t>(position);
    if (index >= record_.reached.Size()) return step;
    PositionStep named = NamedStep(std::string(record_.reached.NameAt(index)));
    step.name = std::move(named.name);
    step.source = std::move(named.source);
    step.target = std::move(named.target);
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
  PositionStep NamedStep(std::string name) const {
    PositionStep step;
    // The name was listed in listedFolder, which a mask with a folder part
    // of its own takes away from the source folder: the file copied is the
    // one that was listed.
    step.source = record_.listedFolder + name;
    step.target = JoinPath(record_.targetFolder, name);
    step.name = std::move(name);
    return step;
  }

  // Whether the guard and the rule are asked of a name at all.
  bool IsJudged(const std::string& name) const {
    return IsSingleName(name, system_.separators) && !listedTwice_.contains(name);
  }

  const Judgement* Ahead(const std::string& name) const {
    const auto ahead = ahead_.find(name);
    return ahead == ahead_.end() ? nullptr : &ahead->second;
  }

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
      const Judgement* ahead = Ahead(step.name);
      if (ahead && ahead->decisionThrew) std::rethrow_exception(ahead->decisionThrew);
      if (ahead && ahead->decided) {
        step.decision = ahead->step.decision;
        step.detail = ahead->step.detail;
      } else {
        DecideByRule(step, settings_.overwriteMode, system_);
      }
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
      const Judgement* ahead = Ahead(step.name);
      if (ahead && ahead->refusalThrew) std::rethrow_exception(ahead->refusalThrew);
      verdict->second = ahead ? ahead->refusal : FailureOf([&] {
        guard::RefuseListedFileOthersControl(step.source, system_.facts);
      });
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
  std::unordered_map<std::string, Judgement> ahead_;  // by name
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
  record.sourceSlow = planner.JudgeAhead(settings.positions);
  for (const std::int32_t position : settings.positions)
    record.steps.push_back(planner.Step(position));
  return record;
}

}  // namespace copyjob
