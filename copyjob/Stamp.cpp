#include <string>

#include "copyjob/CopyJob.h"
#include "os/os.h"

namespace {

// True when text ends in a backslash that is a character of its own, not the
// second byte of a double-byte character.
bool EndsWithBackslash(const std::string& text) {
  bool lastIsBackslash = false;
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    lastIsBackslash = text[pos] == '\\';
    if (os::IsDbcsLeadByte(static_cast<unsigned char>(text[pos]))) ++pos;
  }
  return lastIsBackslash;
}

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
  const std::optional<os::FileTime> lastWrite = os::OpenedFileLastWrite(path);
  os::UtcFields fields;
  if (!lastWrite || !os::BreakDownUtc(*lastWrite, fields)) return {};
  return StampText(fields);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty() || EndsWithBackslash(folder)) return folder + name;
  return folder + "\\" + name;
}
