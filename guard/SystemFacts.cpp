/*
 * Supplies the walk's system look-ups, with folder facts kept in a cache that copies of the
 * returned function share.
 */
#include <map>
#include <memory>
#include <mutex>

#include "guard/Guard.h"

namespace guard {

namespace {

// Shared by the listing's threads, which look at files of their own.
struct KeptFolders {
  std::mutex mutex;
  std::map<std::string, os::EntryFacts> facts;
};

}  // namespace

EntryLook LookingOnceAtFolders(EntryLook look) {
  auto folders = std::make_shared<KeptFolders>();
  return [look = std::move(look), folders](const std::string& path) {
    {
      const std::lock_guard lock(folders->mutex);
      const auto known = folders->facts.find(path);
      if (known != folders->facts.end()) return known->second;
    }
    // The lock is not held while looking, so two threads may look at one folder at once; emplace
    // keeps the first result.
    os::EntryFacts facts = look(path);
    // Files, links, missing entries and failures are looked at anew each time.
    if (facts.kind == os::EntryKind::kFolder && facts.error.empty()) {
      const std::lock_guard lock(folders->mutex);
      folders->facts.emplace(path, facts);
    }
    return facts;
  };
}

Facts SystemFacts() {
  return {os::ThisSystem(), LookingOnceAtFolders(os::LookAtEntry), os::LookAtProcess, os::FullPath,
          os::ProgramFile};
}

}  // namespace guard
