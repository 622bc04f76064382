// What a hand-written configuration file probably meant otherwise: each is
// read as the file format says, and the reader is told, with the file and
// the element named, so that a slip does not go on unnoticed for years.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace xml {
class Node;
}

namespace settings {

// Collects the warnings of one file, each starting with its full path.
class Warnings {
 public:
  Warnings(const std::string& fullPath, std::vector<std::string>& into)
      : fullPath_(fullPath), into_(into) {}

  // Elements of names the file format does not know, where the format's own
  // belong: below Config, Config/Source, Config/Target and Config/Options.
  void UnknownElements(const xml::Node& config);
  // An Overwrite text that is no keyword once lower-cased; none for the
  // empty text, which the program itself writes for no keyword.
  void OverwriteText(const std::string& text);
  // A position item (counted from 1) that is no element (a comment, text, a
  // processing instruction), which counts as a position all the same, or
  // whose text is no number.
  void PositionItem(std::size_t number, const xml::Node& item, const std::string& text);
  // No target folder, or an empty one: the copies go into the working folder.
  void NoTargetFolder(bool elementMissing);
  // No mask, or an empty one: it matches no file, so no run copies anything.
  void NoMask(bool elementMissing);

 private:
  void Add(const std::string& text);

  const std::string& fullPath_;
  std::vector<std::string>& into_;
};

}  // namespace settings
