// The texts of the position tooltips that only the system can give.
#pragma once

#include <string>

#include "os/os.h"

namespace ui {

// Date and time with seconds in the user's time zone and formats, as
// Explorer shows a file's date.
std::string LocalTimeText(os::FileTime time);

// Why mask `mask` in `folder` cannot be listed, in the system's words, asked
// again of the system after the listing failed.
std::string UnreadableReason(const std::string& folder, const std::string& mask);

}  // namespace ui
