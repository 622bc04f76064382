// The settings: every setting of the program as one plain value, loaded from
// and saved to the configuration file by the two functions below.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings/ConfigValues.h"

namespace settings {

// A bare file name, so that it is found in the current working directory,
// not in the program's folder.
inline constexpr char kConfigFileName[] = "Kelvra.Config";

struct Settings {
  std::string sourceFolder;
  std::string sourceMask;
  std::string targetFolder;
  OverwriteMode overwriteMode = OverwriteMode::kNever;
  // Position numbers in processing order, as the file's items read
  // (PositionFromText): the job takes each as a zero-based index into the
  // oldest-first listing, the dialog ticks the boxes 1 to 45 among them.
  std::vector<std::int32_t> positions;

  bool operator==(const Settings&) const = default;
};

// Replaces the settings from the file: true when it exists and was read,
// false when there is none. Field by field, in file order: an error part-way
// leaves the fields read so far with their new values. Throws
// fw::FileOpenError, xml::ParseError and xml::NotSingleTextNodeError.
bool Load(const std::string& fileName, Settings& settings);

// Load, adding to `warnings` what the file probably meant otherwise (see
// settings/Warnings.h), each naming the file and the element: an Overwrite
// text that is no keyword, an element of an unknown name where the format's
// own belong, a position item that is no number, no target folder. What is
// read stays exactly what Load reads. The warnings found before an error
// stay added.
bool Load(const std::string& fileName, Settings& settings, std::vector<std::string>& warnings);

// Writes the file. Throws fw::FileCreateError, and fw::Exception without
// writing anything when a text is one the file cannot hold.
void Save(const std::string& fileName, const Settings& settings);

}  // namespace settings
