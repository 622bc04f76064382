/*
 * Finishes the folder helper the dialog's tests stand on: a name is joined to the temporary
 * folder's path, and the write time, the listing and the configuration bytes are what a test
 * compares around a run of the program.
 */
#include "tests/ui/Folder.h"

#include <gtest/gtest.h>

#include "tests/ui/Unicode.h"

namespace ui_test {

// A failed query fails the test but does not stop it, and the time returned is then all zero.
FILETIME TestFolder::LastWriteTime(const std::string& name) const {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  EXPECT_TRUE(::GetFileAttributesExW(Wide(PathOf(name)).c_str(), GetFileExInfoStandard, &data))
      << PathOf(name);
  return data.ftLastWriteTime;
}

std::string TestFolder::MakeFolder(const std::string& name) const {
  const std::string path = PathOf(name);
  testing_fs::MakeFolder(path);
  return path;
}

std::string TestFolder::Listing() const {
  std::string listing;
  for (const std::string& name : testing_fs::NamesIn(Path())) {
    // Entries "a" and "b" give "a b"; an empty folder gives an empty string.
    listing += (listing.empty() ? "" : " ") + name;
  }
  return listing;
}

std::string WithConfig(const TestFolder& folder, const std::string& configBytes) {
  folder.Write(kConfigName, configBytes);
  return folder.Path();
}

std::string ConfigBytes(const std::string& sourceFolder, const std::string& mask,
                        const std::string& targetFolder, const std::string& overwrite,
                        std::initializer_list<std::string> items) {
  settings_test::ConfigParts parts;
  parts.sourceFolder = sourceFolder;
  parts.mask = mask;
  parts.targetFolder = targetFolder;
  parts.overwrite = overwrite;
  parts.items = settings_test::Items(items);
  return settings_test::ConfigText(parts);
}

}  // namespace ui_test
