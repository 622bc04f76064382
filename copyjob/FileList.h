// The steps of the copy job between listing and copying, apart so that each
// can be tried on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "os/os.h"

namespace copyjob {

// One listed file as a test or a caller writes it down.
struct ListedFile {
  os::FileTime lastWrite = 0;
  std::string name;
};

// The listed files of one folder. Folders grow to millions of files, so each
// file costs one 16-byte entry plus its name's bytes in one shared pool: no
// allocation per file, and ordering moves 16 bytes, never a string.
class FileList {
 public:
  FileList() = default;
  FileList(std::initializer_list<ListedFile> files);

  // A list that keeps, of all the files added, only the `count` oldest in
  // the order SortOldestFirst gives: the job reaches a few dozen positions,
  // and a folder of a million files then costs it as many entries, not a
  // million.
  static FileList KeepingOldest(std::size_t count);

  void Add(os::FileTime lastWrite, std::string_view name);
  // Adds the files another list kept and counts every file it was given, so
  // that lists kept apart over parts of one folder end as one list kept over
  // all of it would.
  void Merge(const FileList& other);
  std::size_t Size() const { return entries_.size(); }
  // Every file added, kept or not.
  std::size_t Matched() const { return matched_; }
  os::FileTime LastWriteAt(std::size_t index) const { return entries_[index].lastWrite; }
  std::string_view NameAt(std::size_t index) const;

  // Oldest first; equal times by name without regard to case, then by the
  // name's bytes, so that the order is total and does not depend on the
  // file system's listing order.
  void SortOldestFirst();

 private:
  struct Entry {
    os::FileTime lastWrite;
    std::uint64_t nameOffset : 48;  // block number, then place in the block
    std::uint64_t nameLength : 16;  // no file system allows a longer name
  };
  static_assert(sizeof(Entry) == 16);

  // Names go into blocks that are never moved once filled, so that growing
  // the pool never holds two copies of the names at once.
  static constexpr unsigned kBlockBits = 20;
  static constexpr std::size_t kBlockSize = std::size_t{1} << kBlockBits;

  using Blocks = std::vector<std::unique_ptr<char[]>>;

  static std::string_view NameIn(const Blocks& blocks, const Entry& entry);
  std::string_view NameOf(const Entry& entry) const { return NameIn(blocks_, entry); }
  static bool Before(os::FileTime timeA, std::string_view nameA, os::FileTime timeB,
                     std::string_view nameB);
  bool Before(const Entry& a, const Entry& b) const;
  Entry Stored(os::FileTime lastWrite, std::string_view name);
  void ReplaceNewestKept(os::FileTime lastWrite, std::string_view name);
  void Compact();

  std::vector<Entry> entries_;
  Blocks blocks_;
  std::size_t used_ = kBlockSize;  // in the last block
  std::size_t keep_ = SIZE_MAX;    // entries; once that many, they form a heap, newest on top
  std::size_t dropped_ = 0;        // bytes of the pool held by names no longer kept
  std::size_t matched_ = 0;        // files added, kept or not
};

// How many of the oldest files the positions of zero or more can reach, for
// the listing to keep; a negative one makes NamesAtPositions throw.
std::size_t ListingReach(const std::vector<std::int32_t>& positions);

// Throws fw::ListIndexError for the first negative position: every position
// is checked before any is used, so that a negative one ends the job before
// a single file is judged or copied.
void RefuseNegativePositions(const std::vector<std::int32_t>& positions);

// The names at the positions (zero-based), in the order given, duplicates
// kept, positions beyond the list skipped. The list must be ordered
// (SortOldestFirst) and hold at least the ListingReach oldest files. Throws
// fw::ListIndexError for a negative position, before returning anything.
std::vector<std::string> NamesAtPositions(const FileList& ordered,
                                          const std::vector<std::int32_t>& positions);

}  // namespace copyjob
