#include "app/Program.h"

#include <string>
#include <vector>

#include "app/Invocation.h"
#include "app/Report.h"
#include "app/RunTexts.h"
#include "app/SettingsMode.h"
#include "application/Application.h"
#include "copyjob/CopyJob.h"
#include "copyjob/FileSystem.h"
#include "copyjob/RunText.h"
#include "guard/Guard.h"
#include "os/desktop.h"
#include "os/os.h"
#include "settings/Settings.h"

namespace app {

namespace {

ExitCode ExitCodeOf(const application::Application& application, const copyjob::RunRecord& record,
                    bool settingsDialogShown) {
  // Settings mode is a person at the dialog who has seen every message box;
  // the exit code speaks to schedulers, which only ever start the job.
  if (settingsDialogShown) return kExitOk;
  if (application.ErrorsShown() > 0) return kExitErrorShown;
  if (record.SourceUnreadable()) return kExitSourceUnreadable;
  if (record.CopiesFailed() > 0) return kExitCopyFailed;
  return kExitOk;
}

void Print(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  os::WriteStandardOutput(text);
}

void PrintSteps(const copyjob::RunRecord& record) {
  std::vector<std::string> lines;
  for (const copyjob::PositionStep& step : record.steps) lines.push_back(copyjob::StepLine(step));
  Print(lines);
}

// The dry run: the plan, printed, and nothing carried out. A refusal or an
// undecided time is in the plan and counts as it would in a real run.
void DryRun(const settings::Settings& settings, const std::string& configFileName,
            const copyjob::FileSystem& system, copyjob::RunRecord& record) {
  Print(copyjob::SettingsLines(settings, os::FullPath(configFileName)));
  record = copyjob::PlanCopyJob(settings, system);
  Print(copyjob::ListingLines(record));
  PrintSteps(record);
}

void RunJob(const settings::Settings& settings, bool verbose, const copyjob::FileSystem& system,
            copyjob::RunRecord& record) {
  record = copyjob::PlanCopyJob(settings, system);
  copyjob::CarryOut(record, system);
  for (const std::string& failure : copyjob::FailureTexts(record)) ReportCopyFailure(failure);
  if (verbose) {
    Print({copyjob::ListingLines(record).front()});
    PrintSteps(record);
  }
}

class Run {
 public:
  explicit Run(Action action) : action_(action) {
    // The title comes first so that even a failing start-up shows a captioned box.
    application_.SetTitle(kTitle);
  }

  ExitCode Go() {
    application_.Guard([&] { Steps(); });
    if (!settingsFound_) ReportMissingSettings(kConfigFileName);
    return ExitCodeOf(application_, record_, settingsDialogShown_);
  }

 private:
  static constexpr const char* kConfigFileName = settings::kConfigFileName;

  bool SettingsMode() const { return action_ == Action::kSettingsDialog; }

  void Steps() {
    application_.Initialize();
    application_.showMainWindowOnTaskbar = true;
    guard::RefuseRightsFromTheProgramFile(system_.facts);
    // Where there is no dialog, nothing is read for it.
    if (SettingsMode()) RequireSettingsDialog();
    // Run with rights over other users' files, the job reads not even its
    // settings where another user could have swapped them; the job refuses
    // the rest.
    if (!SettingsMode()) guard::RefuseSettingsOthersControl(kConfigFileName, system_.facts);
    // A configuration that cannot be read is shown, and start-up goes on
    // with whatever was read before the failure.
    std::vector<std::string> warnings;
    application_.Guard(
        [&] { settingsFound_ = LoadSettings(kConfigFileName, settings_, warnings); });
    if (SettingsMode()) {
      RunSettingsDialog(application_, settings_, kConfigFileName);
      settingsDialogShown_ = true;
      return;
    }
    for (const std::string& warning : warnings) ReportSettingsWarning(warning);
    if (action_ == Action::kDryRun) {
      DryRun(settings_, kConfigFileName, system_, record_);
    } else {
      RunJob(settings_, action_ == Action::kVerboseJob, system_, record_);
    }
  }

  const Action action_;
  // Everything the job asks of the system goes through this one value.
  const copyjob::FileSystem system_ = copyjob::SystemFileSystem();
  application::Application application_;
  // Defaults until the file is read, so that the errors of reading it are
  // shown where the others are.
  settings::Settings settings_;
  copyjob::RunRecord record_;
  bool settingsFound_ = true;
  bool settingsDialogShown_ = false;
};

}  // namespace

ExitCode RunProgram(const os::CommandLine& commandLine) {
  const Invocation invocation = ChooseInvocation(commandLine);
  switch (invocation.action) {
    case Action::kHelp:
      os::WriteStandardOutput(UsageText());
      return kExitOk;
    case Action::kVersion:
      os::WriteStandardOutput(VersionText());
      return kExitOk;
    case Action::kUsageError:
      os::WriteStandardError(ErrorStreamLine(Gravity::kError, UsageErrorText(invocation.error),
                                             os::StandardErrorIsTheJournal()));
      return kExitUsage;
    default:
      return Run(invocation.action).Go();
  }
}

}  // namespace app
