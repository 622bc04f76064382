// The refusals' texts: what was refused, who could change it, and what to
// do instead, with the command that takes the right away on a line of its
// own, as the system's shell reads it.
#pragma once

#include <string>

#include "guard/Trust.h"
#include "os/facts.h"

namespace guard {

// What the walk leads to, and so which rights count at its end.
enum class Goal {
  kFolder,         // a folder the job lists or writes
  kSettingsFile,   // the file the job takes its orders from
  kProgramFile,    // the program itself
  kListedFile,     // a file the job copies
  kUnreachedFile,  // a matched file no position reaches, which may move those that are
};

struct Context {
  os::System system;
  const Privilege& privilege;
  std::string named;  // the path the walk is on its way to, as given
  Goal goal;
  std::size_t unreached = 0;  // kUnreachedFile: how many such files there are
};

// `holder`, whom nobody trusts, holds the `counted` rights on the entry at path.
[[noreturn]] void RefuseHolder(const Context& context, const std::string& path, os::EntryKind kind,
                               const os::Holder& holder, os::Rights counted);

// The listed file at path has `names` names, and the folder holding the
// one the walk came by lets others add names: any of them could have made
// it, for a file they may not read.
[[noreturn]] void RefuseNameOthersCouldHaveMade(const Context& context, const std::string& path,
                                                unsigned names);

// What the walk cannot see it cannot judge.
[[noreturn]] void RefuseUnseen(const Context& context, const std::string& path,
                               const std::string& why);

// The counted rights in words: "add files or folders to it, delete or rename it".
std::string RightsText(os::Rights rights, os::EntryKind kind);

}  // namespace guard
