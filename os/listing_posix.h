// The POSIX listing with the reading of the folder and the kind of its file
// system given from outside, so that tests can make a real folder fail
// part-way, lose entries between the reading of a name and the look at its
// time, or count as remote.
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

// Whether the open folder is one whose stats may each be a round trip, so
// that its listing may judge it slow.
using FolderIsRemote = std::function<bool(int folder)>;

FolderListing ListFolderReadBy(const std::string& pattern, const FolderReader& read,
                               const std::function<EntryVisit()>& makeVisit, ListingThreads threads,
                               const FolderIsRemote& isRemote);

}  // namespace os
