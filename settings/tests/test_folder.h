// A fresh temporary folder made the working directory for one test, since
// the configuration file lives in the working directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace settings_test {

class WorkingFolderTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Bytes of a file, or nothing when it cannot be read.
  static std::string ReadBytes(const std::filesystem::path& path);
  static void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
  // The names in the working folder, sorted.
  static std::vector<std::string> FolderNames();

 private:
  std::filesystem::path previous_;
  std::filesystem::path folder_;
};

}  // namespace settings_test
