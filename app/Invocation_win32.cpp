#include "app/ArgumentText.h"
#include "app/Invocation.h"

namespace app {

Invocation ChooseInvocation(const os::CommandLine& commandLine) {
  return {ChooseRunMode(ArgumentText(commandLine)) == RunMode::Settings ? Action::kSettingsDialog
                                                                        : Action::kJob,
          {}};
}

}  // namespace app
