#include "copyjob/CopyJob.h"

#include "copyjob/FileList.h"
#include "framework/Exceptions.h"
#include "settings/DM_Settings.h"

namespace {

constexpr std::int32_t kOverwriteAlways = 1;
constexpr std::int32_t kOverwriteIfNewest = 2;

bool ShouldCopy(const std::string& source, const std::string& target, std::int32_t mode) {
  if (!os::FileExists(target)) return true;
  if (mode == kOverwriteAlways) return true;
  if (mode != kOverwriteIfNewest) return false;
  const std::string targetStamp = FileStamp(target);
  const std::string sourceStamp = FileStamp(source);
  return copyjob::StampIsNewer(sourceStamp, targetStamp);
}

// The copy lands in a temporary file beside the target and replaces it in one
// step, so that a copy failing half-way leaves the old target as it was.
void CopyReplacing(const std::string& source, const std::string& target,
                   const std::string& targetFolder) {
  if (os::IsSameFile(source, target)) return;
  const std::string temporary = JoinPath(targetFolder, os::TemporaryName());
  try {
    os::CopyFileNew(source, temporary);
    os::MoveFileReplacing(temporary, target);
  } catch (...) {
    os::RemoveFile(temporary);
    throw;
  }
}

void CopySelected(const TDataModule_Settings& settings, const std::string& name,
                  CopyJobOutcome& outcome) {
  const std::string source = JoinPath(settings.SourceFolder, name);
  const std::string target = JoinPath(settings.TargetFolder, name);
  if (!ShouldCopy(source, target, settings.OverwriteMode)) return;
  ++outcome.copiesAttempted;
  try {
    CopyReplacing(source, target, settings.TargetFolder);
  } catch (const fw::Exception&) {
    // One failed copy must not stop the others; the outcome tells the caller.
    ++outcome.copiesFailed;
  }
}

}  // namespace

CopyJobOutcome RunCopyJob(const TDataModule_Settings& settings) {
  if (settings.SourceFolder.empty()) throw fw::RangeError();
  auto FileList = copyjob::ListFiles(JoinPath(settings.SourceFolder, settings.SourceMask));
  if (!FileList) return {};
  const std::vector<std::string> SelectedNames =
      copyjob::SelectNames(*FileList, settings.Positions);
  FileList.reset();

  CopyJobOutcome outcome;
  for (const std::string& name : SelectedNames) CopySelected(settings, name, outcome);
  return outcome;
}
