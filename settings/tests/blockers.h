// Real failures for the error paths of the configuration file, made in ways
// that hold even for an administrator or root.
#pragma once

#include <memory>
#include <string>

namespace settings_test {

// Undoes what it set up when it ends.
class Blocker {
 public:
  virtual ~Blocker() = default;
};

// Creates an entry `name` in the working folder that exists as a file but
// cannot be opened for reading while the blocker lives.
std::unique_ptr<Blocker> MakeUnopenable(const std::string& name);

// While the blocker lives, writing a replacement for the existing file `name`
// fails part-way: after the temporary file is created, before it replaces
// `name`.
std::unique_ptr<Blocker> MakeUnreplaceable(const std::string& name);

}  // namespace settings_test
