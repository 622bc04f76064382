// How single settings look in the configuration file: the overwrite
// keywords, position numbers and folder texts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace settings {

// What the job does with a file the target folder already holds. Every
// decision over it is a switch without a default, so that a rule added here
// fails to compile wherever it is not handled.
enum class OverwriteMode : std::int32_t {
  kNever,     // keep the target
  kAlways,    // replace it
  kIfNewest,  // replace it when the source's last-write time is later
};

// How a rule is written in the file and shown in the dialog.
struct OverwriteRuleNames {
  OverwriteMode mode;
  // "allways" (sic): the file format spells it so, as the dialog's "Allways"
  // (README "Names kept on purpose").
  std::string_view keyword;
  std::string_view label;
};

// Every rule once, in the order of the dialog's radio items.
inline constexpr std::array<OverwriteRuleNames, 3> kOverwriteRules{{
    {OverwriteMode::kNever, "no", "No"},
    {OverwriteMode::kAlways, "allways", "Allways"},
    {OverwriteMode::kIfNewest, "ifnewest", "If Newest"},
}};

// The file's keyword for an overwrite mode.
std::string_view OverwriteKeyword(OverwriteMode mode);

// The mode a lower-cased keyword stands for; kNever for anything unknown.
OverwriteMode OverwriteModeFromKeyword(std::string_view lowerCaseText);

// True when a lower-cased text is one of the keywords.
bool IsOverwriteKeyword(std::string_view lowerCaseText);

// The radio item of a mode, and the mode of a radio item: kNever for an
// index that names none (no item selected).
int OverwriteRadioIndex(OverwriteMode mode);
OverwriteMode OverwriteModeAtRadio(int index);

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
