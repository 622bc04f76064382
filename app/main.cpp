// The program's entry point, the same on every system. On Windows it is
// linked for the GUI subsystem: no console window ever opens.
#include "app/Program.h"
#include "os/desktop.h"

int main(int argc, char** argv) {
  // Before anything can load a DLL or follow a link.
  os::LimitWhatTheProcessTrusts();
  return app::RunProgram(os::ProcessCommandLine(argc, argv));
}
