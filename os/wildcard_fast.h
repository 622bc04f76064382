// The masks people write, matched without decoding a name: "*.ext",
// "prefix*", a plain name, "*" and "*.*". Every other mask, and every name
// the shortcut cannot decide, goes to WildcardMask, whose meaning this keeps.
#pragma once

#include <string>
#include <string_view>

#include "os/wildcard.h"

namespace os {

class QuickMask {
 public:
  explicit QuickMask(std::string_view mask);

  bool IsEmpty() const { return general_.IsEmpty(); }

  bool Matches(std::string_view name) {
    switch (shape_) {
      case Shape::kEverything:
        return true;
      case Shape::kSuffix:
        return Decided(name.size() >= literal_.size() &&
                           SameAsciiLetters(name.substr(name.size() - literal_.size())),
                       name);
      case Shape::kPrefix:
        return Decided(
            name.size() >= literal_.size() && SameAsciiLetters(name.substr(0, literal_.size())),
            name);
      case Shape::kWhole:
        return Decided(name.size() == literal_.size() && SameAsciiLetters(name), name);
      case Shape::kGeneral:
        break;
    }
    return general_.Matches(name);
  }

 private:
  enum class Shape { kGeneral, kEverything, kSuffix, kPrefix, kWhole };

  static Shape ShapeOf(std::string_view mask, std::string& literal);

  // Bytes of the name against the mask's literal part, which is ASCII and in
  // lower case.
  bool SameAsciiLetters(std::string_view part) const {
    for (std::size_t i = 0; i < part.size(); ++i) {
      char c = part[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
      if (c != literal_[i]) return false;
    }
    return true;
  }

  // A name of ASCII alone is decided by its bytes. Beyond ASCII a letter may
  // lower into one the bytes do not show (the Kelvin sign into "k"), so a
  // name holding one that did not match already asks the general matcher.
  bool Decided(bool matchedBytes, std::string_view name) {
    if (matchedBytes) return true;
    for (const char c : name) {
      if (static_cast<unsigned char>(c) >= 0x80) return general_.Matches(name);
    }
    return false;
  }

  WildcardMask general_;
  std::string literal_;
  Shape shape_;
};

}  // namespace os
