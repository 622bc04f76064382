#include "settings/ConfigValues.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "framework/Conversions.h"
#include "os/path.h"

namespace settings {
namespace {

// In the order of the modes' numbers.
constexpr std::array<std::string_view, 3> kOverwriteKeywords = {"no", "allways", "ifnewest"};

}  // namespace

std::string_view OverwriteKeyword(OverwriteMode mode) {
  if (mode < 0 || mode >= static_cast<std::int32_t>(kOverwriteKeywords.size())) return {};
  return kOverwriteKeywords[static_cast<std::size_t>(mode)];
}

OverwriteMode OverwriteModeFromKeyword(std::string_view lowerCaseText) {
  for (std::size_t mode = 0; mode < kOverwriteKeywords.size(); ++mode) {
    if (kOverwriteKeywords[mode] == lowerCaseText) return static_cast<OverwriteMode>(mode);
  }
  return kOverwriteNever;
}

bool IsOverwriteKeyword(std::string_view lowerCaseText) {
  return std::find(kOverwriteKeywords.begin(), kOverwriteKeywords.end(), lowerCaseText) !=
         kOverwriteKeywords.end();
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
