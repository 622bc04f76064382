/*
 * Cuts a path at the one point FolderPartLength finds, so folder and name parts together give back
 * the whole text; both are views into the caller's characters.
 */
#include "os/path.h"

namespace os {
namespace {

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::size_t FolderPartLength(std::string_view path) {
  const std::size_t last = path.find_last_of("\\/");
  if (last != std::string_view::npos) return last + 1;
  // Size is tested before path[1] is read; "1:a" has no drive letter and gives 0.
  return path.size() >= 2 && path[1] == ':' && IsAsciiLetter(path[0]) ? 2 : 0;
}

std::string_view FolderPart(std::string_view path) {
  return path.substr(0, FolderPartLength(path));
}

std::string_view NamePart(std::string_view path) {
  return path.substr(FolderPartLength(path));
}

bool EndsWithBackslash(std::string_view text) {
  return !text.empty() && text.back() == '\\';
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string joined(folder);
  // An empty folder adds nothing, or a bare name would become a path from the root.
  if (!folder.empty() && !EndsWithBackslash(folder)) joined += '\\';
  joined += name;
  return joined;
}

}  // namespace os
