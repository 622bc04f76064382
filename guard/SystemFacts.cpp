#include "guard/Guard.h"

namespace guard {

Facts SystemFacts() {
  return {os::ThisSystem(), os::LookAtEntry, os::LookAtProcess, os::FullPath, os::ProgramFile};
}

}  // namespace guard
