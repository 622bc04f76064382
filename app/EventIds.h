// The warning events of a job's run, for the message table (app/CMakeLists.txt
// reads the numbers from here into MorvelaCopy.mc), the code that writes them
// and the tests that look them up; the error event is the exception
// display's (application/ErrorEvent.h). Each has the warning's whole text as
// its message: a copy the settings ask for that was not made (a failed,
// refused or undecided copy, an unreadable source folder), and a settings
// file that probably means something other than it says.
#pragma once

#include <cstdint>

#define MORVELA_COPY_WARNING_EVENT 2
#define MORVELA_SETTINGS_WARNING_EVENT 3

namespace app {

// The warnings a job's run leaves for whoever looks after it.
enum class WarningEvent {
  kCopy,      // a copy the settings ask for was not made, or the source is unreadable
  kSettings,  // the settings file probably means something other than it says
};

// The event each kind is written as; a kind without one does not compile.
constexpr std::uint32_t EventIdOf(WarningEvent event) {
  switch (event) {
    case WarningEvent::kCopy:
      return MORVELA_COPY_WARNING_EVENT;
    case WarningEvent::kSettings:
      return MORVELA_SETTINGS_WARNING_EVENT;
  }
  return 0;
}

}  // namespace app
