#include "copyjob/RunRecord.h"

#include <algorithm>

namespace copyjob {

std::string_view DecisionText(Decision decision) {
  switch (decision) {
    case Decision::kCopyNoTarget:
      return "copy: no target";
    case Decision::kReplaceAlways:
      return "replace: \"allways\"";
    case Decision::kReplaceSourceNewer:
      return "replace: source newer";
    case Decision::kKeepNever:
      return "keep: \"no\"";
    case Decision::kKeepNotNewer:
      return "keep: not newer";
    case Decision::kKeepOneFile:
      return "keep: source and target are one file";
    case Decision::kKeepTargetAppeared:
      return "keep: target appeared";
    case Decision::kUndecided:
      return "undecided: a time could not be read";
    case Decision::kBeyondListing:
      return "skipped: beyond the listing";
    case Decision::kRefused:
      return "refused";
    case Decision::kCannotCopy:
      return "cannot copy";
  }
  __builtin_unreachable();
}

bool CallsForCopy(Decision decision) {
  return decision == Decision::kCopyNoTarget || decision == Decision::kReplaceAlways ||
         decision == Decision::kReplaceSourceNewer;
}

namespace {

// A file already as wanted counts as a copy made; a refused or undecided one
// as a copy that failed, since the scheduler must learn that the file the
// settings ask for is not in the target folder.
bool CountsAsAttempted(Decision decision) {
  return CallsForCopy(decision) || decision == Decision::kKeepOneFile ||
         decision == Decision::kUndecided || decision == Decision::kRefused ||
         decision == Decision::kCannotCopy;
}

bool CountsAsFailed(const PositionStep& step) {
  return step.decision == Decision::kUndecided || step.decision == Decision::kRefused ||
         step.decision == Decision::kCannotCopy || step.result == Result::kFailed;
}

}  // namespace

std::size_t RunRecord::CopiesAttempted() const {
  return static_cast<std::size_t>(
      std::count_if(steps.begin(), steps.end(),
                    [](const PositionStep& s) { return CountsAsAttempted(s.decision); }));
}

std::size_t RunRecord::CopiesFailed() const {
  const auto failed =
      static_cast<std::size_t>(std::count_if(steps.begin(), steps.end(), CountsAsFailed));
  return failed + (flushError.empty() ? 0 : 1);
}

}  // namespace copyjob
