// How single settings look in the configuration file: the overwrite
// keywords, position numbers and folder texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace settings {

// What the job does with a file the target folder already holds, numbered as
// the dialog's radio items are, in the same order.
enum OverwriteMode : std::int32_t {
  kOverwriteNever = 0,     // keep the target
  kOverwriteAlways = 1,    // replace it
  kOverwriteIfNewest = 2,  // replace it when the source's last-write time is later
};

// The file's keyword for an overwrite mode: "no", "allways" (sic: the file
// format spells it so, as the dialog's "Allways", README "Names kept on purpose"),
// "ifnewest"; empty for any other value.
std::string_view OverwriteKeyword(OverwriteMode mode);

// The mode a lower-cased keyword stands for; kOverwriteNever for anything
// unknown.
OverwriteMode OverwriteModeFromKeyword(std::string_view lowerCaseText);

// True when a lower-cased text is one of the keywords.
bool IsOverwriteKeyword(std::string_view lowerCaseText);

// The number a position item of the file stands for, the one place its text
// is read: 0 for anything that is not a valid integer (fw::ParseInt).
std::int32_t PositionFromText(std::string_view text);

// A position as the file's item writes it: plain decimal.
std::string PositionText(std::int32_t position);

// The folder with exactly one trailing backslash added after removing one if
// present (a backslash byte in UTF-8 is always a character of its own): "C:\data" and "C:\data\"
// give "C:\data\", "C:\data\\" stays, "" gives "\".
std::string FolderWithTrailingBackslash(std::string_view folder);

}  // namespace settings
