// How single settings look in the configuration file: the overwrite
// keywords, position numbers and folder texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace settings {

// The file's keyword for an overwrite mode: "no", "allways" (sic, the file
// format has always spelled it so), "ifnewest"; empty for any other value.
std::string_view OverwriteKeyword(std::int32_t mode);

// The mode a lower-cased keyword stands for; 0 for anything unknown.
std::int32_t OverwriteModeFromKeyword(std::string_view lowerCaseText);

// A position as the list holds it: the plain decimal text of its integer
// value, "0" for anything that is not a valid integer.
std::string CanonicalPosition(std::string_view text);

// Tells whether a byte starts a two-byte character in the ANSI code page.
using LeadBytePredicate = bool (*)(unsigned char);

// The folder with exactly one trailing backslash added after removing one if
// present: "C:\data" and "C:\data\" give "C:\data\", "C:\data\\" stays, ""
// gives "\". A backslash byte that is the second half of a double-byte
// character is part of that character, not a separator.
std::string FolderWithTrailingBackslash(std::string_view folder, LeadBytePredicate isLeadByte);

}  // namespace settings
