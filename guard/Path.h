// The syntax of full paths on either system, as the walk takes them apart:
// a root no ".." climbs above, and the names below it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/facts.h"

namespace guard {

struct SplitPath {
  // "/"; "C:\", "\\server\share\" or "\\?\Volume{...}\"; empty for a path
  // rooted on the current volume ("\in" on Windows).
  std::string root;
  std::vector<std::string> names;  // "." and ".." kept, for the walk to read
};

// The root and names of an absolute path; empty for a relative one. On
// Windows "/" reads as "\", and the long forms (\\?\C:\, \\?\UNC\server\,
// \??\C:\) read as the plain ones, so that a path reaches the same walk
// however it is written; on POSIX a backslash reads as "/", as the core's
// paths are in Windows form.
std::optional<SplitPath> SplitAbsolute(os::System system, std::string_view path);

// The names of a relative path ("../x", "..\x").
std::vector<std::string> RelativeNames(os::System system, std::string_view path);

// The path of `names` below `root`, as a refusal shows it.
std::string Joined(os::System system, const std::string& root,
                   const std::vector<std::string>& names);

}  // namespace guard
