// Who made each mount, from the kernel's mount table and the record
// mount(8) keeps of mounts it made for users. The mount table says what
// is mounted where, not by whom; a file system a user made (her own image,
// a stick mounted on her behalf) holds whatever owners she wrote into it.
#include <string>
#include <string_view>
#include <utility>

#include "os/facts_posix.h"

namespace os {
namespace {

// What a stream reading words counts as blanks between them.
bool IsBlank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// The words of a text, in order; an empty one once there are no more. Both
// tables are read as views of their text: a host running containers has
// thousands of mounts, and a stream per line took 0.9 ms a thousand, four
// times what this takes.
class Words {
 public:
  explicit Words(std::string_view text) : rest_(text) {}

  std::string_view Next() {
    std::size_t from = 0;
    while (from < rest_.size() && IsBlank(rest_[from])) ++from;
    std::size_t end = from;
    while (end < rest_.size() && !IsBlank(rest_[end])) ++end;
    const std::string_view word = rest_.substr(from, end - from);
    rest_.remove_prefix(end);
    return word;
  }

 private:
  std::string_view rest_;
};

// The next line of `text`, taken off it.
std::string_view TakeLine(std::string_view& text) {
  const std::size_t end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return line;
}

bool IsOctalDigit(char c) {
  return c >= '0' && c <= '7';
}

// Blanks and the like come as octal escapes ("\040") in both tables.
std::string Unescaped(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const bool octal = text[at] == '\\' && at + 3 < text.size() && IsOctalDigit(text[at + 1]) &&
                       IsOctalDigit(text[at + 2]) && IsOctalDigit(text[at + 3]);
    if (octal) {
      plain += static_cast<char>((text[at + 1] - '0') * 64 + (text[at + 2] - '0') * 8 +
                                 (text[at + 3] - '0'));
      at += 3;
    } else {
      plain += text[at];
    }
  }
  return plain;
}

// The value of `key=` in a comma-separated list of options, if it is there.
std::optional<std::string> OptionValue(std::string_view options, const std::string& key) {
  const std::string list = "," + std::string(options) + ",";
  const std::size_t at = list.find("," + key + "=");
  if (at == std::string::npos) return std::nullopt;
  const std::size_t from = at + key.size() + 2;
  return list.substr(from, list.find(',', from) - from);
}

// A mount below /media/NAME/ or /run/media/NAME/, where removable media are
// mounted on a user's behalf: NAME.
std::string MediaUser(std::string_view point) {
  for (const std::string_view prefix : {"/media/", "/run/media/"}) {
    if (!point.starts_with(prefix)) continue;
    const std::size_t end = point.find('/', prefix.size());
    if (end == std::string_view::npos || end + 1 >= point.size()) return {};
    return std::string(point.substr(prefix.size(), end - prefix.size()));
  }
  return {};
}

void ReadMountTable(std::string_view mountinfo, std::map<std::string, MountMaker>& makers) {
  while (!mountinfo.empty()) {
    const std::string_view line = TakeLine(mountinfo);
    const std::size_t dash = line.find(" - ");
    if (dash == std::string_view::npos) continue;
    Words before(line.substr(0, dash));
    // The mount's id, its parent's, the device and the root within it.
    for (int skipped = 0; skipped < 4; ++skipped) before.Next();
    std::string point = Unescaped(before.Next());
    Words after(line.substr(dash + 3));
    const std::string_view type = after.Next();
    const std::string source = Unescaped(after.Next());
    const std::string_view options = after.Next();
    MountMaker maker;
    if (type.starts_with("fuse")) {
      if (const std::optional<std::string> user = OptionValue(options, "user_id")) {
        maker.userId = static_cast<uid_t>(std::stoul(*user));
      }
    }
    maker.userName = MediaUser(point);
    // A partition of a loop device ("loop0p1") is its device's.
    if (source.rfind("/dev/loop", 0) == 0) {
      maker.loopDevice =
          source.substr(5, source.find('p', 9) == std::string::npos ? std::string::npos
                                                                    : source.find('p', 9) - 5);
    }
    // A later mount on the same point hides the earlier one.
    makers.insert_or_assign(std::move(point), std::move(maker));
  }
}

// Lines of KEY=value words: SRC=, TARGET=, ROOT=, OPTS=.
void ReadUserMountRecord(std::string_view utab, std::map<std::string, MountMaker>& makers) {
  while (!utab.empty()) {
    Words words(TakeLine(utab));
    std::string target;
    std::string options;
    for (std::string_view word; !(word = words.Next()).empty();) {
      if (word.starts_with("TARGET=")) target = Unescaped(word.substr(7));
      if (word.starts_with("OPTS=")) options = Unescaped(word.substr(5));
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
