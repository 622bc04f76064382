// The numbers the program's resources go by, in one place for the resource
// script, the message table (app/CMakeLists.txt reads the events' numbers
// from here into MorvelaCopy.mc), the code that loads them and the tests
// that look them up. Plain #defines, since the resource compiler reads this
// file too.
#pragma once

// The first icon resource is the one Explorer shows for the file; the
// settings dialog loads it by this number too.
#define MORVELA_ICON 1

// The event the program logs every error as: its message is the error's
// whole text.
#define MORVELA_ERROR_EVENT 1

// The warning events of a job's run, each with the warning's whole text as
// its message: a copy the settings ask for that was not made (a failed,
// refused or undecided copy, an unreadable source folder), and a settings
// file that probably means something other than it says.
#define MORVELA_COPY_WARNING_EVENT 2
#define MORVELA_SETTINGS_WARNING_EVENT 3
