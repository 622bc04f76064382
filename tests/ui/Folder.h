// The shared temporary folder (os/tests/TempFolder.h) as the dialog's tests
// use it: one run of the program each, with its configuration file written
// and read byte for byte by name.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <optional>
#include <string>

#include "os/tests/TempFolder.h"
#include "settings/tests/ConfigText.h"

namespace ui_test {

inline constexpr char kConfigName[] = "Kelvra.Config";

class TestFolder : public testing_fs::TempFolder {
 public:
  std::string PathOf(const std::string& name) const { return *this / name; }

  void Write(const std::string& name, const std::string& bytes) const {
    testing_fs::WriteFile(PathOf(name), bytes);
  }
  // Nothing when the file does not exist.
  std::optional<std::string> Read(const std::string& name) const {
    return testing_fs::ReadFile(PathOf(name));
  }
  FILETIME LastWriteTime(const std::string& name) const;
  // Creates a subfolder, named in UTF-8; its full path.
  std::string MakeFolder(const std::string& name) const;
  // The names of the entries in the folder, in UTF-8, sorted, one blank apart.
  std::string Listing() const;
};

// Writes the configuration file into the folder; the folder's path.
std::string WithConfig(const TestFolder& folder, const std::string& configBytes);

// The configuration file as the program writes it (settings/tests/ConfigText.h).
// Texts go in as they stand in the file (escapes included).
std::string ConfigBytes(const std::string& sourceFolder, const std::string& mask,
                        const std::string& targetFolder, const std::string& overwrite,
                        std::initializer_list<std::string> items);

}  // namespace ui_test
