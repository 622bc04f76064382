#include "guard/Guard.h"

#include <cstdint>
#include <optional>
#include <set>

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

namespace {

// The numbers of the trusted users or groups.
std::set<std::uint32_t> TrustedNumbers(const Privilege& privilege, os::AccountIdKind kind) {
  std::set<std::uint32_t> numbers;
  for (const os::AccountId& id : privilege.trusted) {
    if (id.Kind() == kind) numbers.insert(id.Number());
  }
  return numbers;
}

// The mode's write bits for the owning group (or an access list's mask) and
// for every other user.
constexpr std::uint32_t kGroupMayWrite = 0020;
constexpr std::uint32_t kOthersMayWrite = 0002;

bool OthersControl(const Privilege& privilege, const os::EntryFacts& file) {
  if (!file.error.empty()) return true;
  for (const os::Holder& holder : file.holders) {
    if (!privilege.IsTrusted(holder.who.id) && (holder.rights & kListedFileRights) != 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

ListedFileCheck CheckOfListedFiles(const Facts& facts) {
  const std::optional<Privilege> privilege = Privileged(facts);
  if (!privilege) return {};
  return
      [&facts, privilege = *privilege, users = TrustedNumbers(*privilege, os::AccountIdKind::kUser),
       groups = TrustedNumbers(*privilege, os::AccountIdKind::kGroup)](
          const std::string& folder, const os::FolderEntry& entry) {
        if (!entry.hasOwner) return false;
        if (!users.contains(entry.owner) || (entry.mode & kOthersMayWrite) != 0) return true;
        if ((entry.mode & kGroupMayWrite) == 0) return false;
        // Without an access list a trusted group's right counts for nothing;
        // with one, its named entries may let others write.
        if (!groups.contains(entry.group)) return true;
        return OthersControl(privilege, facts.lookAtEntry(folder + std::string(entry.name)));
      };
}

void RefuseUnreachedFilesOthersControl(const std::string& path, std::size_t count,
                                       const Facts& facts) {
  const std::optional<Privilege> privilege = Privileged(facts);
  if (!privilege) return;
  WalkAndJudge(facts, *privilege, Full(facts, path), Goal::kUnreachedFile, count);
}

void RefuseListedFileOthersControl(const std::string& path, const Facts& facts) {
  const std::optional<Privilege> privilege = Privileged(facts);
  if (!privilege) return;
  WalkAndJudge(facts, *privilege, Full(facts, path), Goal::kListedFile);
}

}  // namespace guard
