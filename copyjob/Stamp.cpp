/*
 * Turns a file's last-write time into text that sorts like the time: FileStamp gets the time and
 * breaks it into UTC fields, StampText pads every field but the year to a fixed width, and
 * StampIsNewer relies on that padding to compare two stamps as plain text.
 */
#include "copyjob/Stamp.h"

#include <optional>

namespace copyjob {
namespace {

std::string Padded(unsigned value, std::size_t width) {
  return PadLeftZeros(std::to_string(value), width);
}

}  // namespace

std::string PadLeftZeros(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

std::string StampText(const os::UtcFields& fields) {
  return std::to_string(fields.year) + "-" + Padded(fields.month, 2) + "-" + Padded(fields.day, 2) +
         " " + Padded(fields.hour, 2) + ":" + Padded(fields.minute, 2) + ":" +
         Padded(fields.second, 2) + ":" + Padded(fields.millisecond, 4);
}

std::string FileStamp(const std::string& path) {
  // A file nobody may open, or one another program holds without sharing,
  // still has the time its folder records.
  std::optional<os::FileTime> lastWrite = os::OpenedFileLastWrite(path);
  if (!lastWrite) lastWrite = os::RecordedLastWrite(path);
  os::UtcFields fields;
  if (!lastWrite || !os::BreakDownUtc(*lastWrite, fields)) return {};
  return StampText(fields);
}

bool StampIsNewer(const std::string& sourceStamp, const std::string& targetStamp) {
  // Plain text order would put year 10000 before 9999, as '1' sorts before '9', so length decides
  // first.
  if (sourceStamp.size() != targetStamp.size()) return sourceStamp.size() > targetStamp.size();
  return sourceStamp > targetStamp;
}

}  // namespace copyjob
