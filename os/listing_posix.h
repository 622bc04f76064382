// The POSIX listing with the reading of the folder given from outside, so
// that tests can make a real folder fail part-way or lose entries between
// the reading of a name and the look at its time.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

#include "os/listing.h"

namespace os {

// Reads the next records of the open folder into buffer, as getdents64
// does: the bytes filled, 0 at the end, -1 with errno set on failure.
using FolderReader = std::function<ssize_t(int folder, char* buffer, std::size_t size)>;

FolderListing ListFolderReadBy(const std::string& pattern, const FolderReader& read,
                               const std::function<EntryVisit()>& makeVisit,
                               ListingThreads threads);

}  // namespace os
