// The Windows console program's entry point (morvela-copy.exe): linked for
// the console subsystem, it takes the Linux program's command line.
#include "app/Program.h"
#include "os/desktop.h"

int main(int argc, char** argv) {
  // Before anything can load a DLL or follow a link.
  os::LimitWhatTheProcessTrusts();
  return app::RunConsoleProgram(os::ProcessCommandLine(argc, argv).arguments);
}
