#include "app/Program.h"

#include <string>

#include "app/ArgumentText.h"
#include "app/SettingsMode.h"
#include "application/Application.h"
#include "copyjob/CopyJob.h"
#include "guard/Guard.h"
#include "os/os.h"
#include "settings/Settings.h"

namespace app {

namespace {

const char kTitle[] = "Morvela Copy";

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

}  // namespace

ExitCode RunProgram(const os::CommandLine& commandLine) {
  const RunMode mode = ChooseRunMode(ArgumentText(commandLine));

  application::Application application;
  // The title comes first so that even a failing start-up shows a captioned box.
  application.SetTitle(kTitle);
  // Defaults until the file is read, so that the errors of reading it are
  // shown where the others are.
  settings::Settings settings;
  const std::string configFileName = settings::kConfigFileName;
  copyjob::RunRecord record;
  bool settingsDialogShown = false;

  application.Guard([&] {
    application.Initialize();
    application.showMainWindowOnTaskbar = true;

    // Run with rights over other users' files, the job reads not even its
    // settings where another user could have swapped them; the job refuses
    // the rest.
    if (mode != RunMode::Settings) guard::RefuseSettingsOthersControl(configFileName);
    // A configuration that cannot be read is shown, and start-up goes on
    // with whatever was read before the failure.
    application.Guard([&] { settings::Load(configFileName, settings); });

    if (mode == RunMode::Settings) {
      RunSettingsDialog(application, settings, configFileName);
      settingsDialogShown = true;
    } else {
      record = copyjob::RunCopyJob(settings);
      for (const copyjob::PositionStep& step : record.steps) {
        if (step.decision == copyjob::Decision::kRefused) os::LogError(step.detail, kTitle);
      }
    }
  });
  return ExitCodeOf(application, record, settingsDialogShown);
}

}  // namespace app
