// What keeps a job run with rights over other accounts' files (root, a
// capability that bypasses file permissions, an administrator or SYSTEM)
// from being steered by those accounts: it must not read or write where
// another account could swap what it reads or writes. One walk and one set
// of rules for both systems, on the facts os/facts.h gives; a job run
// without such rights is not restricted, and these calls do nothing. Each
// throws fw::Refusal naming what it refused, who could change it, and what
// to do instead.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "os/facts.h"
#include "os/listing.h"
#include "os/os.h"

namespace guard {

using EntryLook = std::function<os::EntryFacts(const std::string&)>;

// Where the guard takes its facts from: the system's (SystemFacts) in a
// run, an in-memory system of either kind in a test.
struct Facts {
  os::System system = os::System::kPosix;
  EntryLook lookAtEntry;
  std::function<os::ProcessFacts()> lookAtProcess;
  std::function<std::string(const std::string&)> fullPath;
  std::function<std::string()> programFile;
};

// The running system's facts, for one run: each folder is looked at once
// (LookingOnceAtFolders), so that every file of a run does not walk the
// same folders again.
Facts SystemFacts();

// `look`, keeping what it says of each folder for the calls after: a run
// judges the folders on the way to its files once. Only folders are kept:
// a file or link is judged where the job reaches it, and a name not there
// yet may be there later in the run.
EntryLook LookingOnceAtFolders(EntryLook look);

// Refuses a start whose rights came with the program file (set-user-id,
// set-group-id or file capabilities) rather than from whoever started it:
// every user who may start that file holds them, and could hand it settings
// naming any file. Called before anything is read.
void RefuseRightsFromTheProgramFile(const Facts& facts);

// Judges, before the settings are read, what decides what the job does: the
// program file and the folder that holds it (where a planted library would
// run with the job's rights), the working folder and the settings file in
// it (a link to it included).
void RefuseSettingsOthersControl(const std::string& settingsFile, const Facts& facts);

// Judges the folders the job lists and writes, and every folder above each
// (links resolved). A folder that is not there yet is judged by the nearest
// folder above it that is, where adding a name counts. A folder in which only
// an entry's owner may rename or remove it (the sticky bit, as /tmp) is
// allowed on the way, never as one of the folders named.
void RefuseFoldersOthersControl(const std::vector<std::string>& folders, const Facts& facts);

// A privileged run's first look at each file the listing matched, from the
// owner, group and mode the listing's own look gave: true where another
// account may control the file (owns it, or may write or re-time it). No
// call of its own, but where the mode's group bits may write (with an
// access list those bits are its mask): then the file itself is looked at.
// Called from the listing's threads. Empty for a run without rights.
using ListedFileCheck =
    std::function<bool(const std::string& folder, const os::FolderEntry& entry)>;
ListedFileCheck CheckOfListedFiles(const Facts& facts);

// Refuses the run for the `count` matched files no position reaches that
// other accounts may control, naming `path`, one of them, as its walk
// finds it: whoever may re-time such a file moves the files the positions
// reach. Nothing where the walk to it finds nobody to refuse now.
void RefuseUnreachedFilesOthersControl(const std::string& path, std::size_t count,
                                       const Facts& facts);

// Judges a listed file before its time is read or it is copied: the way to
// it (each link on it, and what a link leads to), and the file itself, which
// no other account may write, re-time, delete, re-permission or own. The job
// counts a refusal here as a failed copy and reports its message.
void RefuseListedFileOthersControl(const std::string& path, const Facts& facts);

}  // namespace guard
