/*
 * Puts a run's record, its settings and its times into lines of text; nothing here writes them
 * anywhere or changes the record. FailureTexts walks the steps, asks FailureReason whether each
 * one failed and words those that did through CannotCopy, while StepLine words one step whatever
 * came of it. Names and paths pass through Shown or QuotedPath on their way into a line, and the
 * system's error texts are appended as they stand. TimeText turns a count of milliseconds into a
 * date by way of FloorDivide and DateOfDays.
 */
#include "copyjob/RunText.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

#include "framework/ShownName.h"
#include "os/facts.h"
#include "settings/ConfigValues.h"
#include "settings/Settings.h"

namespace copyjob {
namespace {

// Whole days and the milliseconds into the last one, rounded towards the past.
constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

// C++ division rounds towards zero, so one is taken off where a remainder is left and the signs
// differ: -1 by 86400000 gives -1, not 0. Times before 1601 need this to land on the right day. b
// must not be zero.
std::int64_t FloorDivide(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// Month runs from 1 to 12 and day from 1 to 31; the year is signed and may have more than four
// digits.
struct CivilDate {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

// The Gregorian date of a count of days since 1 March of year 0.
CivilDate DateOfDays(std::int64_t days) {
  // The Gregorian calendar repeats every 400 years, which are 146097 days. Rounding down keeps
  // dayOfEra within 0 to 146096 for negative counts too, so the cast to unsigned loses nothing.
  const std::int64_t era = FloorDivide(days, 146097);
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  // Takes the leap days out before dividing by 365. The last term holds back the era's final day:
  // 146096 becomes 146096 - 100 + 4 - 1 = 145999, which is year 399 and not 400.
  const unsigned yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  // Counted from 1 March, so that a leap day comes last, as day 365, and shifts no other month.
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Five months from March on have 153 days together, and the rounding spreads them as 31, 30, 31,
  // 30, 31. Day 31 gives 157 / 153 = 1, April, and the next line makes it 31 - 31 + 1, the first.
  const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
  const unsigned day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
  const unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  // January and February end a year that began in March, so they belong to the next calendar year.
  // Day 584694 is era 4, day 306, shifted month 10: 1 January of 1600 + 1.
  const std::int64_t year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2);
  return {year, month, day};
}

// Days from 1 March of year 0 to 1 January 1601.
constexpr std::int64_t kDaysTo1601 = 584694;

// Where the backslash is an ordinary character of names, it is shown
// doubled; where it separates folders, paths keep theirs.
fw::Backslash BackslashHere() {
  return os::ThisSystem() == os::System::kWindows ? fw::Backslash::kKept : fw::Backslash::kDoubled;
}

// A listed name, or any text holding one, as a line may show it: a name that
// is no valid text, or holds a control character, is shown escaped, never
// changed in what the job opens.
std::string Shown(std::string_view text) {
  return fw::ShownName(text, BackslashHere());
}

std::string Quoted(std::string_view text) {
  return "\"" + Shown(text) + "\"";
}

// A path as the system's users write it, in quotation marks.
std::string QuotedPath(const std::string& path) {
  return Quoted(os::ShownPath(path));
}

std::string CannotCopy(const PositionStep& step, const std::string& reason) {
  return "cannot copy " + QuotedPath(step.source) + " to " + QuotedPath(step.target) + ": " +
         reason;
}

// Why a position failed, or nothing where it did not.
std::optional<std::string> FailureReason(const PositionStep& step) {
  // Every decision is listed and there is no default, so that a compiler can warn when a new one
  // is added without saying whether it is a failure.
  switch (step.decision) {
    // These fail by the decision alone: no copy need have been tried, so the result is not asked.
    case Decision::kRefused:
    case Decision::kCannotCopy:
      return step.detail;
    case Decision::kUndecided:
      return "\"If Newest\" cannot tell which file is newer: " + step.detail;
    case Decision::kCopyNoTarget:
    case Decision::kReplaceAlways:
    case Decision::kReplaceSourceNewer:
    case Decision::kKeepNever:
    case Decision::kKeepNotNewer:
    case Decision::kKeepOneFile:
    case Decision::kKeepTargetAppeared:
    case Decision::kBeyondListing:
      break;
  }
  if (step.result == Result::kFailed) return step.error;
  return std::nullopt;
}

std::string PositionList(const std::vector<std::int32_t>& positions) {
  if (positions.empty()) return "none";
  std::string list;
  for (const std::int32_t position : positions) {
    if (!list.empty()) list += ' ';
    list += settings::PositionText(position);
  }
  return list;
}

// The default takes in kNever and any value that is neither of the two above.
std::string OverwriteLine(settings::OverwriteMode mode) {
  switch (mode) {
    case settings::OverwriteMode::kAlways:
      return "\"allways\": every target is replaced";
    case settings::OverwriteMode::kIfNewest:
      return "\"ifnewest\": a target is replaced when the source is newer";
    default:
      return "\"no\": a target already there is kept";
  }
}

std::string FolderOrWorking(const std::string& folder) {
  return folder.empty() ? "none: the working folder" : QuotedPath(folder);
}

}  // namespace

// The time counts milliseconds from the start of 1601, UTC, and may be negative: 0 gives
// "1601-01-01 00:00:00.000 UTC", and -1 gives day -1 with 86399999 ms in it, "1600-12-31
// 23:59:59.999 UTC".
std::string TimeText(os::FileTime time) {
  const std::int64_t days = FloorDivide(time, kMillisecondsPerDay);
  const std::int64_t inDay = time - days * kMillisecondsPerDay;
  const CivilDate date = DateOfDays(days + kDaysTo1601);
  char text[64];
  std::snprintf(text, sizeof text, "%04lld-%02u-%02u %02lld:%02lld:%02lld.%03lld UTC",
                static_cast<long long>(date.year), date.month, date.day,
                static_cast<long long>(inDay / 3'600'000),
                static_cast<long long>(inDay / 60'000 % 60),
                static_cast<long long>(inDay / 1000 % 60), static_cast<long long>(inDay % 1000));
  return text;
}

// An empty result means that there is nothing to report.
std::vector<std::string> FailureTexts(const RunRecord& record) {
  std::vector<std::string> texts;
  if (record.SourceUnreadable()) {
    texts.push_back("cannot read the source folder " + QuotedPath(record.listedFolder) + ": " +
                    record.searchError);
  }
  for (const PositionStep& step : record.steps) {
    if (std::optional<std::string> reason = FailureReason(step)) {
      texts.push_back(CannotCopy(step, *reason));
    }
  }
  // Stands apart from the steps: their copies may all be made and the flush still fail.
  if (!record.flushError.empty()) {
    texts.push_back("cannot make the copies in " + FolderOrWorking(record.targetFolder) +
                    " durable: " + record.flushError);
  }
  return texts;
}

std::vector<std::string> SettingsLines(const settings::Settings& settings,
                                       const std::string& configFile) {
  return {"settings file: " + QuotedPath(configFile),
          "source folder: " + QuotedPath(settings.sourceFolder),
          // A mask's folder part is read as a path is.
          "mask: " + QuotedPath(settings.sourceMask),
          "target folder: " + FolderOrWorking(settings.targetFolder),
          "overwrite: " + OverwriteLine(settings.overwriteMode),
          "positions: " + PositionList(settings.positions)};
}

std::vector<std::string> ListingLines(const RunRecord& record) {
  const std::string folder = QuotedPath(record.listedFolder);
  switch (record.search) {
    case os::FolderSearch::kUnreadable:
      return {"listed: " + folder + " cannot be read: " + record.searchError};
    case os::FolderSearch::kFound:
      break;
    default:
      return {"listed: " + folder + ": no file matches"};
  }
  // The count covers the whole listing, the rows below only what the positions reach: with ten
  // matches and 2 as the highest position, "10 files match" is followed by rows 0 to 2.
  std::vector<std::string> lines{"listed: " + folder + ": " + std::to_string(record.matched) +
                                     (record.matched == 1 ? " file matches" : " files match"),
                                 "the files the positions reach, oldest first:"};
  for (std::size_t i = 0; i < record.reached.Size(); ++i) {
    lines.push_back("  " + std::to_string(i) + "  " + TimeText(record.reached.LastWriteAt(i)) +
                    "  " + Shown(record.reached.NameAt(i)));
  }
  return lines;
}

// The parts come in the order things happened: position, name, decision, its reason, then the
// outcome. A step not carried out adds no outcome, so a dry run's line ends with the plan.
std::string StepLine(const PositionStep& step) {
  std::string line = "position " + settings::PositionText(step.position) + ": ";
  if (step.decision != Decision::kBeyondListing) line += Shown(step.name) + ": ";
  line += DecisionText(step.decision);
  if (!step.detail.empty()) line += ": " + step.detail;
  if (!step.mayMeet.empty()) {
    line += ": the target folder may take it for " + Quoted(step.mayMeet) +
            ", copied before: the run decides";
  }
  if (step.result == Result::kMade) line += ": copied to " + QuotedPath(step.target);
  if (step.result == Result::kFailed) line += ": failed: " + step.error;
  return line;
}

}  // namespace copyjob
