// Prints what os::LookAtProcess finds in this process: a test runs it as a
// set-user-id program, whose rights come from the file.
#include <cstdio>

#include "os/facts.h"
#include "os/tests/ProcessDescription.h"

int main() {
  std::fputs(testing_fs::ProcessDescription(os::LookAtProcess()).c_str(), stdout);
  return 0;
}
