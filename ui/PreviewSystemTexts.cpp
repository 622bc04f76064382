#include "ui/PreviewSystemTexts.h"

#include <windows.h>

#include "copyjob/Stamp.h"
#include "os/unique_handles.h"
#include "os/win32_error.h"
#include "os/win32_wide.h"

namespace ui {
namespace {

std::string Formatted(const SYSTEMTIME& time) {
  wchar_t date[128] = {};
  wchar_t clock[128] = {};
  ::GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, date, 128);
  ::GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &time, nullptr, clock, 128);
  return os::Utf8FromWide(date) + " " + os::Utf8FromWide(clock);
}

// The error of the search the job makes; a search that found nothing, or
// something this time, is asked about its folder instead.
DWORD SearchError(const std::string& pattern) {
  WIN32_FIND_DATAW data{};
  const os::UniqueFind search(::FindFirstFileExW(os::WideFromUtf8(pattern).c_str(), FindExInfoBasic,
                                                 &data, FindExSearchNameMatch, nullptr, 0));
  return search ? ERROR_SUCCESS : ::GetLastError();
}

DWORD FolderError(const std::string& folder) {
  const DWORD attributes =
      ::GetFileAttributesW(folder.empty() ? L"." : os::WideFromUtf8(folder).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ::GetLastError();
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? ERROR_SUCCESS : ERROR_DIRECTORY;
}

}  // namespace

// The time of the file's own date, with that date's daylight saving rule,
// as Explorer converts it; UTC where the zone has no rule for it.
std::string LocalTimeText(os::FileTime time) {
  const FILETIME fileTime{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
  SYSTEMTIME utc{};
  SYSTEMTIME local{};
  // A negative count of ticks: a time before 1601, which the listing orders
  // first though no calendar of the system shows it.
  if (static_cast<std::int64_t>(time) < 0) return "before 1601";
  if (!::FileTimeToSystemTime(&fileTime, &utc)) return "an unknown time";
  if (!::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) return Formatted(utc) + " UTC";
  return Formatted(local);
}

std::string UnreadableReason(const std::string& folder, const std::string& mask) {
  const std::string pattern = copyjob::JoinPath(folder, mask);
  DWORD error = SearchError(pattern);
  if (error == ERROR_SUCCESS || error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES) {
    error = FolderError(copyjob::ListedFolder(pattern));
  }
  if (error == ERROR_SUCCESS) return "the listing broke off part-way";
  return os::Win32ErrorText(error);
}

}  // namespace ui
