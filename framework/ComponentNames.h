// Finding a control by its component name at run time, as the settings
// dialog does for its check boxes ("CB_" + number). Names compare without
// regard to letter case, so "cb_7" finds the control registered as "CB_7".
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/Exceptions.h"

namespace fw {

// Equal texts apart from the letter case of A-Z: component names are plain
// identifiers, so no locale takes part.
inline bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A name already taken by another component of the same owner.
class DuplicateNameError : public Exception {
 public:
  explicit DuplicateNameError(const std::string& name)
      : Exception("A component named " + name + " already exists") {}
};

// The components one owner holds, by name, in the order they were added.
template <typename Component>
class ComponentNames {
 public:
  struct Entry {
    std::string name;
    Component component;
  };

  // Throws DuplicateNameError when the name is taken (in any letter case).
  void Add(std::string name, Component component) {
    if (Find(name)) throw DuplicateNameError(name);
    entries_.push_back(Entry{std::move(name), std::move(component)});
  }

  // The component of that name, or nullptr when the owner has none.
  const Component* Find(std::string_view name) const {
    for (const Entry& entry : entries_) {
      if (SameName(entry.name, name)) return &entry.component;
    }
    return nullptr;
  }

  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

}  // namespace fw
