// The steps of the copy job between listing and copying, apart so that each
// can be tried on its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "os/os.h"

namespace copyjob {

// One listed file. A stamp shows the last-write time to the millisecond, so
// the time is kept to the millisecond too: files whose stamps are equal have
// equal times here.
struct ListedFile {
  std::uint64_t stampMilliseconds = 0;
  std::string name;
};

// The files (not folders) matching the search pattern, in the file system's
// order; entries whose time cannot be broken down are left out. Empty when
// the search finds nothing at all or cannot start.
std::optional<std::vector<ListedFile>> ListFiles(const std::string& pattern);

// Oldest first; equal stamps by name without regard to case, then by the
// name's bytes, so that the order is total and does not depend on the
// file system's listing order.
void SortOldestFirst(std::vector<ListedFile>& FileList);

// The names at the zero-based positions, in the order of Positions,
// duplicates kept, positions beyond the list skipped. Throws
// fw::ListIndexError for a negative position before returning anything.
std::vector<std::string> SelectNames(const std::vector<ListedFile>& FileList,
                                     const std::vector<std::string>& Positions);

// Whether a source with sourceStamp should replace a target with targetStamp
// in "if newest" mode. A missing (empty) stamp is older than any other; a
// stamp with a longer year is newer than one with a shorter year.
bool StampIsNewer(const std::string& sourceStamp, const std::string& targetStamp);

}  // namespace copyjob
