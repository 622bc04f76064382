// The one conversion of the core's paths into the form the POSIX calls take,
// for the files of the POSIX backend: every backslash becomes a slash.
#pragma once

#include <string>

namespace os {

inline std::string NativePath(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

}  // namespace os
