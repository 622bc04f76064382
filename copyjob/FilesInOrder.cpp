#include "copyjob/FilesInOrder.h"

#include <deque>
#include <utility>

#include "os/listing.h"
#include "os/path.h"

namespace copyjob {
namespace {

// What one thread of the listing keeps: its own oldest files, and those of
// them another account may control; none waits for another to add one.
struct Kept {
  FileList files;
  FileList othersControl;
};

os::EntryVisit Keeping(Kept& kept, const std::string& folder,
                       const OthersControlCheck& othersControl, std::stop_token stop) {
  return [&kept, &folder, &othersControl, stop](const os::FolderEntry& entry) {
    if (stop.stop_requested()) return false;
    // Another run's temporary file is half a copy, and one copied here would
    // be taken for a leftover and removed by the next cleanup; a killed run's
    // is a leftover, never a file of the folder.
    if (entry.isDirectory || os::IsTemporaryName(entry.name)) return true;
    kept.files.Add(entry.lastWrite, entry.name);
    if (othersControl && othersControl(folder, entry)) {
      kept.othersControl.Add(entry.lastWrite, entry.name);
    }
    return true;
  };
}

}  // namespace

OrderedFiles FilesInOrder(const FolderLister& list, const std::string& sourceFolder,
                          const std::string& mask, std::size_t leading, std::stop_token stop,
                          const OthersControlCheck& othersControl) {
  const std::string pattern = os::JoinPath(sourceFolder, mask);
  OrderedFiles ordered;
  ordered.folder = os::FolderPart(pattern);
  std::deque<Kept> kept;  // one per thread, never moved while listing
  os::FolderListing listing = list(pattern, [&] {
    Kept& own = kept.emplace_back(
        Kept{FileList::KeepingOldest(leading), FileList::KeepingOldest(leading + 1)});
    return Keeping(own, ordered.folder, othersControl, stop);
  });
  ordered.search = listing.search;
  ordered.error = std::move(listing.error);
  // A folder that could not be opened was given no visit at all.
  if (ordered.search == os::FolderSearch::kStopped || kept.empty()) return ordered;
  ordered.files = std::move(kept.front().files);
  ordered.othersControl = std::move(kept.front().othersControl);
  for (std::size_t i = 1; i < kept.size(); ++i) {
    ordered.files.Merge(kept[i].files);
    ordered.othersControl.Merge(kept[i].othersControl);
  }
  ordered.files.SortOldestFirst();
  ordered.othersControl.SortOldestFirst();
  return ordered;
}

FolderLister SystemLister() {
  return [](const std::string& pattern, const std::function<os::EntryVisit()>& makeVisit) {
    return os::ListFolderConcurrently(pattern, makeVisit);
  };
}

}  // namespace copyjob
