/*
 * Runs the real program by fork and exec and gathers what it leaves behind. The constructor
 * prepares all strings, forks, and lets the child redirect its output, limit itself and become the
 * program; Wait then reaps it and reads both output files. pid_ ties the steps together: it is
 * positive only while there is a child not yet reaped, and the destructor, Kill and Wait do
 * nothing otherwise.
 */
#include "tests/e2e/ChildProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "os/tests/TempFolder.h"

namespace e2e {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Between fork and exec only async-signal-safe calls; any failure ends the
// child with 127, which no run of the program gives.
[[noreturn]] void BecomeProgram(const char* workFolder, const char* errorFile,
                                const char* outputFile, char* const argv[],
                                const ChildLimits& limits) {
  const int errors = ::open(errorFile, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (errors < 0 || ::dup2(errors, 2) < 0 || ::chdir(workFolder) != 0) ::_exit(127);
  const int output = ::open(outputFile, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (output < 0 || ::dup2(output, 1) < 0) ::_exit(127);
  // CPU time and wall clock are bounded separately: this stops a busy loop, while the alarm below
  // also ends a child that merely sleeps.
  const rlimit cpu{limits.seconds, limits.seconds};
  if (::setrlimit(RLIMIT_CPU, &cpu) != 0) ::_exit(127);
  if (!kAddressSanitizer) {
    // Megabytes to bytes: 2048 becomes 2147483648.
    const rlim_t bytes = limits.addressSpaceMb << 20;
    const rlimit space{bytes, bytes};
    if (::setrlimit(RLIMIT_AS, &space) != 0) ::_exit(127);
  }
  ::alarm(limits.seconds);  // a pending alarm survives exec: a hang ends in SIGALRM
  ::execv(MORVELA_PROGRAM, argv);
  ::_exit(127);
}

}  // namespace

std::filesystem::path OutputFileBeside(const std::filesystem::path& errorFile) {
  std::filesystem::path output = errorFile;
  // For "stderr.txt" this gives "stderr.stdout" in the same folder.
  return output.replace_extension(".stdout");
}

bool UnderAddressSanitizer() {
  return kAddressSanitizer;
}

ChildProgram::ChildProgram(const std::filesystem::path& workFolder,
                           const std::filesystem::path& errorFile,
                           const std::vector<std::string>& arguments, const ChildLimits& limits)
    : errorFile_(errorFile), outputFile_(OutputFileBeside(errorFile)) {
  const std::string work = workFolder.string();
  const std::string errors = errorFile.string();
  const std::string output = outputFile_.string();
  // Built before the fork: the child may not allocate.
  std::vector<char*> argv{const_cast<char*>(MORVELA_PROGRAM)};
  // execv wants pointers to non-const characters. They point into the caller's strings, which
  // outlive the fork.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_ = ::fork();
  // Only the child sees 0, and it never returns from this call. A failed fork leaves -1, for which
  // Wait gives the default outcome.
  if (pid_ == 0) BecomeProgram(work.c_str(), errors.c_str(), output.c_str(), argv.data(), limits);
}

ChildProgram::~ChildProgram() {
  // Reached with a live pid_ when Wait was not called: the child is ended and reaped, so no
  // process outlives the test.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

void ChildProgram::Kill() {
  if (pid_ > 0) ::kill(pid_, SIGKILL);
}

ChildOutcome ChildProgram::Wait() {
  ChildOutcome outcome;
  if (pid_ <= 0) return outcome;
  int status = 0;
  rusage usage{};
  if (::wait4(pid_, &status, 0, &usage) != pid_) return outcome;
  // Once reaped, the number may be given to another process, so it must not be signalled again.
  pid_ = -1;
  // A child ended by the alarm, SIGALRM being 14, gives 142.
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  outcome.peakMemoryKb = usage.ru_maxrss;
  outcome.standardError = testing_fs::ReadFile(errorFile_).value_or("");
  outcome.standardOutput = testing_fs::ReadFile(outputFile_).value_or("");
  return outcome;
}

ChildOutcome RunChildProgram(const std::filesystem::path& workFolder,
                             const std::vector<std::string>& arguments, const ChildLimits& limits) {
  ChildProgram child(workFolder, workFolder.parent_path() / "stderr.txt", arguments, limits);
  return child.Wait();
}

}  // namespace e2e
