// The record of a dry run, a verbose run or a check as one JSON document
// (--json). Its members are listed in the manual page; a member is never
// renamed or given another type, only added.
#pragma once

#include <string>
#include <vector>

#include "app/Json.h"

namespace copyjob {
struct RunRecord;
}
namespace settings {
struct Settings;
}

namespace app {

// Everything one run tells, gathered while it ran.
struct RunAccount {
  std::string mode;          // "dry-run", "verbose" or "check"
  std::string settingsFile;  // the full path
  bool settingsFound = false;
  const settings::Settings* settings = nullptr;
  std::vector<std::string> warnings;  // the settings warnings
  std::vector<std::string> errors;    // every error shown, as shown
  std::vector<std::string> problems;  // what made the check fail, or the run's failures
  std::vector<std::string> notes;     // a check's notes
  // Null when the run ended before the plan (an error shown).
  const copyjob::RunRecord* record = nullptr;
  int exitCode = 0;
};

// The document, on one line with its line break.
std::string RunJson(const RunAccount& account, NameForm form);

}  // namespace app
