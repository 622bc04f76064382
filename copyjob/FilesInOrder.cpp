#include "copyjob/FilesInOrder.h"

#include <deque>
#include <utility>

#include "os/listing.h"
#include "os/path.h"

namespace copyjob {
namespace {

// Each thread of the listing keeps its own oldest files; none waits for
// another to add one.
os::EntryVisit Keeping(FileList& files, std::stop_token stop) {
  return [&files, stop](const os::FolderEntry& entry) {
    if (stop.stop_requested()) return false;
    // Another run's temporary file is half a copy, and one copied here would
    // be taken for a leftover and removed by the next cleanup; a killed run's
    // is a leftover, never a file of the folder.
    if (!entry.isDirectory && !os::IsTemporaryName(entry.name)) {
      files.Add(entry.lastWrite, entry.name);
    }
    return true;
  };
}

}  // namespace

OrderedFiles FilesInOrder(const FolderLister& list, const std::string& sourceFolder,
                          const std::string& mask, std::size_t leading, std::stop_token stop) {
  const std::string pattern = os::JoinPath(sourceFolder, mask);
  OrderedFiles ordered;
  ordered.folder = os::FolderPart(pattern);
  std::deque<FileList> kept;  // one per thread, never moved while listing
  os::FolderListing listing = list(
      pattern, [&] { return Keeping(kept.emplace_back(FileList::KeepingOldest(leading)), stop); });
  ordered.search = listing.search;
  ordered.error = std::move(listing.error);
  // A folder that could not be opened was given no visit at all.
  if (ordered.search == os::FolderSearch::kStopped || kept.empty()) return ordered;
  ordered.files = std::move(kept.front());
  for (std::size_t i = 1; i < kept.size(); ++i) ordered.files.Merge(kept[i]);
  ordered.files.SortOldestFirst();
  return ordered;
}

FolderLister SystemLister() {
  return [](const std::string& pattern, const std::function<os::EntryVisit()>& makeVisit) {
    return os::ListFolderConcurrently(pattern, makeVisit);
  };
}

}  // namespace copyjob
