#include "copyjob/LastWrite.h"

namespace copyjob {

std::optional<os::FileTime> LastWrite(const std::string& path) {
  // A file nobody may open, or one another program holds without sharing,
  // still has the time its folder records.
  if (std::optional<os::FileTime> opened = os::OpenedFileLastWrite(path)) return opened;
  return os::RecordedLastWrite(path);
}

}  // namespace copyjob
