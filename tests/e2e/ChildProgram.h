// Starts the real program as a child in a working folder of its own, with the
// arguments given, bounded in time and, where the build allows, in address
// space; gives back its standard error and output, exit code and peak memory.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

struct ChildLimits {
  unsigned seconds = 60;                     // wall clock and CPU time
  unsigned long long addressSpaceMb = 2048;  // not applied under AddressSanitizer
};

struct ChildOutcome {
  std::string standardError;
  std::string standardOutput;
  int exitCode = -1;  // 128 + signal when killed
  long peakMemoryKb = 0;
};

class ChildProgram {
 public:
  // Standard error goes to errorFile, standard output to the file beside it
  // that OutputFileBeside names.
  ChildProgram(const std::filesystem::path& workFolder, const std::filesystem::path& errorFile,
               const std::vector<std::string>& arguments = {}, const ChildLimits& limits = {});
  ~ChildProgram();
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  ChildOutcome Wait();
  // Sends SIGKILL; Wait then reports exit code 137.
  void Kill();

 private:
  std::filesystem::path errorFile_;
  std::filesystem::path outputFile_;
  pid_t pid_ = -1;
};

// Where a child's standard output goes: errorFile with ".stdout" for its
// extension.
std::filesystem::path OutputFileBeside(const std::filesystem::path& errorFile);

// Starts the program and waits for it; standard error goes to stderr.txt
// beside the working folder.
ChildOutcome RunChildProgram(const std::filesystem::path& workFolder,
                             const std::vector<std::string>& arguments = {},
                             const ChildLimits& limits = {});

// True when this build runs under AddressSanitizer, which needs more address
// space than any sensible limit.
bool UnderAddressSanitizer();

}  // namespace e2e
