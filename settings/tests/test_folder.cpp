/*
 * Moves the whole process into a new temporary folder before a test and back out after it, so that
 * relative paths given to the byte-exact file helpers land there and not among other files.
 */
#include "settings/tests/test_folder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>

namespace settings_test {

namespace fs = std::filesystem;

void WorkingFolderTest::SetUp() {
  static std::atomic<unsigned> counter{0};
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  // The counter keeps names apart when two tests of one process read the same clock tick.
  folder_ = fs::temp_directory_path() /
            ("morvela-settings-" + std::to_string(stamp) + "-" + std::to_string(++counter));
  fs::create_directories(folder_);
  previous_ = fs::current_path();
  fs::current_path(folder_);
}

void WorkingFolderTest::TearDown() {
  // Left before the removal, since the process would otherwise stand in a deleted folder and later
  // relative paths would fail.
  fs::current_path(previous_);
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

std::string WorkingFolderTest::ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WorkingFolderTest::WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << path;
}

std::vector<std::string> WorkingFolderTest::FolderNames() {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::current_path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace settings_test
