// Who made each mount, from the kernel's mount table and the record
// mount(8) keeps of mounts it made for users. The mount table says what
// is mounted where, not by whom; a file system a user made (her own image,
// a stick mounted on her behalf) holds whatever owners she wrote into it.
#include <sstream>
#include <string>

#include "os/facts_posix.h"

namespace os {
namespace {

// Blanks and the like come as octal escapes ("\040") in both tables.
std::string Unescaped(const std::string& text) {
  std::string plain;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const bool octal = text[at] == '\\' && at + 3 < text.size() &&
                       text.substr(at + 1, 3).find_first_not_of("01234567") == std::string::npos;
    if (octal) {
      plain += static_cast<char>(std::stoi(text.substr(at + 1, 3), nullptr, 8));
      at += 3;
    } else {
      plain += text[at];
    }
  }
  return plain;
}

// The value of `key=` in a comma-separated list of options, if it is there.
std::optional<std::string> OptionValue(const std::string& options, const std::string& key) {
  const std::string list = "," + options + ",";
  const std::size_t at = list.find("," + key + "=");
  if (at == std::string::npos) return std::nullopt;
  const std::size_t from = at + key.size() + 2;
  return list.substr(from, list.find(',', from) - from);
}

// A mount below /media/NAME/ or /run/media/NAME/, where removable media are
// mounted on a user's behalf: NAME.
std::string MediaUser(const std::string& point) {
  for (const std::string prefix : {"/media/", "/run/media/"}) {
    if (point.rfind(prefix, 0) != 0) continue;
    const std::size_t end = point.find('/', prefix.size());
    if (end == std::string::npos || end + 1 >= point.size()) return {};
    return point.substr(prefix.size(), end - prefix.size());
  }
  return {};
}

void ReadMountTable(std::string_view mountinfo, std::map<std::string, MountMaker>& makers) {
  std::istringstream lines{std::string(mountinfo)};
  for (std::string line; std::getline(lines, line);) {
    const std::size_t dash = line.find(" - ");
    if (dash == std::string::npos) continue;
    std::istringstream before(line.substr(0, dash));
    std::istringstream after(line.substr(dash + 3));
    std::string id, parent, device, root, point, type, source, options;
    before >> id >> parent >> device >> root >> point;
    after >> type >> source >> options;
    MountMaker maker;
    if (type.rfind("fuse", 0) == 0) {
      if (const std::optional<std::string> user = OptionValue(options, "user_id")) {
        maker.userId = static_cast<uid_t>(std::stoul(*user));
      }
    }
    point = Unescaped(point);
    maker.userName = MediaUser(point);
    source = Unescaped(source);
    // A partition of a loop device ("loop0p1") is its device's.
    if (source.rfind("/dev/loop", 0) == 0) {
      maker.loopDevice =
          source.substr(5, source.find('p', 9) == std::string::npos ? std::string::npos
                                                                    : source.find('p', 9) - 5);
    }
    // A later mount on the same point hides the earlier one.
    makers[point] = maker;
  }
}

// Lines of KEY=value words: SRC=, TARGET=, ROOT=, OPTS=.
void ReadUserMountRecord(std::string_view utab, std::map<std::string, MountMaker>& makers) {
  std::istringstream lines{std::string(utab)};
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string target;
    std::string options;
    for (std::string word; words >> word;) {
      if (word.rfind("TARGET=", 0) == 0) target = Unescaped(word.substr(7));
      if (word.rfind("OPTS=", 0) == 0) options = Unescaped(word.substr(5));
    }
    const auto mounted = makers.find(target);
    const std::optional<std::string> user = OptionValue(options, "user");
    // A record of a mount no longer there tells nothing.
    if (mounted != makers.end() && user) mounted->second.userName = *user;
  }
}

}  // namespace

std::map<std::string, MountMaker> MountMakers(std::string_view mountinfo, std::string_view utab) {
  std::map<std::string, MountMaker> makers;
  ReadMountTable(mountinfo, makers);
  ReadUserMountRecord(utab, makers);
  return makers;
}

}  // namespace os
