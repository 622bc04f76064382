// How single settings look in the configuration file: the overwrite
// keywords, position numbers and folder texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace settings {

// What the job does with a file the target folder already holds, by the
// numbers SettingsStore::OverwriteMode keeps (the dialog's radio
// items, in the same order).
enum OverwriteMode : std::int32_t {
  kOverwriteNever = 0,     // keep the target
  kOverwriteAlways = 1,    // replace it
  kOverwriteIfNewest = 2,  // replace it when the source's last-write time is later
};

// The file's keyword for an overwrite mode: "no", "allways" (sic: the file
// format spells it so, as the dialog's "Allways", README "Overwrite"),
// "ifnewest"; empty for any other value.
std::string_view OverwriteKeyword(std::int32_t mode);

// The mode a lower-cased keyword stands for; kOverwriteNever for anything
// unknown.
OverwriteMode OverwriteModeFromKeyword(std::string_view lowerCaseText);

// A position as the list holds it: the plain decimal text of its integer
// value, "0" for anything that is not a valid integer.
std::string CanonicalPosition(std::string_view text);

// The folder with exactly one trailing backslash added after removing one if
// present (a backslash byte in UTF-8 is always a character of its own): "C:\data" and "C:\data\"
// give "C:\data\", "C:\data\\" stays, "" gives "\".
std::string FolderWithTrailingBackslash(std::string_view folder);

}  // namespace settings
