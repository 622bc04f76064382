#include "copyjob/FileList.h"

#include <algorithm>

#include "framework/Conversions.h"
#include "framework/Exceptions.h"

namespace copyjob {
namespace {

constexpr std::int64_t kTicksPerMillisecond = 10'000;
constexpr std::size_t kLongestName = 0xFFFF;

struct ListingStopped {};

// A time before 1601 comes as a FILETIME with its high bit set, a negative
// count of ticks (Wine reports some files of Unix shares so): read as one, it
// orders before every later time, although no calendar text shows it.
std::uint64_t StampMilliseconds(os::FileTime lastWrite) {
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(lastWrite) / kTicksPerMillisecond);
}

std::int32_t PositionNumber(const std::string& text) {
  const std::optional<std::int32_t> number = fw::ParseInt(text);
  if (!number) throw fw::Exception("'" + text + "' is not a valid integer value");
  return *number;
}

}  // namespace

FileList::FileList(std::initializer_list<ListedFile> files) {
  for (const ListedFile& file : files) Add(file.stampMilliseconds, file.name);
}

FileList FileList::KeepingOldest(std::size_t count) {
  FileList list;
  list.keep_ = count;
  return list;
}

void FileList::Add(std::uint64_t stampMilliseconds, std::string_view name) {
  if (name.size() > kLongestName) throw fw::Exception("File name too long: " + std::string(name));
  ++matched_;
  if (entries_.size() < keep_) {
    entries_.push_back(Stored(stampMilliseconds, name));
    if (entries_.size() == keep_) {
      std::make_heap(entries_.begin(), entries_.end(),
                     [this](const Entry& a, const Entry& b) { return Before(a, b); });
    }
    return;
  }
  if (keep_ == 0) return;
  const Entry& newestKept = entries_.front();
  if (Before(stampMilliseconds, name, newestKept.stampMilliseconds, NameOf(newestKept))) {
    ReplaceNewestKept(stampMilliseconds, name);
  }
}

void FileList::ReplaceNewestKept(std::uint64_t stampMilliseconds, std::string_view name) {
  const auto before = [this](const Entry& a, const Entry& b) { return Before(a, b); };
  std::pop_heap(entries_.begin(), entries_.end(), before);
  dropped_ += entries_.back().nameLength;
  entries_.back() = Stored(stampMilliseconds, name);
  std::push_heap(entries_.begin(), entries_.end(), before);
  // A folder listed newest first replaces the newest kept file with every
  // file: the names dropped would fill the pool as if all were kept.
  if (dropped_ > kBlockSize && dropped_ > blocks_.size() * kBlockSize / 2) Compact();
}

// Copies the names still kept into a new pool and lets the old one go.
void FileList::Compact() {
  const Blocks old = std::move(blocks_);
  blocks_.clear();
  used_ = kBlockSize;
  dropped_ = 0;
  for (Entry& entry : entries_) entry = Stored(entry.stampMilliseconds, NameIn(old, entry));
}

FileList::Entry FileList::Stored(std::uint64_t stampMilliseconds, std::string_view name) {
  static_assert(kLongestName < kBlockSize);
  if (blocks_.empty() || kBlockSize - used_ < name.size()) {
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
    used_ = 0;
  }
  const std::size_t offset = ((blocks_.size() - 1) << kBlockBits) + used_;
  name.copy(blocks_.back().get() + used_, name.size());
  used_ += name.size();
  return {stampMilliseconds, offset, name.size()};
}

std::string_view FileList::NameIn(const Blocks& blocks, const Entry& entry) {
  const char* block = blocks[entry.nameOffset >> kBlockBits].get();
  return std::string_view(block + (entry.nameOffset & (kBlockSize - 1)), entry.nameLength);
}

std::string_view FileList::NameAt(std::size_t index) const {
  return NameOf(entries_[index]);
}

bool FileList::Before(std::uint64_t stampA, std::string_view nameA, std::uint64_t stampB,
                      std::string_view nameB) {
  if (stampA != stampB)
    return static_cast<std::int64_t>(stampA) < static_cast<std::int64_t>(stampB);
  const int byName = os::CompareTextIgnoreCase(nameA, nameB);
  return byName != 0 ? byName < 0 : nameA < nameB;
}

bool FileList::Before(const Entry& a, const Entry& b) const {
  return Before(a.stampMilliseconds, NameOf(a), b.stampMilliseconds, NameOf(b));
}

void FileList::SortOldestFirst(std::size_t leading) {
  const auto before = [this](const Entry& a, const Entry& b) { return Before(a, b); };
  // The order is total, so the leading part of a partial sort is exactly the
  // leading part of a full one; the heap it keeps stays as small as the part.
  if (leading >= entries_.size()) {
    std::sort(entries_.begin(), entries_.end(), before);
  } else {
    const auto end = entries_.begin() + static_cast<std::ptrdiff_t>(leading);
    std::partial_sort(entries_.begin(), end, entries_.end(), before);
  }
}

SourceListing ListFiles(const std::string& pattern, std::size_t keepOldest, std::stop_token stop) {
  SourceListing listing;
  listing.files = FileList::KeepingOldest(keepOldest);
  // The search has no way to end early but an exception out of the visit,
  // which its owners of the system's handles let pass.
  try {
    listing.search = os::ListFolder(pattern, [&](const os::FolderEntry& entry) {
      if (stop.stop_requested()) throw ListingStopped{};
      if (entry.isDirectory || os::IsTemporaryName(entry.name)) return;
      listing.files.Add(StampMilliseconds(entry.lastWrite), entry.name);
    });
  } catch (const ListingStopped&) {
    listing = SourceListing();
    listing.stopped = true;
  }
  return listing;
}

std::vector<std::int32_t> PositionNumbers(const std::vector<std::string>& Positions) {
  std::vector<std::int32_t> numbers;
  numbers.reserve(Positions.size());
  for (const std::string& text : Positions) {
    const std::int32_t position = PositionNumber(text);
    if (position < 0) throw fw::ListIndexError(position);
    numbers.push_back(position);
  }
  return numbers;
}

std::size_t ListingReach(const std::vector<std::string>& Positions) {
  std::size_t reach = 0;
  for (const std::string& text : Positions) {
    const std::optional<std::int32_t> number = fw::ParseInt(text);
    if (number && *number >= 0) reach = std::max(reach, static_cast<std::size_t>(*number) + 1);
  }
  return reach;
}

std::size_t PositionsReach(const std::vector<std::int32_t>& positions, std::size_t listSize) {
  std::size_t reach = 0;
  for (const std::int32_t position : positions) {
    reach = std::max(reach, static_cast<std::size_t>(position) + 1);
  }
  return std::min(reach, listSize);
}

std::vector<std::string> NamesAt(const FileList& files,
                                 const std::vector<std::int32_t>& positions) {
  std::vector<std::string> SelectedNames;
  for (const std::int32_t position : positions) {
    const auto index = static_cast<std::size_t>(position);
    if (index < files.Size()) SelectedNames.emplace_back(files.NameAt(index));
  }
  return SelectedNames;
}

std::vector<std::string> SelectNames(FileList& files, const std::vector<std::string>& Positions) {
  const std::vector<std::int32_t> positions = PositionNumbers(Positions);
  files.SortOldestFirst(PositionsReach(positions, files.Size()));
  return NamesAt(files, positions);
}

}  // namespace copyjob
