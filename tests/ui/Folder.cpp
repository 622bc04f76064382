#include "tests/ui/Folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <vector>

#include "os/unique_handles.h"
#include "tests/ui/Unicode.h"

namespace ui_test {

namespace {

// The entries of a folder, without "." and "..", in the wide form: the
// names may lie outside the ANSI code page.
std::vector<WIN32_FIND_DATAW> EntriesOf(const std::wstring& path) {
  std::vector<WIN32_FIND_DATAW> entries;
  WIN32_FIND_DATAW entry;
  os::UniqueFind find(::FindFirstFileW((path + L"\\*").c_str(), &entry));
  if (!find) return entries;
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") entries.push_back(entry);
  } while (::FindNextFileW(find.Get(), &entry));
  return entries;
}

void RemoveTree(const std::wstring& path) {
  for (const WIN32_FIND_DATAW& entry : EntriesOf(path)) {
    const std::wstring full = path + L"\\" + entry.cFileName;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      RemoveTree(full);
    } else {
      ::SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
      ::DeleteFileW(full.c_str());
    }
  }
  ::RemoveDirectoryW(path.c_str());
}

}  // namespace

TestFolder::TestFolder() {
  char temp[MAX_PATH] = {};
  ::GetTempPathA(MAX_PATH, temp);
  char longTemp[MAX_PATH] = {};
  if (!::GetLongPathNameA(temp, longTemp, MAX_PATH)) std::snprintf(longTemp, MAX_PATH, "%s", temp);
  static int serial = 0;
  path_ = std::string(longTemp) + "morvela-ui-" + std::to_string(::GetCurrentProcessId()) + "-" +
          std::to_string(++serial);
  RemoveTree(Wide(path_));
  EXPECT_TRUE(::CreateDirectoryA(path_.c_str(), nullptr)) << path_;
}

TestFolder::~TestFolder() {
  RemoveTree(Wide(path_));
}

void TestFolder::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(PathOf(name), std::ios::binary);
  out << bytes;
  EXPECT_TRUE(out.good()) << PathOf(name);
}

std::optional<std::string> TestFolder::Read(const std::string& name) const {
  std::ifstream in(PathOf(name), std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

FILETIME TestFolder::LastWriteTime(const std::string& name) const {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  EXPECT_TRUE(::GetFileAttributesExA(PathOf(name).c_str(), GetFileExInfoStandard, &data));
  return data.ftLastWriteTime;
}

std::string TestFolder::MakeFolder(const std::string& name) const {
  std::string path = PathOf(name);
  EXPECT_TRUE(::CreateDirectoryW(Wide(path).c_str(), nullptr)) << path;
  return path;
}

std::string TestFolder::Listing() const {
  std::set<std::string> names;
  for (const WIN32_FIND_DATAW& entry : EntriesOf(Wide(path_))) names.insert(Utf8(entry.cFileName));
  std::ostringstream out;
  for (const std::string& name : names) out << (out.tellp() > 0 ? " " : "") << name;
  return out.str();
}

std::string WithConfig(const TestFolder& folder, const std::string& configBytes) {
  folder.Write(kConfigName, configBytes);
  return folder.Path();
}

std::string ConfigBytes(const std::string& sourceFolder, const std::string& mask,
                        const std::string& targetFolder, const std::string& overwrite,
                        std::initializer_list<const char*> items) {
  std::string bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
  bytes += "<Config><Source><Folder>" + sourceFolder + "</Folder><Mask>" + mask +
           "</Mask></Source><Target><Folder>" + targetFolder +
           "</Folder></Target><Options><Overwrite>" + overwrite + "</Overwrite><Position>";
  for (const char* item : items) bytes += std::string("<Item>") + item + "</Item>";
  bytes += "</Position></Options></Config>\r\n";
  return bytes;
}

}  // namespace ui_test
