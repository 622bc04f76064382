#include "ui/PreviewSystemTexts.h"

#include <windows.h>

#include <cstdint>
#include <limits>

#include "os/win32_time.h"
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
  // The listing orders times before 1601 and after 30827 too, where no
  // calendar of the system shows them.
  if (time < 0) return "before 1601";
  if (time > std::numeric_limits<std::int64_t>::max() / os::kTicksPerMillisecond) {
    return "an unknown time";
  }
  const FILETIME fileTime =
      os::FiletimeOfTicks(static_cast<std::uint64_t>(time * os::kTicksPerMillisecond));
  SYSTEMTIME utc{};
  SYSTEMTIME local{};
  if (!::FileTimeToSystemTime(&fileTime, &utc)) return "an unknown time";
  if (!::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) return Formatted(utc) + " UTC";
  return Formatted(local);
}

}  // namespace ui
