// A process's facts in one line, for the tests that read them in a child
// process and the probe program such a child runs.
#pragma once

#include <string>

#include "os/facts.h"

namespace testing_fs {

inline std::string ProcessDescription(const os::ProcessFacts& process) {
  return "right " + std::to_string(static_cast<int>(process.right)) + ", self " +
         process.self.id.Text() + (process.rightFromProgramFile ? ", from the program file" : "");
}

}  // namespace testing_fs
