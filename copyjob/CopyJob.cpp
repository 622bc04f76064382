#include "copyjob/CopyJob.h"

#include <optional>
#include <string>
#include <vector>

#include "copyjob/FileList.h"
#include "copyjob/FilesInOrder.h"
#include "copyjob/LastWrite.h"
#include "framework/Exceptions.h"
#include "os/os.h"
#include "os/path.h"
#include "settings/ConfigValues.h"
#include "settings/Settings.h"

namespace copyjob {
namespace {

using os::JoinPath;

enum class Decision { kCopy, kKeep, kUndecided };

// In "if newest" mode a time that cannot be read leaves no way to know
// which file is newer: copying might put an older file over a newer one, and
// keeping the target quietly would hide that the copy never happened.
Decision Decide(const std::string& source, const std::string& target,
                settings::OverwriteMode mode) {
  if (!os::FileExists(target)) return Decision::kCopy;
  if (mode == settings::kOverwriteAlways) return Decision::kCopy;
  if (mode != settings::kOverwriteIfNewest) return Decision::kKeep;
  const std::optional<os::FileTime> targetTime = LastWrite(target);
  const std::optional<os::FileTime> sourceTime = LastWrite(source);
  if (!targetTime || !sourceTime) return Decision::kUndecided;
  return *sourceTime > *targetTime ? Decision::kCopy : Decision::kKeep;
}

// A failure here concerns one copy only and must not stop the others; the
// outcome tells the caller. This is the one place the job swallows an error.
template <typename Step>
bool CountFailure(Step step, CopyJobOutcome& outcome) {
  try {
    step();
    return true;
  } catch (const fw::Refusal& refusal) {
    ++outcome.copiesFailed;
    outcome.refusals.push_back(refusal.Message());
  } catch (const fw::Exception&) {
    ++outcome.copiesFailed;
  }
  return false;
}

// The name was listed in listedFolder, which a mask with a folder part of
// its own takes away from the source folder: the file copied is the one
// that was listed.
void CopySelected(const settings::Settings& settings, const std::string& listedFolder,
                  const std::string& name, CopyJobOutcome& outcome) {
  const std::string source = listedFolder + name;
  const std::string target = JoinPath(settings.targetFolder, name);
  // A listed link is judged before anything looks at what it leads to.
  if (!CountFailure([&] { os::RefuseListedLinkOthersControl(source); }, outcome)) {
    ++outcome.copiesAttempted;
    return;
  }
  const Decision decision = Decide(source, target, settings.overwriteMode);
  if (decision == Decision::kKeep) return;
  ++outcome.copiesAttempted;
  if (decision == Decision::kUndecided) {
    ++outcome.copiesFailed;
    return;
  }
  // Source and target are one file (the target folder is the source folder,
  // or a link leads there): the target already holds exactly what the copy
  // is for, so it counts as made. Rewriting the file over itself would gain
  // nothing, and counting it as failed would end a job whose every target is
  // as wanted with exit code 2.
  if (os::IsSameFile(source, target)) return;
  // The copy lands in a temporary file beside the target and replaces it in
  // one step, so that a copy failing half-way leaves the old target as it was.
  CountFailure([&] { os::ReplaceWithCopy(source, target); }, outcome);
}

// Runs killed half-way leave their temporary files behind; without this they
// would stay for good and, where the target folder is also the source,
// take positions in its listing.
void RemoveLeftovers(const std::string& targetFolder) {
  std::vector<std::string> names;
  os::ListFolder(JoinPath(targetFolder, os::TemporaryNameMask()),
                 [&](const os::FolderEntry& entry) {
                   if (!entry.isDirectory && os::IsTemporaryName(entry.name))
                     names.emplace_back(entry.name);
                   return true;
                 });
  for (const std::string& name : names) os::RemoveAbandonedTemporary(JoinPath(targetFolder, name));
}

// The folders the job reads and writes: the one the mask lists (which a
// folder part of the mask takes elsewhere), the target folder (the working
// directory when none is set) and the working directory that holds the
// settings.
std::vector<std::string> FoldersTouched(const settings::Settings& settings) {
  return {std::string(os::FolderPart(JoinPath(settings.sourceFolder, settings.sourceMask))),
          settings.targetFolder, ""};
}

}  // namespace

CopyJobOutcome RunCopyJob(const settings::Settings& settings) {
  if (settings.sourceFolder.empty()) throw fw::RangeError();
  os::RefuseFoldersOthersControl(FoldersTouched(settings));
  RemoveLeftovers(settings.targetFolder);
  OrderedFiles ordered =
      FilesInOrder(settings.sourceFolder, settings.sourceMask, ListingReach(settings.positions));
  if (ordered.search != os::FolderSearch::kFound) {
    CopyJobOutcome nothingListed;
    nothingListed.sourceUnreadable = ordered.search == os::FolderSearch::kUnreadable;
    return nothingListed;
  }
  const std::vector<std::string> selectedNames =
      NamesAtPositions(ordered.files, settings.positions);
  const std::string listedFolder = std::move(ordered.folder);
  ordered = {};

  CopyJobOutcome outcome;
  for (const std::string& name : selectedNames) CopySelected(settings, listedFolder, name, outcome);
  // One flush of the folder makes all the renames durable; until it has
  // run, a power cut leaves each target old or new, both whole.
  if (outcome.copiesAttempted > outcome.copiesFailed) {
    CountFailure([&] { os::FlushFolder(settings.targetFolder); }, outcome);
  }
  return outcome;
}

}  // namespace copyjob
