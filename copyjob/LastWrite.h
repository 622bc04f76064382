// The last-write time "If Newest" compares a source and its target by: the
// same number the listing orders them by.
#pragma once

#include <optional>
#include <string>

#include "os/os.h"

namespace copyjob {

// Read through the opened file or, when it cannot be opened, from the file
// system's record of it; empty when neither gives one.
std::optional<os::FileTime> LastWrite(const std::string& path);

}  // namespace copyjob
