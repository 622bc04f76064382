/*
 * Moves the settings between this module's fields and an XML configuration file. Loading parses
 * the file into the shared document and reads the fields out of it; saving builds a fresh tree in
 * the same document and writes it out as one text. Both leave the document empty. The file name
 * must be set before either runs, and read or write failures surface as exceptions, not as a false
 * result.
 */
#include "settings/DM_Settings.h"

#include <string>
#include <utility>

#include "framework/Exceptions.h"
#include "os/os.h"
#include "settings/ConfigValues.h"

TDataModule_Settings* DataModule_Settings = nullptr;

namespace {

// The document is only meant to hold a tree while a load or save runs; this
// empties it on every way out, errors included.
class DocumentInUse {
 public:
  // Holds a reference, so a tree assigned to the document after this point is cleared too.
  explicit DocumentInUse(xml::Document& document) : document_(document) {}
  ~DocumentInUse() { document_.Clear(); }
  DocumentInUse(const DocumentInUse&) = delete;
  DocumentInUse& operator=(const DocumentInUse&) = delete;

 private:
  xml::Document& document_;
};

// Rethrows the system's error with the full path, as the configured name is relative and alone
// would not show which folder was meant.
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

void AppendTextElement(xml::Node& parent, std::string name, const std::string& text) {
  parent.AppendElement(std::move(name)).SetText(text);
}

}  // namespace

TDataModule_Settings::TDataModule_Settings() = default;

TDataModule_Settings::~TDataModule_Settings() {
  DataModuleDestroy();
}

void TDataModule_Settings::DataModuleCreate() {
  ConfigFileName = "Kelvra.Config";
  OverwriteMode = settings::kOverwriteNever;
  Positions.clear();
  // Runs last because it needs ConfigFileName; without a file, the defaults set above stand.
  LoadSettings();
}

void TDataModule_Settings::DataModuleDestroy() {
  Positions.clear();
}

bool TDataModule_Settings::LoadSettings() {
  // False means only that no file exists; a file without a Config root returns true and changes no
  // field.
  if (!os::FileExists(ConfigFileName)) return false;
  DocumentInUse inUse(XML);
  XML = xml::Document::Parse(ReadConfigFile(ConfigFileName));
  xml::Node* config = XML.FindRootElement("Config");
  if (config == nullptr) return true;

  // Field by field, in file order: an error part-way leaves the fields read
  // so far with their new values.
  xml::Node& source = config->ChildElement("Source");
  SourceFolder = source.ChildElement("Folder").Text();
  SourceMask = source.ChildElement("Mask").Text();

  TargetFolder = config->ChildElement("Target").ChildElement("Folder").Text();

  xml::Node& options = config->ChildElement("Options");
  // The keyword table is lower case, so "IfNewest" in the file still gives mode 2.
  std::string keyword = os::LowerCase(options.ChildElement("Overwrite").Text());
  OverwriteMode = settings::OverwriteModeFromKeyword(keyword);

  // Every child counts, whatever its name or kind.
  const xml::Node& position = options.ChildElement("Position");
  Positions.clear();
  // An entry that is no integer, such as "abc", becomes "0" and keeps its place in the list.
  for (std::size_t i = 0; i < position.ChildCount(); ++i) {
    Positions.push_back(settings::CanonicalPosition(position.Child(i).Text()));
  }
  return true;
}

bool TDataModule_Settings::SaveSettings() {
  // A new empty document, whose declaration is the one this program writes:
  // version 1.0, UTF-8.
  XML.Clear();
  DocumentInUse inUse(XML);
  xml::Node& config = XML.AppendRootElement("Config");

  xml::Node& source = config.AppendElement("Source");
  // Only the file gets the added backslash; the field stays as it was.
  AppendTextElement(source, "Folder", settings::FolderWithTrailingBackslash(SourceFolder));
  AppendTextElement(source, "Mask", SourceMask);

  xml::Node& target = config.AppendElement("Target");
  AppendTextElement(target, "Folder", settings::FolderWithTrailingBackslash(TargetFolder));

  xml::Node& options = config.AppendElement("Options");
  // A mode outside 0 to 2 is written as an empty keyword, which loads as kOverwriteNever.
  AppendTextElement(options, "Overwrite", std::string(settings::OverwriteKeyword(OverwriteMode)));
  xml::Node& position = options.AppendElement("Position");
  for (const std::string& entry : Positions) AppendTextElement(position, "Item", entry);

  // The whole text is built before the file is touched, so an error in Write leaves the old file
  // in place.
  WriteConfigFile(ConfigFileName, XML.Write());
  return true;
}

bool settings::FileCanHold(const std::string& text) {
  return xml::CanHoldText(text);
}
