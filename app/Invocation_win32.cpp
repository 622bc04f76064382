#include "app/ArgumentText.h"
#include "app/Invocation.h"

namespace app {

Start ChooseStart(const os::CommandLine& commandLine) {
  const bool settings = ChooseRunMode(ArgumentText(commandLine)) == RunMode::Settings;
  return {{settings ? Action::kSettingsDialog : Action::kJob, {}, false, {}}, false};
}

}  // namespace app
