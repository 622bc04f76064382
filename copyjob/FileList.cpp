/*
 * Collects listed files as small entries with pooled names, keeping all of them or just the
 * oldest, and picks names by position. Entries are appended until keep_ is reached; then they
 * become a heap with the newest on top, and a further file gets in only by coming before that top.
 * Sorting undoes the heap, so a full list must be sorted after its last Add or Merge, and before
 * names are taken by position.
 */
#include "copyjob/FileList.h"

#include <algorithm>

#include "framework/Exceptions.h"

namespace copyjob {
namespace {

// The largest length the 16-bit nameLength can hold; a longer name would be cut silently.
constexpr std::size_t kLongestName = 0xFFFF;

}  // namespace

void RefuseNegativePositions(const std::vector<std::int32_t>& positions) {
  for (const std::int32_t position : positions) {
    if (position < 0) throw fw::ListIndexError(position);
  }
}

FileList::FileList(std::initializer_list<ListedFile> files) {
  for (const ListedFile& file : files) Add(file.lastWrite, file.name);
}

FileList FileList::KeepingOldest(std::size_t count) {
  FileList list;
  list.keep_ = count;
  return list;
}

void FileList::Add(os::FileTime lastWrite, std::string_view name) {
  if (name.size() > kLongestName) throw fw::Exception("File name too long: " + std::string(name));
  ++matched_;
  if (entries_.size() < keep_) {
    entries_.push_back(Stored(lastWrite, name));
    if (entries_.size() == keep_) {
      std::make_heap(entries_.begin(), entries_.end(),
                     [this](const Entry& a, const Entry& b) { return Before(a, b); });
    }
    return;
  }
  // With nothing to keep, the heap is empty and has no front to compare with.
  if (keep_ == 0) return;
  const Entry& newestKept = entries_.front();
  // Keeping two, with times 5 and 9 held, a file of time 7 pushes out the 9; a later 8 is then
  // merely counted.
  if (Before(lastWrite, name, newestKept.lastWrite, NameOf(newestKept))) {
    ReplaceNewestKept(lastWrite, name);
  }
}

void FileList::Merge(const FileList& other) {
  for (const Entry& entry : other.entries_) Add(entry.lastWrite, other.NameOf(entry));
  // Add has already counted the kept files, so only the rest are added: with 10 matched and 3
  // kept, 7 more.
  matched_ += other.matched_ - other.entries_.size();
}

void FileList::ReplaceNewestKept(os::FileTime lastWrite, std::string_view name) {
  const auto before = [this](const Entry& a, const Entry& b) { return Before(a, b); };
  std::pop_heap(entries_.begin(), entries_.end(), before);
  dropped_ += entries_.back().nameLength;
  entries_.back() = Stored(lastWrite, name);
  std::push_heap(entries_.begin(), entries_.end(), before);
  // A folder listed newest first replaces the newest kept file with every
  // file: the names dropped would fill the pool as if all were kept.
  if (dropped_ > kBlockSize && dropped_ > blocks_.size() * kBlockSize / 2) Compact();
}

// Copies the names still kept into a new pool and lets the old one go.
void FileList::Compact() {
  // The old blocks must outlive the loop, since each entry still points into them until it is
  // stored anew. Entries keep their places, so the heap stays valid.
  const Blocks old = std::move(blocks_);
  blocks_.clear();
  used_ = kBlockSize;
  dropped_ = 0;
  for (Entry& entry : entries_) entry = Stored(entry.lastWrite, NameIn(old, entry));
}

FileList::Entry FileList::Stored(os::FileTime lastWrite, std::string_view name) {
  static_assert(kLongestName < kBlockSize);
  if (blocks_.empty() || kBlockSize - used_ < name.size()) {
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
    used_ = 0;
  }
  // Place 5 in the second block gives 1048576 + 5 = 1048581; NameIn gets both parts back by shift
  // and mask. A name never spans two blocks.
  const std::size_t offset = ((blocks_.size() - 1) << kBlockBits) + used_;
  name.copy(blocks_.back().get() + used_, name.size());
  used_ += name.size();
  return {lastWrite, offset, name.size()};
}

std::string_view FileList::NameIn(const Blocks& blocks, const Entry& entry) {
  const char* block = blocks[entry.nameOffset >> kBlockBits].get();
  return std::string_view(block + (entry.nameOffset & (kBlockSize - 1)), entry.nameLength);
}

// The view points into the pool, so a later Add that compacts the list leaves it dangling.
std::string_view FileList::NameAt(std::size_t index) const {
  return NameOf(entries_[index]);
}

bool FileList::Before(os::FileTime timeA, std::string_view nameA, os::FileTime timeB,
                      std::string_view nameB) {
  if (timeA != timeB) return timeA < timeB;
  const int byName = os::CompareTextIgnoreCase(nameA, nameB);
  return byName != 0 ? byName < 0 : nameA < nameB;
}

bool FileList::Before(const Entry& a, const Entry& b) const {
  return Before(a.lastWrite, NameOf(a), b.lastWrite, NameOf(b));
}

void FileList::SortOldestFirst() {
  std::sort(entries_.begin(), entries_.end(),
            [this](const Entry& a, const Entry& b) { return Before(a, b); });
}

std::size_t ListingReach(const std::vector<std::int32_t>& positions) {
  std::size_t reach = 0;
  for (const std::int32_t position : positions) {
    // Positions are zero-based, so 0 and 4 together need the 5 oldest files.
    if (position >= 0) reach = std::max(reach, static_cast<std::size_t>(position) + 1);
  }
  return reach;
}

std::vector<std::string> NamesAtPositions(const FileList& ordered,
                                          const std::vector<std::int32_t>& positions) {
  RefuseNegativePositions(positions);
  std::vector<std::string> names;
  for (const std::int32_t position : positions) {
    const auto index = static_cast<std::size_t>(position);
    if (index < ordered.Size()) names.emplace_back(ordered.NameAt(index));
  }
  return names;
}

}  // namespace copyjob
