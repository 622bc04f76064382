#include "copyjob/FileList.h"

#include <algorithm>

#include "framework/Conversions.h"
#include "framework/Exceptions.h"

namespace copyjob {
namespace {

constexpr os::FileTime kTicksPerMillisecond = 10'000;

std::int32_t PositionNumber(const std::string& text) {
  const std::optional<std::int32_t> number = fw::TryStrToInt(text);
  if (!number) throw fw::Exception("'" + text + "' is not a valid integer value");
  return *number;
}

}  // namespace

std::optional<std::vector<ListedFile>> ListFiles(const std::string& pattern) {
  std::vector<ListedFile> FileList;
  os::UtcFields fields;
  const bool found = os::ListFolder(pattern, [&](const os::FolderEntry& entry) {
    if (entry.isDirectory || !os::BreakDownUtc(entry.lastWrite, fields)) return;
    FileList.push_back({entry.lastWrite / kTicksPerMillisecond, std::string(entry.name)});
  });
  if (!found) return std::nullopt;
  return FileList;
}

void SortOldestFirst(std::vector<ListedFile>& FileList) {
  std::sort(FileList.begin(), FileList.end(), [](const ListedFile& a, const ListedFile& b) {
    if (a.stampMilliseconds != b.stampMilliseconds) {
      return a.stampMilliseconds < b.stampMilliseconds;
    }
    const int byName = os::CompareTextIgnoreCase(a.name, b.name);
    return byName != 0 ? byName < 0 : a.name < b.name;
  });
}

std::vector<std::string> SelectNames(const std::vector<ListedFile>& FileList,
                                     const std::vector<std::string>& Positions) {
  const auto count = static_cast<std::int64_t>(FileList.size());
  std::vector<std::string> SelectedNames;
  for (const std::string& text : Positions) {
    const std::int32_t position = PositionNumber(text);
    if (position < 0) throw fw::ListIndexError(position);
    if (position < count) SelectedNames.push_back(FileList[position].name);
  }
  return SelectedNames;
}

bool StampIsNewer(const std::string& sourceStamp, const std::string& targetStamp) {
  if (sourceStamp.size() != targetStamp.size()) return sourceStamp.size() > targetStamp.size();
  return sourceStamp > targetStamp;
}

}  // namespace copyjob
