/*
 * Reads and writes the configuration file through an XML tree. Load parses the whole file, follows
 * fixed element paths below Config and fills the settings in file order, passing doubtful values
 * to Warnings on the way. Save builds a new tree in the same layout and hands its complete text to
 * a single write. System errors in either direction are rethrown as file errors that carry the
 * full path.
 */
#include "settings/Settings.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/Exceptions.h"
#include "os/os.h"
#include "settings/ConfigValues.h"
#include "settings/Warnings.h"
#include "xml/Document.h"

namespace settings {
namespace {

// Load has already answered false for a missing file, so a failure here is a real read error and
// must not look like "no settings yet".
std::string ReadConfigFile(const std::string& fileName) {
  try {
    return os::ReadWholeFile(fileName);
  } catch (const fw::SystemError& error) {
    throw fw::FileOpenError(os::FullPath(fileName), error.Message());
  }
}

void WriteConfigFile(const std::string& fileName, const std::string& bytes) {
  try {
    os::WriteFileAtomically(fileName, bytes);
  } catch (const fw::SystemError& error) {
    throw fw::FileCreateError(os::FullPath(fileName), error.Message());
  }
}

// The element at the end of a path of names below `from`; null when any of
// them is missing, which reads as an empty element.
const xml::Node* ElementAt(const xml::Node* from, std::initializer_list<std::string_view> path) {
  for (std::string_view name : path) {
    // Tested before each step, so a gap at any level ends the walk; a null from the last step is
    // returned below the loop.
    if (from == nullptr) return nullptr;
    from = from->FindChildElement(name);
  }
  return from;
}

// A missing element and an empty one both give "", which is why Load asks ElementAt again when a
// warning has to tell them apart.
std::string TextAt(const xml::Node& config, std::initializer_list<std::string_view> path) {
  const xml::Node* element = ElementAt(&config, path);
  return element == nullptr ? std::string() : element->Text();
}

void AppendTextElement(xml::Node& parent, std::string name, const std::string& text) {
  parent.AppendElement(std::move(name)).SetText(text);
}

}  // namespace

bool Load(const std::string& fileName, Settings& settings) {
  std::vector<std::string> ignored;
  return Load(fileName, settings, ignored);
}

bool Load(const std::string& fileName, Settings& settings, std::vector<std::string>& warnings) {
  if (!os::FileExists(fileName)) return false;
  const xml::Document document = xml::Document::Parse(ReadConfigFile(fileName));
  const xml::Node* config = document.FindRootElement("Config");
  // Without a Config root the file still counts as read: the settings keep their earlier values,
  // positions included, and nothing is warned about.
  if (config == nullptr) return true;
  // Warnings keeps a reference to this string, so it has to be a named local that outlives warn,
  // not a temporary.
  const std::string fullPath = os::FullPath(fileName);
  Warnings warn(fullPath, warnings);
  warn.UnknownElements(*config);

  settings.sourceFolder = TextAt(*config, {"Source", "Folder"});
  settings.sourceMask = TextAt(*config, {"Source", "Mask"});
  if (settings.sourceMask.empty()) warn.NoMask(ElementAt(config, {"Source", "Mask"}) == nullptr);
  settings.targetFolder = TextAt(*config, {"Target", "Folder"});
  if (settings.targetFolder.empty())
    warn.NoTargetFolder(ElementAt(config, {"Target", "Folder"}) == nullptr);
  const std::string overwrite = TextAt(*config, {"Options", "Overwrite"});
  // The keyword lookup is exact, so "AllWays" matches only after lower-casing. The warning below
  // gets the text as typed, to quote it unchanged.
  settings.overwriteMode = OverwriteModeFromKeyword(os::LowerCase(overwrite));
  warn.OverwriteText(overwrite);

  // Every child counts, whatever its name or kind.
  settings.positions.clear();
  if (const xml::Node* position = ElementAt(config, {"Options", "Position"})) {
    for (std::size_t i = 0; i < position->ChildCount(); ++i) {
      const std::string text = position->Child(i).Text();
      settings.positions.push_back(PositionFromText(text));
      warn.PositionItem(i + 1, position->Child(i), text);
    }
  }
  return true;
}

void Save(const std::string& fileName, const Settings& settings) {
  // A new document's declaration is the one this program writes: version
  // 1.0, UTF-8.
  xml::Document document;
  xml::Node& config = document.AppendRootElement("Config");

  xml::Node& source = config.AppendElement("Source");
  AppendTextElement(source, "Folder", FolderWithTrailingBackslash(settings.sourceFolder));
  AppendTextElement(source, "Mask", settings.sourceMask);

  xml::Node& target = config.AppendElement("Target");
  AppendTextElement(target, "Folder", FolderWithTrailingBackslash(settings.targetFolder));

  xml::Node& options = config.AppendElement("Options");
  AppendTextElement(options, "Overwrite", std::string(OverwriteKeyword(settings.overwriteMode)));
  xml::Node& position = options.AppendElement("Position");
  for (const std::int32_t number : settings.positions) {
    AppendTextElement(position, "Item", PositionText(number));
  }

  // The tree is turned into text before the file is touched, so an exception from Write leaves an
  // existing file as it was.
  WriteConfigFile(fileName, document.Write());
}

}  // namespace settings
