#include "app/Program.h"

#include <string>
#include <string_view>
#include <vector>

#include "app/Check.h"
#include "app/Invocation.h"
#include "app/Report.h"
#include "app/RunJson.h"
#include "app/RunTexts.h"
#include "app/SettingsMode.h"
#include "application/Application.h"
#include "copyjob/CopyJob.h"
#include "copyjob/FileSystem.h"
#include "copyjob/RunText.h"
#include "framework/Exceptions.h"
#include "guard/Guard.h"
#include "os/desktop.h"
#include "os/os.h"
#include "settings/Settings.h"

namespace app {

namespace {

// What a full disk or a closed pipe made of standard output, told as GNU
// tools tell it.
void Write(std::string_view text) {
  try {
    os::WriteStandardOutput(text);
  } catch (const fw::SystemError& error) {
    throw fw::Exception("write error: " + error.Message());
  }
}

void Print(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  Write(text);
}

std::vector<std::string> StepLines(const copyjob::RunRecord& record) {
  std::vector<std::string> lines;
  for (const copyjob::PositionStep& step : record.steps) lines.push_back(copyjob::StepLine(step));
  return lines;
}

std::string ModeName(Action action) {
  switch (action) {
    case Action::kCheck:
      return "check";
    case Action::kDryRun:
      return "dry-run";
    default:
      return "verbose";
  }
}

// The console programs show an error as a line on standard error, never in
// a box, and keep it for the JSON document.
application::ErrorOutlets ConsoleOutlets(std::vector<std::string>& errors) {
  const auto show = [&errors](const std::string& text) {
    errors.push_back(text);
    WriteErrorLine(Gravity::kError, text);
  };
  return {[] { return true; },
          [show](os::WindowHandle, const std::string& text, const std::string&) { show(text); },
          [show](const std::string& text, const std::string&) { show(text); }};
}

class Run {
 public:
  explicit Run(const Start& start)
      : invocation_(start.invocation),
        console_(start.console),
        application_(start.console ? ConsoleOutlets(errors_) : application::ErrorOutlets{}) {
    // The title comes first so that even a failing start-up shows a captioned box.
    application_.SetTitle(kTitle);
  }

  ExitCode Go() {
    application_.Guard([&] { Steps(); });
    if (!settingsFound_) ReportMissingSettings(kConfigFileName, Outlets());
    const ExitCode code = Asked() == Action::kCheck ? CheckExitCode() : RunExitCode();
    const int errorsBefore = application_.ErrorsShown();
    application_.Guard([&] { Finish(code); });
    return application_.ErrorsShown() > errorsBefore ? kExitErrorShown : code;
  }

 private:
  static constexpr const char* kConfigFileName = settings::kConfigFileName;

  Action Asked() const { return invocation_.action; }
  bool SettingsMode() const { return Asked() == Action::kSettingsDialog; }
  bool OnlyLooks() const { return Asked() == Action::kDryRun || Asked() == Action::kCheck; }
  bool PrintsText() const { return !invocation_.json; }

  // Events are the desktop program's report; a run that only looks leaves
  // the log as it was.
  ReportOutlets Outlets() const { return {!OnlyLooks(), console_}; }

  void Steps() {
    application_.Initialize();
    application_.showMainWindowOnTaskbar = true;
    guard::RefuseRightsFromTheProgramFile(system_.facts);
    // Where there is no dialog, nothing is read for it.
    if (SettingsMode()) RequireSettingsDialog(console_);
    for (const std::string& folder : invocation_.folders) EnterFolder(folder);
    // Run with rights over other users' files, the job reads not even its
    // settings where another user could have swapped them; the job refuses
    // the rest.
    if (!SettingsMode()) guard::RefuseSettingsOthersControl(kConfigFileName, system_.facts);
    settingsFile_ = os::FullPath(kConfigFileName);
    // A configuration that cannot be read is shown, and start-up goes on
    // with whatever was read before the failure.
    application_.Guard(
        [&] { settingsFound_ = LoadSettings(kConfigFileName, settings_, warnings_); });
    if (SettingsMode()) {
      RunSettingsDialog(application_, settings_, kConfigFileName);
      settingsDialogShown_ = true;
      return;
    }
    for (const std::string& warning : warnings_) ReportSettingsWarning(warning, Outlets());
    if (Asked() == Action::kDryRun) return DryRun();
    if (Asked() == Action::kCheck) return Check();
    RunJob();
  }

  static void EnterFolder(const std::string& folder) {
    try {
      os::ChangeWorkingFolder(folder);
    } catch (const fw::SystemError& error) {
      throw fw::Exception(EnterFolderErrorText(folder, error.Message()));
    }
  }

  // The dry run: the plan, printed, and nothing carried out. A refusal or an
  // undecided time is in the plan and counts as it would in a real run.
  void DryRun() {
    if (PrintsText()) Print(copyjob::SettingsLines(settings_, settingsFile_));
    Plan();
    if (PrintsText()) Print(copyjob::ListingLines(record_));
    if (PrintsText()) Print(StepLines(record_));
  }

  void Check() {
    Plan();
    Findings findings = JudgePlan(record_, system_);
    for (const std::string& problem : findings.problems) ReportCopyFailure(problem, Outlets());
    problems_ = std::move(findings.problems);
    notes_ = std::move(findings.notes);
  }

  void RunJob() {
    Plan();
    copyjob::CarryOut(record_, system_);
    problems_ = copyjob::FailureTexts(record_);
    // One line says what a missing target folder makes of every copy.
    if (!problems_.empty()) {
      const std::string target = TargetFolderProblem(record_, system_);
      if (!target.empty()) problems_.insert(problems_.begin(), target);
    }
    for (const std::string& failure : problems_) ReportCopyFailure(failure, Outlets());
    if (Asked() == Action::kVerboseJob && PrintsText()) {
      Print({copyjob::ListingLines(record_).front()});
      Print(StepLines(record_));
    }
  }

  void Plan() {
    record_ = copyjob::PlanCopyJob(settings_, system_);
    planned_ = true;
  }

  ExitCode RunExitCode() const {
    // Settings mode is a person at the dialog who has seen every message box;
    // the exit code speaks to schedulers, which only ever start the job.
    if (settingsDialogShown_) return kExitOk;
    if (application_.ErrorsShown() > 0) return kExitErrorShown;
    if (record_.SourceUnreadable()) return kExitSourceUnreadable;
    if (record_.CopiesFailed() > 0) return kExitCopyFailed;
    return kExitOk;
  }

  std::size_t ThingsWrong() const {
    return warnings_.size() + problems_.size() +
           static_cast<std::size_t>(application_.ErrorsShown());
  }

  ExitCode CheckExitCode() const { return ThingsWrong() > 0 ? kExitErrorShown : kExitOk; }

  void Finish(ExitCode code) {
    if (invocation_.json) return Write(RunJson(Account(code), NameFormHere()));
    if (Asked() != Action::kCheck) return;
    for (const std::string& note : notes_) Print({"note: " + note});
    Print({CheckVerdictText(settingsFile_, ThingsWrong())});
  }

  RunAccount Account(ExitCode code) const {
    return {ModeName(Asked()),
            settingsFile_,
            settingsFound_,
            &settings_,
            warnings_,
            errors_,
            problems_,
            notes_,
            planned_ ? &record_ : nullptr,
            code};
  }

  const Invocation invocation_;
  const bool console_;
  // Everything the job asks of the system goes through this one value.
  const copyjob::FileSystem system_ = copyjob::SystemFileSystem();
  std::vector<std::string> errors_;
  application::Application application_;
  std::string settingsFile_ = settings::kConfigFileName;
  // Defaults until the file is read, so that the errors of reading it are
  // shown where the others are.
  settings::Settings settings_;
  std::vector<std::string> warnings_;
  copyjob::RunRecord record_;
  bool planned_ = false;
  std::vector<std::string> problems_;
  std::vector<std::string> notes_;
  bool settingsFound_ = true;
  bool settingsDialogShown_ = false;
};

// --help and --version: the text, or the write error as the exception
// display of a run would show it.
ExitCode Answer(const std::string& text) {
  try {
    Write(text);
    return kExitOk;
  } catch (const fw::Exception& error) {
    WriteErrorLine(Gravity::kError, application::WithClosingPeriod(error.Message()));
    return kExitErrorShown;
  }
}

ExitCode RunStart(const Start& start) {
  const Invocation& invocation = start.invocation;
  switch (invocation.action) {
    case Action::kHelp:
      return Answer(UsageText());
    case Action::kVersion:
      return Answer(VersionText());
    case Action::kUsageError:
      WriteErrorLine(Gravity::kError, UsageErrorText(invocation.error));
      return kExitUsage;
    default:
      return Run(start).Go();
  }
}

}  // namespace

ExitCode RunProgram(const os::CommandLine& commandLine) {
  return RunStart(ChooseStart(commandLine));
}

ExitCode RunConsoleProgram(const std::vector<std::string>& arguments) {
  return RunStart({ReadArguments(arguments), true});
}

}  // namespace app
