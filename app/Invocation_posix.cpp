#include "app/Invocation.h"

namespace app {

Start ChooseStart(const os::CommandLine& commandLine) {
  return {ReadArguments(commandLine.arguments), true};
}

}  // namespace app
