#include "app/Program.h"

#include <memory>

#include "app/ArgumentText.h"
#include "app/SettingsMode.h"
#include "application/Application.h"
#include "copyjob/CopyJob.h"
#include "settings/DM_Settings.h"

namespace {

const char kTitle[] = "Morvela Copy";

// Owns the process's one settings store and keeps the global reference to it
// valid exactly as long as the store lives.
class SettingsStore {
 public:
  SettingsStore() : store_(std::make_unique<TDataModule_Settings>()) {
    DataModule_Settings = store_.get();
  }
  ~SettingsStore() { DataModule_Settings = nullptr; }
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  TDataModule_Settings& operator*() const { return *store_; }

 private:
  std::unique_ptr<TDataModule_Settings> store_;
};

ExitCode ExitCodeOf(const fw::TApplication& application, const CopyJobOutcome& outcome,
                    bool settingsDialogShown) {
  // Settings mode is a person at the dialog who has seen every message box;
  // the exit code speaks to schedulers, which only ever start the job.
  if (settingsDialogShown) return kExitOk;
  if (application.ErrorsShown() > 0) return kExitErrorShown;
  if (outcome.sourceUnreadable) return kExitSourceUnreadable;
  if (outcome.copiesFailed > 0) return kExitCopyFailed;
  return kExitOk;
}

}  // namespace

ExitCode RunProgram(const os::CommandLine& commandLine) {
  const RunMode mode = ChooseRunMode(ArgumentText(commandLine));

  fw::TApplication application;
  // The title comes first so that even a failing start-up shows a captioned box.
  application.SetTitle(kTitle);
  std::unique_ptr<SettingsStore> store;
  CopyJobOutcome outcome;
  bool settingsDialogShown = false;

  application.Guard([&] {
    application.Initialize();
    application.MainFormOnTaskBar = true;

    store = std::make_unique<SettingsStore>();
    // A configuration that cannot be read is shown, and start-up goes on
    // with whatever was read before the failure.
    application.Guard([&] { (**store).DataModuleCreate(); });

    if (mode == RunMode::Settings) {
      CreateSettingsDialog(application);
      settingsDialogShown = true;
    } else {
      outcome = RunCopyJob(**store);
    }
    application.Run();
  });
  return ExitCodeOf(application, outcome, settingsDialogShown);
}
