// The settings store: every setting of the program in one object, read from
// and written to the configuration file in the current working directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings/ConfigValues.h"
#include "xml/Document.h"

class TDataModule_Settings {
 public:
  // Sets the defaults only; the creation handler DataModuleCreate loads the
  // file, so that the caller decides where its errors are shown.
  TDataModule_Settings();
  ~TDataModule_Settings();
  TDataModule_Settings(const TDataModule_Settings&) = delete;
  TDataModule_Settings& operator=(const TDataModule_Settings&) = delete;

  std::string ConfigFileName = "Kelvra.Config";
  std::string SourceFolder;
  std::string SourceMask;
  std::string TargetFolder;
  // A settings::OverwriteMode, kept as the number the dialog's radio group
  // gives and the file's keyword stands for.
  std::int32_t OverwriteMode = settings::kOverwriteNever;
  std::vector<std::string> Positions;  // canonical decimal texts, in processing order
  xml::Document XML;

  void DataModuleCreate();
  void DataModuleDestroy();
  // True when the file exists and was read, false when there is none.
  bool LoadSettings();
  // Writes the file; true. Throws fw::FileCreateError, and fw::Exception
  // without writing anything when a text is one the file cannot hold.
  bool SaveSettings();
};

namespace settings {

// True when the configuration file can hold a text of the settings: XML
// allows no control characters but tab, line feed and carriage return.
bool FileCanHold(const std::string& text);

}  // namespace settings

// The one settings store of the process.
extern TDataModule_Settings* DataModule_Settings;
