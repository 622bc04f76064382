// The standard streams, alike on every system: C's own, flushed at once so
// that a line is out before the process can be killed.
#include <cstdio>

#include "os/desktop.h"

namespace os {

void WriteStandardOutput(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void WriteStandardError(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace os
