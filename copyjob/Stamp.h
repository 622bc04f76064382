// Stamps, the texts the job compares last-write times by.
#pragma once

#include <cstddef>
#include <string>

#include "os/os.h"

namespace copyjob {

// Prepends "0" until text is at least width long; never cuts.
std::string PadLeftZeros(std::string text, std::size_t width);

// "2008-10-14 00:10:23:0045" from UTC fields.
std::string StampText(const os::UtcFields& fields);

// The stamp text of a file's last-write time, read through the opened file
// or, when it cannot be opened, from the file system's record of it; empty
// when neither gives one.
std::string FileStamp(const std::string& path);

// Whether a source with sourceStamp should replace a target with targetStamp
// in "if newest" mode. A missing (empty) stamp is older than any other, though
// the job decides nothing on one; a stamp with a longer year is newer than
// one with a shorter year.
bool StampIsNewer(const std::string& sourceStamp, const std::string& targetStamp);

}  // namespace copyjob
