// The temporary scene of one end-to-end case: a working folder for the
// configuration file, a source folder and a target folder, all inside one
// temporary folder that goes with the scene.
#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "os/tests/TempFolder.h"
#include "settings/tests/ConfigText.h"
#include "tests/e2e/ChildProgram.h"

namespace e2e {

// The configuration file as the program writes it, every part open to change
// so that a case can make it hostile. The folders are paths here; the file
// has them with the trailing slash the program gives them.
struct ConfigFile : settings_test::ConfigParts {
  std::string Text() const;
};

// How a case writes its configuration file, given the scene's own.
using ConfigWriter = std::function<void(const ConfigFile&, std::ostream&)>;
// The scene's configuration with some of its parts changed.
ConfigWriter Parts(std::function<void(ConfigFile&)> change);
// The text of the scene's configuration, changed as a whole.
ConfigWriter Bytes(std::function<std::string(const std::string&)> change);

// A file with a given last-write time, seconds since 1970 UTC.
void WriteFileAt(const std::filesystem::path& path, const std::string& bytes, std::time_t seconds);

class Scene {
 public:
  Scene();

  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path Work() const { return root_ / "work"; }
  std::filesystem::path In() const { return root_ / "in"; }
  std::filesystem::path Out() const { return root_ / "out"; }

  // The configuration that copies from In() to Out().
  ConfigFile Config() const;
  // Writes Kelvra.Config into Work().
  void PutConfig(const ConfigWriter& write) const;
  void PutConfig(const std::string& overwrite, const std::string& items) const;

  // a.txt, b.txt and c.txt, oldest to newest, written in the order a, c, b so
  // that neither name nor creation order is age.
  void PutSourcesOfThreeAges() const;
  // The names in Out(), sorted.
  std::vector<std::string> TargetNames() const;

  // Runs the program in Work() and waits for it.
  ChildOutcome Run(const std::vector<std::string>& arguments = {}) const;

 private:
  testing_fs::TempFolder folder_;
  std::filesystem::path root_;
};

}  // namespace e2e
