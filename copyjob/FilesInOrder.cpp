#include "copyjob/FilesInOrder.h"

#include "os/path.h"

namespace copyjob {
OrderedFiles FilesInOrder(const std::string& sourceFolder, const std::string& mask,
                          std::size_t leading, std::stop_token stop) {
  const std::string pattern = os::JoinPath(sourceFolder, mask);
  OrderedFiles ordered;
  ordered.folder = os::FolderPart(pattern);
  ordered.files = FileList::KeepingOldest(leading);
  os::FolderListing listing = os::ListFolder(pattern, [&](const os::FolderEntry& entry) {
    if (stop.stop_requested()) return false;
    // Another run's temporary file is half a copy, and one copied here would
    // be taken for a leftover and removed by the next cleanup; a killed run's
    // is a leftover, never a file of the folder.
    if (!entry.isDirectory && !os::IsTemporaryName(entry.name)) {
      ordered.files.Add(entry.lastWrite, entry.name);
    }
    return true;
  });
  ordered.search = listing.search;
  ordered.error = std::move(listing.error);
  if (ordered.search == os::FolderSearch::kStopped) {
    ordered.files = FileList();
  } else {
    ordered.files.SortOldestFirst();
  }
  return ordered;
}

}  // namespace copyjob
