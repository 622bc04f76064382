/*
 * Builds the JSON document of one run from the inside out. Small functions turn the settings, the
 * listing and each step into finished JSON text, which RunJson then embeds in the top-level object
 * with AddJson. The same NameForm goes to every object, so names are escaped alike throughout the
 * document.
 */
#include "app/RunJson.h"

#include "Version.h"
#include "app/RunTexts.h"
#include "copyjob/RunRecord.h"
#include "copyjob/RunText.h"
#include "settings/ConfigValues.h"
#include "settings/Settings.h"

namespace app {
namespace {

// These keywords are for programs to match on; StepJson puts the readable wording of the same
// decision beside them as "reason".
std::string_view DecisionKeyword(copyjob::Decision decision) {
  using copyjob::Decision;
  switch (decision) {
    case Decision::kCopyNoTarget:
      return "copy-no-target";
    case Decision::kReplaceAlways:
      return "replace-always";
    case Decision::kReplaceSourceNewer:
      return "replace-source-newer";
    case Decision::kKeepNever:
      return "keep-never";
    case Decision::kKeepNotNewer:
      return "keep-not-newer";
    case Decision::kKeepOneFile:
      return "keep-one-file";
    case Decision::kKeepTargetAppeared:
      return "keep-target-appeared";
    case Decision::kUndecided:
      return "undecided";
    case Decision::kBeyondListing:
      return "beyond-listing";
    case Decision::kRefused:
      return "refused";
    case Decision::kCannotCopy:
      return "cannot-copy";
  }
  // Reached only by a value that no case names. Without a default label, a compiler that checks
  // switches over enums can point out an enumerator added later.
  return "";
}

std::string_view ResultKeyword(copyjob::Result result) {
  switch (result) {
    case copyjob::Result::kNotDone:
      return "not-done";
    case copyjob::Result::kMade:
      return "made";
    case copyjob::Result::kFailed:
      return "failed";
  }
  return "";
}

std::string_view SearchKeyword(os::FolderSearch search) {
  switch (search) {
    case os::FolderSearch::kFound:
      return "found";
    case os::FolderSearch::kNothingMatched:
      return "nothing-matched";
    case os::FolderSearch::kUnreadable:
      return "unreadable";
    case os::FolderSearch::kStopped:
      return "stopped";
  }
  return "";
}

std::string SettingsJson(const settings::Settings& settings, NameForm form) {
  std::vector<std::string> positions;
  // JsonArray takes elements that are JSON already, so each number becomes its digits and stays
  // unquoted: positions 0 and 2 give [0,2], not ["0","2"].
  for (const std::int32_t position : settings.positions)
    positions.push_back(std::to_string(position));
  return JsonObject(form)
      .AddText("sourceFolder", settings.sourceFolder)
      .AddText("mask", settings.sourceMask)
      .AddText("targetFolder", settings.targetFolder)
      .AddText("overwrite", settings::OverwriteKeyword(settings.overwriteMode))
      .AddJson("positions", JsonArray(positions))
      .Text();
}

std::string ListingJson(const copyjob::RunRecord& record, NameForm form) {
  std::vector<std::string> files;
  // A file's position is its index in the reached list, counted from 0. "matched" below is the
  // record's own count, not the length of this array.
  for (std::size_t i = 0; i < record.reached.Size(); ++i) {
    files.push_back(JsonObject(form)
                        .AddNumber("position", static_cast<long long>(i))
                        .AddText("name", record.reached.NameAt(i))
                        .AddText("lastWrite", copyjob::TimeText(record.reached.LastWriteAt(i)))
                        .Text());
  }
  return JsonObject(form)
      .AddText("folder", record.listedFolder)
      .AddText("search", SearchKeyword(record.search))
      .AddText("error", record.searchError)
      .AddNumber("matched", static_cast<long long>(record.matched))
      .AddJson("files", JsonArray(files))
      .Text();
}

// Keyword and reason are both derived from step.decision, so they cannot disagree. Every member is
// added whatever the step holds, so no step is skipped or shortened for an empty detail or error.
std::string StepJson(const copyjob::PositionStep& step, NameForm form) {
  return JsonObject(form)
      .AddNumber("position", step.position)
      .AddText("name", step.name)
      .AddText("source", step.source)
      .AddText("target", step.target)
      .AddText("decision", DecisionKeyword(step.decision))
      .AddText("reason", copyjob::DecisionText(step.decision))
      .AddText("detail", step.detail)
      .AddText("result", ResultKeyword(step.result))
      .AddText("error", step.error)
      .Text();
}

}  // namespace

std::string RunJson(const RunAccount& account, NameForm form) {
  JsonObject document(form);
  document.AddText("program", kProgramName)
      .AddText("version", MORVELA_VERSION)
      .AddText("mode", account.mode)
      .AddText("settingsFile", account.settingsFile)
      .AddFlag("settingsFound", account.settingsFound);
  // Without settings the member is left out altogether, so a reader has to test for it. The
  // pointer is only read during this call and must be valid until it returns.
  if (account.settings) document.AddJson("settings", SettingsJson(*account.settings, form));
  document.AddTexts("warnings", account.warnings).AddTexts("errors", account.errors);
  std::vector<std::string> steps;
  // A run that ended before its plan has no "listing", but "steps" is declared outside this block
  // and still written, as an empty array.
  if (account.record) {
    document.AddJson("listing", ListingJson(*account.record, form));
    for (const copyjob::PositionStep& step : account.record->steps)
      steps.push_back(StepJson(step, form));
  }
  return document.AddJson("steps", JsonArray(steps))
             .AddTexts("problems", account.problems)
             .AddTexts("notes", account.notes)
             .AddNumber("exitCode", account.exitCode)
             .Text() +
         "\n";
}

}  // namespace app
