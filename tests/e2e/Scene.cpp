/*
 * Sets up a small world for one run of the real program: folders for work, input and output under
 * a temporary root, a configuration file in the work folder, and source files with fixed ages. A
 * test shapes the configuration through a ConfigWriter, which gets the default settings and writes
 * the file's text to a stream.
 */
#include "tests/e2e/Scene.h"

#include <gtest/gtest.h>

#include <sstream>

namespace e2e {

namespace fs = std::filesystem;

// The slashes go onto a copy, so the fields keep plain paths and a change made by a test sees them
// without the ending.
std::string ConfigFile::Text() const {
  settings_test::ConfigParts parts = *this;
  parts.sourceFolder += "/";
  parts.targetFolder += "/";
  return settings_test::ConfigText(parts);
}

// The change is captured by value and runs on a copy each time the writer is called, so a writer
// can be kept and used again.
ConfigWriter Parts(std::function<void(ConfigFile&)> change) {
  return [change](const ConfigFile& config, std::ostream& out) {
    ConfigFile changed = config;
    change(changed);
    out << changed.Text();
  };
}

// Changes the finished text, for files that no setting of the parts could produce.
ConfigWriter Bytes(std::function<std::string(const std::string&)> change) {
  return [change](const ConfigFile& config, std::ostream& out) { out << change(config.Text()); };
}

// Seconds count from 1970 and are turned into milliseconds: 1000000000 becomes 1000000000000
// before the start of 1970 is added.
void WriteFileAt(const fs::path& path, const std::string& bytes, std::time_t seconds) {
  testing_fs::WriteFile(path.string(), bytes);
  testing_fs::SetLastWrite(path.string(), testing_fs::MakeFileTime(1970, 1, 1) +
                                              static_cast<os::FileTime>(seconds) * 1000);
}

Scene::Scene() : root_(folder_.Path()) {
  for (const fs::path& folder : {Work(), In(), Out()}) fs::create_directory(folder);
}

ConfigFile Scene::Config() const {
  ConfigFile config;
  config.sourceFolder = In().string();
  config.mask = "*.txt";
  config.targetFolder = Out().string();
  config.items = settings_test::Items({"1", "2"});
  return config;
}

void Scene::PutConfig(const ConfigWriter& write) const {
  std::ostringstream text;
  write(Config(), text);
  testing_fs::WriteFile(Work() / "Kelvra.Config", text.str());
}

void Scene::PutConfig(const std::string& overwrite, const std::string& items) const {
  // Capturing by reference is enough, since the writer is used up before this call returns.
  PutConfig(Parts([&](ConfigFile& config) {
    config.overwrite = overwrite;
    config.items = items;
  }));
}

// Created in the order a, c, b, while names and write times both run a, b, c, so the order of
// creation cannot pass for either.
void Scene::PutSourcesOfThreeAges() const {
  WriteFileAt(In() / "a.txt", "oldest", 1000000000);
  WriteFileAt(In() / "c.txt", "newest", 1200000000);
  WriteFileAt(In() / "b.txt", "middle", 1100000000);
}

std::vector<std::string> Scene::TargetNames() const {
  return testing_fs::NamesIn(Out().string());
}

ChildOutcome Scene::Run(const std::vector<std::string>& arguments) const {
  return RunChildProgram(Work(), arguments);
}

}  // namespace e2e
