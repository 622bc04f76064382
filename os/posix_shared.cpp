/*
 * Converts POSIX times to milliseconds since 1601, clamped at the type's ends, and reduces native
 * paths to their folder.
 */
#include "os/posix_shared.h"

#include <limits>
#include <string_view>

#include "os/path.h"

namespace os {

constexpr std::int64_t kMillisecondsFrom1601To1970 = 11'644'473'600'000;

FileTime ToFileTime(const timespec& time) {
  constexpr FileTime kLatest = std::numeric_limits<FileTime>::max();
  constexpr FileTime kEarliest = std::numeric_limits<FileTime>::min();
  FileTime milliseconds = 0;
  // tv_nsec counts forward even before 1970, so 0.1 ms before it is -1 s plus 999'900'000 ns:
  // -1000 + 999 = -1, rounded down.
  if (__builtin_mul_overflow(static_cast<std::int64_t>(time.tv_sec), 1000, &milliseconds) ||
      __builtin_add_overflow(milliseconds, time.tv_nsec / 1'000'000 + kMillisecondsFrom1601To1970,
                             &milliseconds)) {
    return time.tv_sec < 0 ? kEarliest : kLatest;
  }
  return milliseconds;
}

std::string FolderOf(const std::string& nativePath) {
  std::string_view folder = FolderPart(nativePath);
  if (folder.empty()) return ".";
  // The size test spares the root: "/a/" becomes "/a", but "/" stays.
  if (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  return std::string(folder);
}

}  // namespace os
