// The listing with worker threads against the same listing on one thread,
// on real folders: the same entries with the same times, the same outcome.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "os/listing_posix.h"
#include "os/os.h"
#include "os/tests/TempFolder.h"

namespace {

using testing_fs::TempFolder;

struct Listed {
  std::string name;
  bool isDirectory;
  os::FileTime lastWrite;
  bool operator==(const Listed&) const = default;
  bool operator<(const Listed& other) const { return name < other.name; }
};

void PrintTo(const Listed& listed, std::ostream* out) {
  *out << listed.name << (listed.isDirectory ? "/" : "") << "@" << listed.lastWrite;
}

struct Outcome {
  os::FolderListing listing;
  std::vector<Listed> entries;  // by name: the threads' order is no promise
  std::size_t visits = 0;       // one per thread that was given a visit
};

// Reads the folder as the listing does, in pieces of at most `piece` bytes,
// so that a small folder takes many reads; `afterRead` sees each piece's
// names before the listing does.
struct Reader {
  std::size_t piece = 1 << 20;
  int failAtRead = 0;  // 0: never
  std::function<void(int folder, const std::vector<std::string>& names)> afterRead;
  int reads = 0;

  ssize_t operator()(int folder, char* buffer, std::size_t size) {
    if (++reads == failAtRead) {
      errno = EIO;
      return -1;
    }
    const ssize_t filled = ::syscall(SYS_getdents64, folder, buffer, std::min(size, piece));
    if (filled > 0 && afterRead) {
      std::vector<std::string> names;
      for (ssize_t at = 0; at < filled;) {
        const auto* record = reinterpret_cast<const dirent64*>(buffer + at);
        names.emplace_back(record->d_name);
        at += record->d_reclen;
      }
      afterRead(folder, names);
    }
    return filled;
  }
};

Outcome List(const std::string& pattern, Reader reader, os::ListingThreads threads, bool remote) {
  Outcome outcome;
  std::deque<std::vector<Listed>> perThread;
  outcome.listing = os::ListFolderReadBy(
      pattern, std::ref(reader),
      [&] {
        std::vector<Listed>& entries = perThread.emplace_back();
        return [&entries](const os::FolderEntry& entry) {
          // Each listing has a folder of its own, made anew: the folders'
          // own times differ between them, the files' do not.
          const os::FileTime time = entry.isDirectory ? 0 : entry.lastWrite;
          entries.push_back({std::string(entry.name), entry.isDirectory, time});
          return true;
        };
      },
      threads, [remote](int) { return remote; });
  outcome.visits = perThread.size();
  for (const auto& entries : perThread) {
    outcome.entries.insert(outcome.entries.end(), entries.begin(), entries.end());
  }
  std::sort(outcome.entries.begin(), outcome.entries.end());
  return outcome;
}

void Put(const std::string& path, os::FileTime time) {
  testing_fs::WriteFile(path, "x");
  testing_fs::SetLastWrite(path, time);
}

constexpr std::size_t kFiles = 3000;
const os::FileTime kTime = testing_fs::MakeFileTime(2022, 6, 1);

struct Case {
  const char* what;
  std::function<void(const TempFolder&)> make;
  std::function<Reader(const TempFolder&)> reader;
  const char* mask;
  os::FolderSearch search;
};

const Case kCases[] = {
    {"equal times",
     [](const TempFolder& folder) {
       for (std::size_t i = 0; i < kFiles; ++i) {
         Put(folder / ("f" + std::to_string(i) + ".txt"), kTime + static_cast<int>(i % 3));
       }
     },
     [](const TempFolder&) { return Reader{}; }, "*.txt", os::FolderSearch::kFound},
    {"names differing only in case",
     [](const TempFolder& folder) {
       for (std::size_t i = 0; i < kFiles / 3; ++i) {
         const std::string n = std::to_string(i);
         for (const std::string& name :
              {"case" + n + ".txt", "CASE" + n + ".TXT", "Case" + n + ".Txt"}) {
           Put(folder / name, kTime);
         }
       }
       testing_fs::MakeFolder(folder / "Case.TXT");
     },
     [](const TempFolder&) { return Reader{}; }, "CASE*", os::FolderSearch::kFound},
    // Every third name is removed once read, before its time is taken:
    // left out on both, as if gone a moment earlier.
    {"entries vanishing during the listing",
     [](const TempFolder& folder) {
       for (std::size_t i = 0; i < kFiles; ++i) {
         Put(folder / ("v" + std::to_string(i) + ".txt"), kTime + static_cast<int>(i));
       }
     },
     [](const TempFolder&) {
       Reader reader;
       reader.piece = 4096;
       reader.afterRead = [](int folder, const std::vector<std::string>& names) {
         for (std::size_t i = 0; i < names.size(); i += 3) {
           if (names[i] != "." && names[i] != "..") ::unlinkat(folder, names[i].c_str(), 0);
         }
       };
       return reader;
     },
     "*", os::FolderSearch::kFound},
    // What was read before the failure is visited, and the failure told.
    {"a folder that fails part-way",
     [](const TempFolder& folder) {
       for (std::size_t i = 0; i < kFiles; ++i) {
         Put(folder / ("p" + std::to_string(i) + ".txt"), kTime + static_cast<int>(i));
       }
     },
     [](const TempFolder&) {
       Reader reader;
       reader.piece = 8192;
       reader.failAtRead = 6;
       return reader;
     },
     "*.txt", os::FolderSearch::kUnreadable},
    {"nothing matched",
     [](const TempFolder& folder) {
       for (std::size_t i = 0; i < kFiles; ++i) Put(folder / ("n" + std::to_string(i)), kTime);
     },
     [](const TempFolder&) { return Reader{}; }, "*.doc", os::FolderSearch::kNothingMatched},
};

// Ways to spread a listing, each with the threads it ends up visiting on
// when names match: fast folders after a serial start of 0, 100 or 200
// names; a remote folder whose every stat counts as slow, which starts its
// many threads at once whatever the serial start, and the same folder local,
// where slow stats start the threads for the cores at once (a cold disk
// only queues more requests than that); and a folder too small for any.
constexpr os::ListingThreads kEveryStatSlow{2, kFiles * 2, 24, std::chrono::nanoseconds{1}};
struct Threading {
  os::ListingThreads threads;
  bool remote;
  std::size_t visits;
};
const Threading kThreadings[] = {
    {{4, 0}, false, 5},         {{8, 100}, false, 9},       {{2, 200}, true, 3},
    {kEveryStatSlow, true, 25}, {kEveryStatSlow, false, 3}, {{3, kFiles * 2}, false, 1},
};

TEST(ConcurrentListing, GivesWhatTheListingOnOneThreadGives) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::vector<Outcome> outcomes;
    // Each listing in a folder of its own, made alike: the vanishing entries
    // vanish for good.
    for (std::size_t run = 0; run <= std::size(kThreadings); ++run) {
      const TempFolder folder(testing_fs::MemoryFileSystem());
      c.make(folder);
      const Threading threading = run == 0 ? Threading{{}, false, 1} : kThreadings[run - 1];
      outcomes.push_back(
          List(folder / c.mask, c.reader(folder), threading.threads, threading.remote));
    }
    const Outcome& serial = outcomes.front();
    EXPECT_EQ(serial.listing.search, c.search);
    EXPECT_EQ(serial.visits, 1u);
    if (c.search == os::FolderSearch::kUnreadable) {
      EXPECT_EQ(serial.listing.error, std::strerror(EIO));
      EXPECT_FALSE(serial.entries.empty());
      EXPECT_LT(serial.entries.size(), kFiles);
    }
    for (std::size_t run = 1; run < outcomes.size(); ++run) {
      SCOPED_TRACE("threading " + std::to_string(run));
      const Outcome& threaded = outcomes[run];
      EXPECT_EQ(threaded.listing.search, serial.listing.search);
      EXPECT_EQ(threaded.listing.error, serial.listing.error);
      EXPECT_EQ(threaded.entries, serial.entries);
      if (c.search != os::FolderSearch::kNothingMatched) {
        EXPECT_EQ(threaded.visits, kThreadings[run - 1].visits);
      }
    }
  }
}

// A visit that answers false, or throws, ends the listing on every thread,
// and the outcome or the exception comes back to the caller.
TEST(ConcurrentListing, AVisitEndsItOnEveryThread) {
  const TempFolder folder(testing_fs::MemoryFileSystem());
  for (std::size_t i = 0; i < kFiles; ++i) Put(folder / ("s" + std::to_string(i)), kTime);
  std::mutex mutex;
  std::size_t visited = 0;
  const auto counting = [&](bool throws) {
    return [&, throws] {
      return os::EntryVisit([&, throws](const os::FolderEntry&) {
        const std::lock_guard lock(mutex);
        if (++visited == kFiles / 2 && throws) throw std::runtime_error("visit failed");
        return visited < kFiles / 2;
      });
    };
  };
  EXPECT_EQ(os::ListFolderConcurrently(folder / "*", counting(false), {4, 0}).search,
            os::FolderSearch::kStopped);
  EXPECT_LT(visited, kFiles);
  visited = 0;
  EXPECT_THROW(os::ListFolderConcurrently(folder / "*", counting(true), {4, 0}),
               std::runtime_error);
}

// However slow the visits, the folder is read only a few pieces ahead of
// them: a listing that read on to the end first would hold every name of a
// folder of millions at once.
TEST(ConcurrentListing, ReadsOnlyAFewPiecesAheadOfTheVisits) {
  constexpr std::size_t kMany = 20000;
  const TempFolder folder(testing_fs::MemoryFileSystem());
  for (std::size_t i = 0; i < kMany; ++i) Put(folder / ("r" + std::to_string(i) + ".txt"), kTime);
  std::atomic<std::size_t> read{0};
  std::atomic<std::size_t> visited{0};
  std::atomic<std::size_t> mostAhead{0};
  Reader reader;
  reader.piece = 4096;  // some 128 of these names a read
  reader.afterRead = [&](int, const std::vector<std::string>& names) { read += names.size(); };
  const auto makeVisit = [&] {
    return os::EntryVisit([&](const os::FolderEntry&) {
      const std::size_t ahead = read.load() - ++visited;
      std::size_t most = mostAhead.load();
      while (ahead > most && !mostAhead.compare_exchange_weak(most, ahead)) {
      }
      std::this_thread::sleep_for(std::chrono::microseconds(20));
      return true;
    });
  };
  const auto local = [](int) { return false; };
  EXPECT_EQ(
      os::ListFolderReadBy(folder / "*.txt", std::ref(reader), makeVisit, {4, 0}, local).search,
      os::FolderSearch::kFound);
  EXPECT_EQ(visited.load(), kMany);
  EXPECT_LT(mostAhead.load(), kMany / 8);
}

}  // namespace
