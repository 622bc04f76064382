// The files of the source folder that match the mask, oldest first. The job
// copies from this order and the settings dialog shows it, both through
// FilesInOrder, so that what the dialog shows at a position is what the job
// would copy from there.
#pragma once

#include <cstddef>
#include <functional>
#include <stop_token>
#include <string>

#include "copyjob/FileList.h"
#include "os/listing.h"
#include "os/os.h"

namespace copyjob {

// Lists a pattern as os::ListFolderConcurrently does: the system's own
// listing in a run, an in-memory folder in a test.
using FolderLister = std::function<os::FolderListing(
    const std::string& pattern, const std::function<os::EntryVisit()>& makeVisit)>;

struct OrderedFiles {
  // The text that goes before a listed name to name the file: the source
  // folder, or the folder a mask with a folder part of its own leads to.
  std::string folder;
  // kStopped when given up on a stop request: then the files tell nothing.
  os::FolderSearch search = os::FolderSearch::kNothingMatched;
  // Why the folder could not be read, in the system's words (kUnreadable only).
  std::string error;
  // The `leading` oldest of the matching files (not folders), oldest first;
  // files.Matched() counts all that matched. Every matching file is kept,
  // whatever the year of its time; temporary files (os::IsTemporaryName),
  // another run's or left by a killed one, are never listed: this is the one
  // place that leaves them out.
  FileList files;
  // The files that `othersControl` found another account may control, of
  // which the `leading` + 1 oldest are kept (so that where any is not among
  // the `leading` oldest, one such is kept); Matched() counts all.
  FileList othersControl;
};

// Whether another account may control a matched file (guard::CheckOfListedFiles).
using OthersControlCheck =
    std::function<bool(const std::string& folder, const os::FolderEntry& entry)>;

// Lists `mask` in `sourceFolder` through `list` and keeps the `leading`
// oldest files in order (ListingReach gives how many the positions reach).
// A stop requested through `stop` ends the listing at the next entry.
// `othersControl`, where given, is asked of every matching file.
OrderedFiles FilesInOrder(const FolderLister& list, const std::string& sourceFolder,
                          const std::string& mask, std::size_t leading, std::stop_token stop = {},
                          const OthersControlCheck& othersControl = {});

// The system's own listing, on as many threads as ListingThreadsHere gives.
FolderLister SystemLister();

}  // namespace copyjob
