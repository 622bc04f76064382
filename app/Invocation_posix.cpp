#include "app/Invocation.h"

namespace app {

Invocation ChooseInvocation(const os::CommandLine& commandLine) {
  return ReadArguments(commandLine.arguments);
}

}  // namespace app
