#include "guard/Guard.h"

#include <optional>

#include "framework/Exceptions.h"
#include "guard/Path.h"
#include "guard/Trust.h"
#include "guard/Walk.h"

namespace guard {
namespace {

std::optional<Privilege> Privileged(const Facts& facts) {
  return PrivilegeOf(facts.system, facts.lookAtProcess());
}

// The working folder is named by the empty path.
std::string Full(const Facts& facts, const std::string& path) {
  return facts.fullPath(path.empty() ? "." : path);
}

// The folder that holds a file.
std::string FolderOf(os::System system, const std::string& file) {
  std::optional<SplitPath> split = SplitAbsolute(system, file);
  if (!split || split->names.empty()) return file;
  split->names.pop_back();
  return Joined(system, split->root, split->names);
}

}  // namespace

void RefuseRightsFromTheProgramFile(const Facts& facts) {
  if (!facts.lookAtProcess().rightFromProgramFile) return;
  throw fw::Refusal(
      "Started with rights the program file gives (set-user-id, set-group-id or file "
      "capabilities), the job refuses to run: every user who may start it would hold them. "
      "Run the job as root, or give an ordinary user's job the right with "
      "AmbientCapabilities= in a systemd service with User=");
}

void RefuseSettingsOthersControl(const std::string& settingsFile, const Facts& facts) {
  const std::optional<Privilege> privilege = Privileged(facts);
  if (!privilege) return;
  // Whoever may change the program has it run with the job's rights; on
  // Windows so has whoever may put a file beside it, a library the system
  // looks for there.
  const std::string program = facts.programFile();
  if (facts.system == os::System::kWindows) {
    WalkAndJudge(facts, *privilege, FolderOf(facts.system, program), Goal::kFolder);
  }
  WalkAndJudge(facts, *privilege, program, Goal::kProgramFile);
  WalkAndJudge(facts, *privilege, Full(facts, ""), Goal::kFolder);
  WalkAndJudge(facts, *privilege, Full(facts, settingsFile), Goal::kSettingsFile);
}

void RefuseFoldersOthersControl(const std::vector<std::string>& folders, const Facts& facts) {
  const std::optional<Privilege> privilege = Privileged(facts);
  if (!privilege) return;
  for (const std::string& folder : folders) {
    WalkAndJudge(facts, *privilege, Full(facts, folder), Goal::kFolder);
  }
}

void RefuseListedFileOthersControl(const std::string& path, const Facts& facts) {
  const std::optional<Privilege> privilege = Privileged(facts);
  if (!privilege) return;
  WalkAndJudge(facts, *privilege, Full(facts, path), Goal::kListedFile);
}

}  // namespace guard
