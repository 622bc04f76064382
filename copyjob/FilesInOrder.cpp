#include "copyjob/FilesInOrder.h"

#include "copyjob/Stamp.h"

namespace copyjob {

OrderedFiles FilesInOrder(const std::string& sourceFolder, const std::string& mask,
                          std::size_t leading, std::stop_token stop) {
  const std::string pattern = JoinPath(sourceFolder, mask);
  OrderedFiles ordered;
  ordered.folder = ListedFolder(pattern);
  SourceListing listing = ListFiles(pattern, leading, stop);
  ordered.stopped = listing.stopped;
  if (ordered.stopped) return ordered;
  ordered.search = listing.search;
  ordered.files = std::move(listing.files);
  ordered.files.SortOldestFirst(leading);
  return ordered;
}

}  // namespace copyjob
