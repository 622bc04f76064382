/*
 * Converts single settings between their program values and the forms used in the configuration
 * file and the dialog. The overwrite functions all search or index the one table kOverwriteRules,
 * so keyword, mode and radio index of a rule agree with each other. Positions go through the fw
 * number conversions, and folders are brought to one ending.
 */
#include "settings/ConfigValues.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "framework/Conversions.h"
#include "os/path.h"

namespace settings {
namespace {

// Compares exactly, so callers must lower-case first. The result points into the constexpr table
// and stays valid for the whole run.
const OverwriteRuleNames* RuleOfKeyword(std::string_view lowerCaseText) {
  const auto found = std::find_if(kOverwriteRules.begin(), kOverwriteRules.end(),
                                  [&](const auto& rule) { return rule.keyword == lowerCaseText; });
  return found == kOverwriteRules.end() ? nullptr : &*found;
}

}  // namespace

std::string_view OverwriteKeyword(OverwriteMode mode) {
  return kOverwriteRules[static_cast<std::size_t>(OverwriteRadioIndex(mode))].keyword;
}

OverwriteMode OverwriteModeFromKeyword(std::string_view lowerCaseText) {
  const OverwriteRuleNames* rule = RuleOfKeyword(lowerCaseText);
  return rule ? rule->mode : OverwriteMode::kNever;
}

bool IsOverwriteKeyword(std::string_view lowerCaseText) {
  return RuleOfKeyword(lowerCaseText) != nullptr;
}

int OverwriteRadioIndex(OverwriteMode mode) {
  const auto found = std::find_if(kOverwriteRules.begin(), kOverwriteRules.end(),
                                  [&](const auto& rule) { return rule.mode == mode; });
  // The table is in radio order, so the row number is the radio index: kIfNewest stands in the
  // third row and gives 2.
  return static_cast<int>(found - kOverwriteRules.begin());
}

OverwriteMode OverwriteModeAtRadio(int index) {
  if (index < 0 || index >= static_cast<int>(kOverwriteRules.size())) return OverwriteMode::kNever;
  return kOverwriteRules[static_cast<std::size_t>(index)].mode;
}

std::int32_t PositionFromText(std::string_view text) {
  return fw::ParseIntOr(text, 0);
}

std::string PositionText(std::int32_t position) {
  return fw::DecimalText(position);
}

std::string FolderWithTrailingBackslash(std::string_view folder) {
  if (os::EndsWithBackslash(folder)) folder.remove_suffix(1);
  std::string result(folder);
  result += '\\';
  return result;
}

}  // namespace settings
