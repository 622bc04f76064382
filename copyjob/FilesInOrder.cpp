#include "copyjob/FilesInOrder.h"

#include <algorithm>
#include <optional>

#include "copyjob/Stamp.h"
#include "framework/Conversions.h"

namespace copyjob {

OrderedFiles FilesInOrder(const std::string& sourceFolder, const std::string& mask,
                          std::size_t leading, std::stop_token stop) {
  const std::string pattern = JoinPath(sourceFolder, mask);
  OrderedFiles ordered;
  ordered.folder = ListedFolder(pattern);
  SourceListing listing = ListFiles(pattern, stop);
  ordered.stopped = listing.stopped;
  if (ordered.stopped) return ordered;
  ordered.search = listing.search;
  ordered.files = std::move(listing.files);
  ordered.files.SortOldestFirst(leading);
  return ordered;
}

std::size_t LeadingFor(const std::vector<std::string>& Positions) {
  std::size_t leading = 0;
  for (const std::string& text : Positions) {
    const std::optional<std::int32_t> position = fw::TryStrToInt(text);
    if (position && *position >= 0) {
      leading = std::max(leading, static_cast<std::size_t>(*position) + 1);
    }
  }
  return leading;
}

}  // namespace copyjob
