// A temporary folder for one run of the program, with its configuration file
// written and read byte for byte.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <optional>
#include <string>

namespace ui_test {

inline constexpr char kConfigName[] = "Kelvra.Config";

class TestFolder {
 public:
  TestFolder();
  ~TestFolder();  // removes the folder with everything in it
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  // Full Windows path, without a trailing backslash.
  const std::string& Path() const { return path_; }
  std::string PathOf(const std::string& name) const { return path_ + "\\" + name; }

  void Write(const std::string& name, const std::string& bytes) const;
  // Nothing when the file does not exist.
  std::optional<std::string> Read(const std::string& name) const;
  FILETIME LastWriteTime(const std::string& name) const;
  // Creates a subfolder, named in UTF-8; its full path.
  std::string MakeFolder(const std::string& name) const;
  // The names of the entries in the folder, in UTF-8, sorted.
  std::string Listing() const;

 private:
  std::string path_;
};

// Writes the configuration file into the folder; the folder's path.
std::string WithConfig(const TestFolder& folder, const std::string& configBytes);

// The configuration file exactly as the program writes it: the XML
// declaration and the Config element on one line each, CR LF after both.
// Texts go in as they stand in the file (escapes included).
std::string ConfigBytes(const std::string& sourceFolder, const std::string& mask,
                        const std::string& targetFolder, const std::string& overwrite,
                        std::initializer_list<const char*> items);

}  // namespace ui_test
