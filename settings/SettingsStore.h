// The settings store: every setting of the program in one object, read from
// and written to the configuration file in the current working directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings/ConfigValues.h"
#include "xml/Document.h"

class SettingsStore {
 public:
  // Holds the defaults until Load, so that the caller decides where the
  // errors of reading the file are shown.
  SettingsStore() = default;
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  std::string configFileName = "Kelvra.Config";
  std::string sourceFolder;
  std::string sourceMask;
  std::string targetFolder;
  // A settings::OverwriteMode, kept as the number the dialog's radio group
  // gives and the file's keyword stands for.
  std::int32_t overwriteMode = settings::kOverwriteNever;
  std::vector<std::string> positions;  // canonical decimal texts, in processing order
  // Holds a tree only while Load or Save runs.
  xml::Document document;

  // True when the file exists and was read, false when there is none.
  // Field by field, in file order: an error part-way leaves the fields read
  // so far with their new values.
  bool Load();
  // Writes the file. Throws fw::FileCreateError, and fw::Exception without
  // writing anything when a text is one the file cannot hold.
  void Save();
};

namespace settings {

// True when the configuration file can hold a text of the settings: XML
// allows no control characters but tab, line feed and carriage return.
bool FileCanHold(const std::string& text);

}  // namespace settings
