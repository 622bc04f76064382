#include "app/Report.h"
#include "os/desktop.h"

namespace app {

void WriteErrorLine(Gravity gravity, const std::string& text) {
  os::WriteStandardError(ErrorStreamLine(gravity, text, os::StandardErrorIsTheJournal()));
}

}  // namespace app
