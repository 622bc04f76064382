// The copy job: list the source folder, order oldest first, pick the files at
// the configured positions and copy them into the target folder.
#pragma once

#include <cstddef>
#include <string>

#include "os/os.h"

class TDataModule_Settings;

// Prepends "0" until text is at least width long; never cuts.
std::string PadLeftZeros(std::string text, std::size_t width);
// "2008-10-14 00:10:23:0045" from UTC fields.
std::string StampText(const os::UtcFields& fields);
// The stamp text of a file's last-write time; empty when it cannot be read.
std::string FileStamp(const std::string& path);
// folder + name, with one backslash between them when folder needs one.
std::string JoinPath(const std::string& folder, const std::string& name);

struct CopyJobOutcome {
  std::size_t copiesAttempted = 0;
  std::size_t copiesFailed = 0;
};

// Runs the job once. Throws fw::RangeError for an empty source folder and
// fw::ListIndexError for a negative position (before any copy).
CopyJobOutcome RunCopyJob(const TDataModule_Settings& settings);
