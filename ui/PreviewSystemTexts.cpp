#include "ui/PreviewSystemTexts.h"

#include <windows.h>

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

}  // namespace ui
