/*
 * Keeps files and folders in memory and offers them through copyjob::FileSystem, so that the job
 * can run without a disk. A test fills it with the Put functions and passes on what System
 * returns; those calls hold a pointer to this object, which must outlive them. Resolve turns a
 * path into a folder key and a name, and Find looks the pair up in folders_. A copy goes from
 * Stage through Staged to Place, and touched records the sources read and the targets written, in
 * order. Nothing here locks, so calls must not overlap.
 */
#include "copyjob/tests/FakeFileSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <utility>

#include "framework/AsciiCase.h"
#include "framework/Exceptions.h"
#include "os/facts.h"
#include "os/path.h"
#include "os/wildcard.h"

namespace fake {

// Holds its own copy of the source entry, taken when it was staged: a source changed or removed
// afterwards does not alter what is placed.
class FakeFileSystem::Staged final : public copyjob::StagedCopy {
 public:
  Staged(FakeFileSystem& system, std::string to, Entry copy)
      : system_(system), to_(std::move(to)), copy_(std::move(copy)) {}

  void Flush() override {}
  std::uint64_t Bytes() const override { return copy_.content.size(); }
  // The target is looked at only now, so whatever took its name since the staging counts. The
  // budget is not used, as no replacement is retried here.
  copyjob::Placed PutInPlace(copyjob::Placement placement, os::ReplaceBudget&) override {
    return system_.Place(to_, copy_, placement);
  }

 private:
  FakeFileSystem& system_;
  std::string to_;
  Entry copy_;
};

FakeFileSystem::FakeFileSystem(Semantics semantics) : semantics_(std::move(semantics)) {}

// The form names are compared in; entries keep the spelling they were given. Only ASCII letters
// are folded, and the cast to unsigned char keeps bytes above 127 from becoming negative.
std::string FakeFileSystem::Key(const std::string& name) const {
  if (!semantics_.ignoresCase) return name;
  std::string key = name;
  for (char& c : key) c = static_cast<char>(fw::AsciiLower(static_cast<unsigned char>(c)));
  return key;
}

// The folder is a key as Resolve builds it, not a path as a test writes it. A folder in byBytes_
// compares exactly even where the rest ignores case.
bool FakeFileSystem::SameName(const std::string& folder, const std::string& a,
                              const std::string& b) const {
  return byBytes_.contains(folder) ? a == b : Key(a) == Key(b);
}

void FakeFileSystem::CompareByBytesIn(const std::string& folder) {
  PutFolder(folder);
  // Resolving a made-up name inside the folder yields the folder's key in the form folders_ uses;
  // no entry "x" is made.
  byBytes_.insert(Resolve(os::JoinPath(folder, "x")).folder);
}

// As the system reads a path: split at every separator, "." dropped, ".."
// climbing, and on Windows a colon in a name addressing a stream of the
// file before it.
FakeFileSystem::Resolved FakeFileSystem::Resolve(const std::string& path) const {
  std::vector<std::string> names;
  std::string name;
  const auto endName = [&] {
    // The first part is left alone, so that the colon of a drive stays: "C:\work\a.txt:s" becomes
    // "C:", "work" and "a.txt".
    if (semantics_.system == os::System::kWindows && !names.empty())
      name = name.substr(0, name.find(':'));
    if (name == "..") {
      // Climbing stops at the first part, so "/.." stays at the root.
      if (names.size() > 1) names.pop_back();
    } else if (!(name.empty() && !names.empty()) && name != ".") {
      names.push_back(name);
    }
    name.clear();
  };
  // Both slashes separate here, whatever separators the semantics tell the job.
  for (const char c : path) {
    if (c == '/' || c == '\\') {
      endName();
    } else {
      name += c;
    }
  }
  endName();
  Resolved resolved;
  // The folder key is folded and ends in a separator, while name and whole keep their spelling.
  // Where case is ignored, "/Work/A.txt" gives folder "\work\", name "A.txt" and whole
  // "\Work\A.txt".
  for (std::size_t i = 0; i + 1 < names.size(); ++i) resolved.folder += Key(names[i]) + "\\";
  resolved.name = names.empty() ? "" : names.back();
  for (std::size_t i = 0; i < names.size(); ++i) resolved.whole += (i ? "\\" : "") + names[i];
  return resolved;
}

// Null when the folder holds no such name or has no entries recorded. Where a name is listed
// twice, the first entry is the one found.
const FakeFileSystem::Entry* FakeFileSystem::Find(const Resolved& at) const {
  const auto folder = folders_.find(at.folder);
  if (folder == folders_.end()) return nullptr;
  const auto found =
      std::find_if(folder->second.begin(), folder->second.end(),
                   [&](const Entry& e) { return SameName(at.folder, e.name, at.name); });
  return found == folder->second.end() ? nullptr : &*found;
}

FakeFileSystem::Entry* FakeFileSystem::Find(const Resolved& at) {
  // Casting const away is allowed because this overload is called only on an object that is not
  // const.
  return const_cast<Entry*>(std::as_const(*this).Find(at));
}

FakeFileSystem::Entry& FakeFileSystem::Put(const std::string& path, Kind kind) {
  const Resolved at = Resolve(path);
  const std::size_t cut = at.whole.rfind('\\');
  // Missing parents are made first, from the top down through the recursion, which ends at a path
  // of one part. Place relies on this, as it wants an entry for the folder above a target.
  if (cut != std::string::npos && !Find(Resolve(at.whole.substr(0, cut)))) {
    Put(at.whole.substr(0, cut), Kind::kFolder);
  }
  // Looked up only after the parents are made. An entry already there is reused: it takes the new
  // kind and spelling but keeps its content and time unless the caller sets them.
  Entry* entry = Find(at);
  if (!entry) entry = &folders_[at.folder].emplace_back();
  entry->name = at.name;
  entry->kind = kind;
  return *entry;
}

void FakeFileSystem::PutFile(const std::string& path, const std::string& content,
                             os::FileTime time) {
  Entry& entry = Put(path, Kind::kFile);
  entry.content = content;
  entry.time = time;
  // The entry may be an earlier one that was protected, so the mark is cleared; PutProtectedFile
  // therefore sets it after this call.
  entry.protectedFile = false;
}

void FakeFileSystem::PutFolder(const std::string& path) {
  Put(path, Kind::kFolder);
}

void FakeFileSystem::PutOther(const std::string& path) {
  Put(path, Kind::kOther);
}

void FakeFileSystem::PutProtectedFile(const std::string& path, const std::string& content,
                                      os::FileTime time) {
  PutFile(path, content, time);
  Find(Resolve(path))->protectedFile = true;
}

// Adds an entry without looking for an earlier one, so that a name put before is then listed
// twice. Unlike Put, it makes no parent folders.
void FakeFileSystem::PutListedTwice(const std::string& path, const std::string& content,
                                    os::FileTime time) {
  const Resolved at = Resolve(path);
  Entry& entry = folders_[at.folder].emplace_back();
  entry.name = at.name;
  entry.content = content;
  entry.time = time;
}

// The name is stored as given and not resolved, so a listing can hold names that are no single
// name, such as one with a separator in it. Looking such a name up by its path may not find it.
void FakeFileSystem::PutNamed(const std::string& folder, const std::string& name,
                              const std::string& content, os::FileTime time) {
  PutFolder(folder);
  Entry& entry = folders_[Resolve(os::JoinPath(folder, "x")).folder].emplace_back();
  entry.name = name;
  entry.content = content;
  entry.time = time;
}

void FakeFileSystem::Remove(const std::string& path) {
  const Resolved at = Resolve(path);
  auto& entries = folders_[at.folder];
  // Takes away every entry of the name, doubled ones included; a name that is not there is no
  // error.
  std::erase_if(entries, [&](const Entry& e) { return SameName(at.folder, e.name, at.name); });
}

// Nothing for a missing name and also for a folder or other kind, so an empty string always means
// an empty file.
std::optional<std::string> FakeFileSystem::Content(const std::string& path) const {
  const Entry* entry = Find(Resolve(path));
  if (!entry || entry->kind != Kind::kFile) return std::nullopt;
  return entry->content;
}

std::vector<std::string> FakeFileSystem::NamesIn(const std::string& folder) const {
  std::vector<std::string> names;
  const Resolved at = Resolve(os::JoinPath(folder, "x"));
  if (const auto found = folders_.find(at.folder); found != folders_.end()) {
    for (const Entry& entry : found->second) names.push_back(entry.name);
  }
  // Sorted, so that a test's expectation does not depend on the order in which entries were put or
  // copied.
  std::sort(names.begin(), names.end());
  return names;
}

// Visits matching entries in the order they were added, not sorted, so the job has to do its own
// ordering.
os::FolderListing FakeFileSystem::List(const std::string& pattern,
                                       const std::function<os::EntryVisit()>& makeVisit) {
  const Resolved at = Resolve(std::string(os::FolderPart(pattern)) + "x");
  const auto folder = folders_.find(at.folder);
  if (folder == folders_.end()) return {os::FolderSearch::kUnreadable, "No such file or directory"};
  os::WildcardMask mask(os::NamePart(pattern));
  // Made once for each listing, and only after the folder was found: an unreadable folder never
  // asks for a visit.
  const os::EntryVisit visit = makeVisit();
  bool found = false;
  for (const Entry& entry : folder->second) {
    if (!mask.Matches(entry.name)) continue;
    found = true;
    // The visitor ends the listing by returning false, which is told as kStopped even though a
    // match was found.
    if (!visit({entry.name, entry.kind == Kind::kFolder, entry.time}))
      return {os::FolderSearch::kStopped, {}};
  }
  return {found ? os::FolderSearch::kFound : os::FolderSearch::kNothingMatched, {}};
}

std::unique_ptr<copyjob::StagedCopy> FakeFileSystem::Stage(const std::string& from,
                                                           const std::string& to) {
  // Runs before the source is looked up, so a test can change things between the plan and the
  // copy: remove the source, or let a target appear.
  if (beforeCopy) beforeCopy(from, to);
  const Resolved at = Resolve(from);
  const Entry* source = Find(at);
  if (!source) throw fw::SystemError("No such file or directory");
  if (source->kind != Kind::kFile) throw fw::SystemError("Not a regular file");
  // Recorded only once the source has proved to be a readable file; a staging that throws leaves
  // no trace.
  touched.push_back(at.whole);
  return std::make_unique<Staged>(*this, to, *source);
}

copyjob::Placed FakeFileSystem::Place(const std::string& to, const Entry& copy,
                                      copyjob::Placement placement) {
  const Resolved at = Resolve(to);
  const std::size_t cut = at.whole.rfind('\\');
  // The target's folder must exist as an entry of its own. A path of one part has none above it
  // and is refused.
  const Entry* folder = cut == std::string::npos ? nullptr : Find(Resolve(at.whole.substr(0, cut)));
  if (!folder || folder->kind != Kind::kFolder) throw fw::SystemError("No such file or directory");
  Entry* target = Find(at);
  // Comes before the checks for a folder and for protection: when keeping what exists, anything
  // under the name is an answer, and only a replacement can fail on it.
  if (target && placement == copyjob::Placement::kKeepExisting) return copyjob::Placed::kNameTaken;
  if (target && target->kind == Kind::kFolder) throw fw::SystemError("Is a directory");
  if (target && target->protectedFile) throw fw::SystemError("Access is denied.");
  touched.push_back(at.whole);
  // Adding an entry may move the others in the folder, which does no harm to copy: it belongs to
  // the staging and not to folders_.
  Entry& placed = target ? *target : folders_[at.folder].emplace_back();
  placed = copy;
  // The assignment brought the source's name along with its content and time, so the target's name
  // is put back.
  placed.name = at.name;
  return copyjob::Placed::kPlaced;
}

namespace {

// Made-up accounts for the checks of a privileged run: the administrators' group or root for what
// is the system's own, an ordinary user for what belongs to others.
os::Account Owner(os::System system, bool others) {
  if (system == os::System::kWindows) {
    return others ? os::Account{os::AccountId::Sid("S-1-5-21-9-9-9-1002"),
                                "PC\\her (S-1-5-21-9-9-9-1002)", "*S-1-5-21-9-9-9-1002",
                                os::AccountKind::kUser}
                  : os::Account{os::AccountId::Sid("S-1-5-32-544"),
                                "BUILTIN\\Administrators (S-1-5-32-544)", "*S-1-5-32-544",
                                os::AccountKind::kGroup};
  }
  return others
             ? os::Account{os::AccountId::User(1001), "her (uid 1001)", "her",
                           os::AccountKind::kUser}
             : os::Account{os::AccountId::User(0), "root (uid 0)", "root", os::AccountKind::kUser};
}

}  // namespace

// The looks read privileged and othersFiles when they are called, so a test may still change both
// after taking the facts. The system itself is copied now.
guard::Facts FakeFileSystem::Facts() {
  const os::System system = semantics_.system;
  const bool windows = system == os::System::kWindows;
  guard::Facts facts;
  facts.system = system;
  facts.lookAtProcess = [this, system, windows] {
    os::ProcessFacts process;
    if (!privileged) return process;
    process.right = windows ? os::ProcessRight::kAdministrator : os::ProcessRight::kRoot;
    process.self = windows ? os::Account{os::AccountId::Sid("S-1-5-21-9-9-9-1001"),
                                         "PC\\job (S-1-5-21-9-9-9-1001)", "*S-1-5-21-9-9-9-1001",
                                         os::AccountKind::kUser}
                           : Owner(system, false);
    return process;
  };
  facts.lookAtEntry = [this, system](const std::string& path) {
    os::EntryFacts entry;
    const Resolved at = Resolve(path);
    const Entry* found = Find(at);
    // A path of one part, such as "/" or "C:\", counts as a folder even when no entry was put for
    // it.
    const bool root = at.folder.empty();
    if (!found && !root) return entry;
    entry.kind =
        root || found->kind == Kind::kFolder ? os::EntryKind::kFolder : os::EntryKind::kFile;
    // Compared with the path text as the caller gives it, without Resolve: another spelling of the
    // same path does not match.
    const bool others = othersFiles.contains(path);
    entry.holders.push_back({Owner(system, others), os::right::kAll, os::Grant::kOwner});
    return entry;
  };
  facts.fullPath = [windows](const std::string& path) {
    // Only "." is made a full path; every other path comes back unchanged.
    if (path == ".") return std::string(windows ? "C:\\work" : "/work");
    return path;
  };
  facts.programFile = [windows] { return std::string(windows ? "C:\\prog\\m.exe" : "/prog/m"); };
  return facts;
}

copyjob::FileSystem FakeFileSystem::System() {
  copyjob::FileSystem system;
  system.listFolder = [this](const std::string& pattern,
                             const std::function<os::EntryVisit()>& makeVisit) {
    return List(pattern, makeVisit);
  };
  system.lastWrite = [this](const std::string& path) -> std::optional<os::FileTime> {
    const Entry* entry = Find(Resolve(path));
    if (!entry || entry->kind != Kind::kFile) return std::nullopt;
    return entry->time;
  };
  system.whatStands = [this](const std::string& path) {
    const Entry* entry = Find(Resolve(path));
    if (!entry) return copyjob::Standing::kNothing;
    if (entry->kind == Kind::kFolder) return copyjob::Standing::kFolder;
    if (entry->kind == Kind::kOther) return copyjob::Standing::kOther;
    return entry->protectedFile ? copyjob::Standing::kProtectedFile : copyjob::Standing::kFile;
  };
  // Two paths are one file when they resolve to the same entry, as "/a/f" and "/a/../a/f" do. A
  // missing file is not the same as anything, itself included.
  system.isSameFile = [this](const std::string& a, const std::string& b) {
    const Entry* entry = Find(Resolve(a));
    return entry && entry == Find(Resolve(b));
  };
  system.stageCopy = [this](const std::string& from, const std::string& to) {
    return Stage(from, to);
  };
  system.flushFolder = [](const std::string&) {};
  system.removeAbandonedTemporary = [this](const std::string& path) {
    Remove(path);
    return true;
  };
  // What the folder tells of its comparison is set apart from how names really compare here, so a
  // test can have it say kUnknown while case is ignored.
  system.namesCompare = [this](const std::string&) { return semantics_.told; };
  system.separators = semantics_.separators;
  system.facts = Facts();
  return system;
}

// Makes each look at a target slow by the job's rule: the limit is one nanosecond and every look
// sleeps at least a microsecond. inFlight must be 2 or more: at 1 no workers are left and
// SlowLooks judges nothing slow, and 0 would wrap round.
copyjob::FileSystem JudgingAtOnce(copyjob::FileSystem system, std::size_t inFlight) {
  system.threads.slowStat = std::chrono::nanoseconds(1);
  system.threads.slowFolderWorkers = inFlight - 1;
  // The capture copies the earlier function before the assignment replaces it; reading
  // system.whatStands inside the lambda instead would make it call itself.
  system.whatStands = [whatStands = system.whatStands](const std::string& path) {
    std::this_thread::sleep_for(std::chrono::microseconds(1));
    return whatStands(path);
  };
  return system;
}

}  // namespace fake
