// A folder listing whose visits may run on several threads at once. On Linux
// a folder's names come in one stream but each last-write time costs a call
// of its own, and those calls scale with the cores, or on a remote folder
// with the requests in flight; on Windows the search hands out the times
// with the names, and one thread lists.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "os/os.h"

namespace os {

// A visit as ListFolder takes it. Each one is called from one thread only.
using EntryVisit = std::function<bool(const FolderEntry&)>;

// How a listing may spread its work. The calling thread lists alone at
// first, timing its stats; it starts `workers` more threads once more than
// `serialEntries` names have matched (a thread costs more than the calls it
// saves in a small folder) or as soon as its stats take `slowStat` or longer
// on average (a cold disk); on a folder across a network or in a user-space
// file system, slow stats start `slowFolderWorkers` instead: each is then a
// round trip that waits rather than works. A `slowStat` of 0 judges no
// folder slow; no workers of either kind: the calling thread lists alone.
struct ListingThreads {
  std::size_t workers = 0;
  std::size_t serialEntries = 0;
  std::size_t slowFolderWorkers = 0;
  std::chrono::nanoseconds slowStat{0};
};

// The threads a listing of this process may use: besides the calling one,
// one per core the process may run on, at most 8, none on one core; and 64
// in flight on a remote folder whose stats are round trips.
ListingThreads ListingThreadsHere();

// Lists as ListFolder does (the same entries, times, rules and outcome),
// calling `makeVisit` for each thread that will visit entries, on the
// calling thread and before that thread's first visit; each visit made is
// called only from its own thread. Which thread visits which entry, and in
// which order, is not told: a caller that keeps entries per visit merges
// them after the return. A visit that returns false ends the listing as
// kStopped; visits of the other threads may still run for entries already
// handed to them. An exception thrown by a visit ends the listing and is
// rethrown here, after every thread has ended.
FolderListing ListFolderConcurrently(const std::string& pattern,
                                     const std::function<EntryVisit()>& makeVisit,
                                     ListingThreads threads = ListingThreadsHere());

}  // namespace os
