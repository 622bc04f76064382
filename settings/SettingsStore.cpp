/*
 * Moves the settings between the store's fields and an XML file. Load parses the whole file before
 * it assigns the first field, then passes the keyword and the positions through the conversions of
 * settings::. Save builds the same element order as a tree and hands the finished bytes to an
 * atomic write. Both work in the shared member document, so they must not overlap on one store.
 */
#include "settings/SettingsStore.h"

#include <string>
#include <utility>

#include "framework/Exceptions.h"
#include "os/os.h"
#include "settings/ConfigValues.h"

namespace {

// The document is only meant to hold a tree while a load or save runs; this
// empties it on every way out, errors included.
class DocumentInUse {
 public:
  explicit DocumentInUse(xml::Document& document) : document_(document) {}
  ~DocumentInUse() { document_.Clear(); }
  DocumentInUse(const DocumentInUse&) = delete;
  DocumentInUse& operator=(const DocumentInUse&) = delete;

 private:
  xml::Document& document_;
};

std::string ReadConfigFile(const std::string& fileName) {
  try {
    return os::ReadWholeFile(fileName);
  } catch (const fw::SystemError& error) {
    // The full path goes into the error because the configured name may be relative, which says
    // little without the working directory.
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

void AppendTextElement(xml::Node& parent, std::string name, const std::string& text) {
  parent.AppendElement(std::move(name)).SetText(text);
}

}  // namespace

bool SettingsStore::Load() {
  if (!os::FileExists(configFileName)) return false;
  DocumentInUse inUse(document);
  document = xml::Document::Parse(ReadConfigFile(configFileName));
  xml::Node* config = document.FindRootElement("Config");
  // Without a root named Config the fields stay as they are, yet the result is true, since a file
  // was read.
  if (config == nullptr) return true;

  xml::Node& source = config->ChildElement("Source");
  // A missing element reads as empty text, so it clears the field instead of keeping the old
  // value.
  sourceFolder = source.ChildElement("Folder").Text();
  sourceMask = source.ChildElement("Mask").Text();

  targetFolder = config->ChildElement("Target").ChildElement("Folder").Text();

  xml::Node& options = config->ChildElement("Options");
  // The lookup knows lower-case keywords only: "IfNewest" becomes "ifnewest" and gives mode 2.
  std::string keyword = os::LowerCase(options.ChildElement("Overwrite").Text());
  overwriteMode = settings::OverwriteModeFromKeyword(keyword);

  // Every child counts, whatever its name or kind.
  const xml::Node& position = options.ChildElement("Position");
  positions.clear();
  for (std::size_t i = 0; i < position.ChildCount(); ++i) {
    positions.push_back(settings::CanonicalPosition(position.Child(i).Text()));
  }
  return true;
}

void SettingsStore::Save() {
  // A new empty document, whose declaration is the one this program writes:
  // version 1.0, UTF-8.
  document.Clear();
  DocumentInUse inUse(document);
  xml::Node& config = document.AppendRootElement("Config");

  xml::Node& source = config.AppendElement("Source");
  AppendTextElement(source, "Folder", settings::FolderWithTrailingBackslash(sourceFolder));
  AppendTextElement(source, "Mask", sourceMask);

  xml::Node& target = config.AppendElement("Target");
  AppendTextElement(target, "Folder", settings::FolderWithTrailingBackslash(targetFolder));

  xml::Node& options = config.AppendElement("Options");
  AppendTextElement(options, "Overwrite", std::string(settings::OverwriteKeyword(overwriteMode)));
  xml::Node& position = options.AppendElement("Position");
  for (const std::string& entry : positions) AppendTextElement(position, "Item", entry);

  // Write finishes before the file is touched, so a text XML refuses leaves the old file in place.
  WriteConfigFile(configFileName, document.Write());
}

bool settings::FileCanHold(const std::string& text) {
  return xml::CanHoldText(text);
}
