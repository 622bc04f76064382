/*
 * Cuts path text into a root and the names below it, and joins the two again, without asking the
 * file system. SplitAbsolute first turns separators into the system's own, then finds the root and
 * passes the rest to Names. A root it returns is either empty or ends in a separator, which is why
 * Joined adds none before the first name.
 */
#include "guard/Path.h"

namespace guard {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::vector<std::string> Names(std::string_view rest, char separator) {
  std::vector<std::string> names;
  // Doubled or closing separators leave an empty stretch and no name: "a//b/" gives a and b. After
  // the last stretch, end + 1 exceeds the size and ends the loop.
  for (std::size_t start = 0; start <= rest.size();) {
    std::size_t end = rest.find(separator, start);
    if (end == std::string_view::npos) end = rest.size();
    if (end > start) names.emplace_back(rest.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

bool IsDriveLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The length of the root of a Windows path in its plain form (backslashes
// only, no long-form prefix); 0 when it has none.
std::size_t WindowsRootLength(std::string_view path) {
  if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':') {
    // "C:" alone is a root, but "C:x" depends on the drive's current folder and gets 0.
    return path.size() == 2 ? 2 : (path[2] == '\\' ? 3 : 0);
  }
  if (!StartsWith(path, "\\\\")) return 0;
  // In "\\srv\share\x" server is 5 and share is 11, so the root is the first 12 characters.
  const std::size_t server = path.find('\\', 2);
  if (server == std::string_view::npos || server == 2) return 0;
  const std::size_t share = path.find('\\', server + 1);
  if (share == server + 1) return 0;
  return share == std::string_view::npos ? path.size() : share + 1;
}

std::optional<SplitPath> SplitWindows(std::string path) {
  for (char& c : path) c = c == '/' ? '\\' : c;
  // The long forms, and the NT form a link's text comes in.
  for (const std::string_view prefix : {"\\\\?\\", "\\??\\"}) {
    if (!StartsWith(path, prefix)) continue;
    const std::string_view rest = std::string_view(path).substr(prefix.size());
    if (StartsWith(rest, "UNC\\")) {
      // rest is a view into path, so the new string is built in full before the assignment
      // replaces path.
      path = "\\\\" + std::string(rest.substr(4));
    } else if (StartsWith(rest, "Volume{")) {
      const std::size_t end = rest.find('\\');
      std::string root = "\\\\?\\" + std::string(rest.substr(0, end)) + "\\";
      if (end == std::string_view::npos) return SplitPath{root, {}};
      return SplitPath{root, Names(rest.substr(end + 1), '\\')};
    } else {
      path = std::string(rest);
    }
    break;
  }
  if (!path.empty() && path[0] == '\\' && !StartsWith(path, "\\\\")) {
    return SplitPath{"", Names(std::string_view(path).substr(1), '\\')};
  }
  const std::size_t rootLength = WindowsRootLength(path);
  if (rootLength == 0) return std::nullopt;
  std::string root = path.substr(0, rootLength);
  if (root.back() != '\\') root += '\\';
  // The drive letter is upper-cased so that "c:\" and "C:\" give equal roots.
  if (IsDriveLetter(root[0]) && root[1] == ':' && root[0] >= 'a') {
    root[0] = static_cast<char>(root[0] - 'a' + 'A');
  }
  return SplitPath{root, Names(std::string_view(path).substr(rootLength), '\\')};
}

}  // namespace

std::optional<SplitPath> SplitAbsolute(os::System system, std::string_view path) {
  if (system == os::System::kWindows) return SplitWindows(std::string(path));
  std::string native(path);
  for (char& c : native) c = c == '\\' ? '/' : c;
  if (native.empty() || native[0] != '/') return std::nullopt;
  return SplitPath{"/", Names(native, '/')};
}

std::vector<std::string> RelativeNames(os::System system, std::string_view path) {
  // Here a backslash stays part of a name, unlike in SplitAbsolute.
  if (system == os::System::kPosix) return Names(path, '/');
  std::string wide(path);
  for (char& c : wide) c = c == '/' ? '\\' : c;
  return Names(wide, '\\');
}

std::string Joined(os::System system, const std::string& root,
                   const std::vector<std::string>& names) {
  const char separator = system == os::System::kWindows ? '\\' : '/';
  std::string path = root;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) path += separator;
    path += names[i];
  }
  return path;
}

}  // namespace guard
