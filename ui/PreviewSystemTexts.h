// The texts of the position tooltips that only the system can give.
#pragma once

#include <string>

#include "os/os.h"

namespace ui {

// Date and time with seconds in the user's time zone and formats, as
// Explorer shows a file's date.
std::string LocalTimeText(os::FileTime time);

}  // namespace ui
