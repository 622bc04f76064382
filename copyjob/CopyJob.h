// The copy job: list the source folder, order oldest first, pick the files at
// the configured positions and copy them into the target folder.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace settings {
struct Settings;
}

namespace copyjob {

struct CopyJobOutcome {
  std::size_t copiesAttempted = 0;
  std::size_t copiesFailed = 0;
  // The source folder could not be listed (missing, refused, offline): the
  // job ended there, as silently as when nothing matches.
  bool sourceUnreadable = false;
  // Why copies were refused (fw::Refusal): each also counts as failed.
  // Nothing else would tell which listed file was passed over, and why.
  std::vector<std::string> refusals;
};

// Runs the job once. Throws fw::RangeError for an empty source folder setting
// and fw::ListIndexError for a negative position (before any copy).
CopyJobOutcome RunCopyJob(const settings::Settings& settings);

}  // namespace copyjob
