#include <map>
#include <memory>

#include "guard/Guard.h"

namespace guard {

EntryLook LookingOnceAtFolders(EntryLook look) {
  auto folders = std::make_shared<std::map<std::string, os::EntryFacts>>();
  return [look = std::move(look), folders](const std::string& path) {
    const auto known = folders->find(path);
    if (known != folders->end()) return known->second;
    os::EntryFacts facts = look(path);
    if (facts.kind == os::EntryKind::kFolder && facts.error.empty()) folders->emplace(path, facts);
    return facts;
  };
}

Facts SystemFacts() {
  return {os::ThisSystem(), LookingOnceAtFolders(os::LookAtEntry), os::LookAtProcess, os::FullPath,
          os::ProgramFile};
}

}  // namespace guard
