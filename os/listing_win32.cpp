// The Windows listing: the directory search hands out each name with its
// times, so one pass on one thread is the least it can cost.
#include "os/listing.h"

namespace os {

ListingThreads ListingThreadsHere() {
  return {};
}

FolderListing ListFolderConcurrently(const std::string& pattern,
                                     const std::function<EntryVisit()>& makeVisit, ListingThreads) {
  return ListFolder(pattern, makeVisit());
}

}  // namespace os
