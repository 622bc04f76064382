/*
 * Words the warnings about a configuration file that is readable but probably not what its writer
 * meant. Load calls the checks while it reads; each decides for itself whether there is something
 * to say and passes its sentence to Add, which puts the file's path in front and appends it to the
 * caller's list. Nothing here changes what is read. Texts and paths taken from outside go through
 * ShownText or ShownPath before they are quoted.
 */
#include "settings/Warnings.h"

#include <algorithm>
#include <functional>
#include <initializer_list>

#include "framework/Conversions.h"
#include "framework/ShownName.h"
#include "os/facts.h"
#include "os/os.h"
#include "settings/ConfigValues.h"
#include "xml/Document.h"

namespace settings {
namespace {

// A path as a warning line or event shows it: a folder's name must not
// start a line of its own or a terminal sequence.
std::string ShownPath(std::string_view path) {
  return fw::ShownName(path, os::ThisSystem() == os::System::kPosix ? fw::Backslash::kDoubled
                                                                    : fw::Backslash::kKept);
}

// A text of the file, which a comment can fill with line breaks and
// terminal sequences too; its backslashes are text, not names'.
std::string ShownText(std::string_view text) {
  return fw::ShownName(text, fw::Backslash::kKept);
}

// An initializer_list does not own its names, so a Container is built and used within
// UnknownElements and must not be stored or returned from there.
struct Container {
  std::string_view path;  // as a warning names it
  std::initializer_list<std::string_view> known;
};

// Matched as the reader matches: by name or by local name.
bool IsKnown(const xml::Node& element, std::initializer_list<std::string_view> known) {
  return std::any_of(known.begin(), known.end(), [&](std::string_view name) {
    return element.Name() == name || element.LocalName() == name;
  });
}

std::string NameList(std::initializer_list<std::string_view> names) {
  std::string list;
  std::size_t left = names.size();
  for (std::string_view name : names) {
    list += name;
    --left;
    // left counts the names still to come, so the last gap gets "and": three names give "Source,
    // Target and Options", two give "Folder and Mask", and one stands alone.
    list += left > 1 ? ", " : left == 1 ? " and " : "";
  }
  return list;
}

void WarnAboutChildren(const xml::Node& parent, const Container& container,
                       const std::function<void(const std::string&)>& warn) {
  for (std::size_t i = 0; i < parent.ChildCount(); ++i) {
    const xml::Node& child = parent.Child(i);
    // Comments, text and other non-elements are passed over here; only below Position do they
    // matter, and PositionItem deals with those.
    if (child.Kind() != xml::NodeKind::Element || IsKnown(child, container.known)) continue;
    warn(std::string(container.path) + "/" + child.Name() +
         " is no element of the settings and is ignored (the names there are " +
         NameList(container.known) + ")");
  }
}

// How a warning names a node that is no element; null for an element.
const char* NonElementKind(xml::NodeKind kind) {
  // There is no default, so that a compiler can point out a node kind added later; the return
  // after the switch covers values outside the enumeration.
  switch (kind) {
    case xml::NodeKind::Element:
      return nullptr;
    case xml::NodeKind::Text:
      return "text";
    case xml::NodeKind::CData:
      return "a CDATA section";
    case xml::NodeKind::Comment:
      return "a comment";
    case xml::NodeKind::ProcessingInstruction:
      return "a processing instruction";
  }
  return nullptr;
}

}  // namespace

void Warnings::Add(const std::string& text) {
  into_.push_back("\"" + ShownPath(fullPath_) + "\": " + text);
}

void Warnings::UnknownElements(const xml::Node& config) {
  const auto warn = [this](const std::string& text) { Add(text); };
  WarnAboutChildren(config, {"Config", {"Source", "Target", "Options"}}, warn);
  const Container inside[] = {{"Config/Source", {"Folder", "Mask"}},
                              {"Config/Target", {"Folder"}},
                              {"Config/Options", {"Overwrite", "Position"}}};
  for (const Container& container : inside) {
    // The last part of the path doubles as the element to look up, "Config/Source" giving
    // "Source", so each path must end in the element's real name.
    const std::string_view name = container.path.substr(container.path.rfind('/') + 1);
    if (const xml::Node* element = config.FindChildElement(name))
      WarnAboutChildren(*element, container, warn);
  }
}

void Warnings::OverwriteText(const std::string& text) {
  const std::string lower = os::LowerCase(text);
  if (lower.empty() || IsOverwriteKeyword(lower)) return;
  // "Always" is the likeliest slip, since the format spells the word with two l's. It would
  // silently be read as "no", so it gets a hint of its own.
  const std::string hint = lower == "always"
                               ? "the keyword for replacing is \"allways\""
                               : "the keywords are \"no\", \"allways\" and \"ifnewest\"";
  Add("Config/Options/Overwrite \"" + ShownText(text) + "\" is no keyword and is read as \"no\" (" +
      hint + ")");
}

void Warnings::PositionItem(std::size_t number, const xml::Node& item, const std::string& text) {
  const std::string named = "item " + std::to_string(number) + " of Config/Options/Position";
  // The kind is tested before the number, because even a valid number is doubtful here: a comment
  // holding 3 adds position 3 to the run. The position shown comes from PositionFromText, as in
  // Load, so the warning names the value actually used.
  if (const char* kind = NonElementKind(item.Kind())) {
    Add(named + " is " + kind + " (\"" + ShownText(text) +
        "\"), not an element, and counts all the same: it is read as position " +
        PositionText(PositionFromText(text)) + " (remove it to leave the position out)");
    return;
  }
  if (fw::ParseInt(text)) return;
  Add(named + ", \"" + ShownText(text) + "\", is no 32-bit integer and is read as position 0");
}

// The flag only chooses the wording; a missing element and an empty one have the same effect.
// NoMask works the same way.
void Warnings::NoTargetFolder(bool elementMissing) {
  Add(std::string(elementMissing ? "there is no Config/Target/Folder"
                                 : "Config/Target/Folder is empty") +
      ": the copies go into the working folder \"" + ShownPath(os::FullPath("")) + "\"");
}

void Warnings::NoMask(bool elementMissing) {
  Add(std::string(elementMissing ? "there is no Config/Source/Mask"
                                 : "Config/Source/Mask is empty") +
      ": it matches no file, so no run copies anything");
}

}  // namespace settings
