#include "settings/ConfigValues.h"

#include <array>
#include <cstddef>

#include "framework/Conversions.h"

namespace settings {
namespace {

// In the order of the modes' numbers.
constexpr std::array<std::string_view, 3> kOverwriteKeywords = {"no", "allways", "ifnewest"};

}  // namespace

std::string_view OverwriteKeyword(std::int32_t mode) {
  if (mode < 0 || mode >= static_cast<std::int32_t>(kOverwriteKeywords.size())) return {};
  return kOverwriteKeywords[static_cast<std::size_t>(mode)];
}

OverwriteMode OverwriteModeFromKeyword(std::string_view lowerCaseText) {
  for (std::size_t mode = 0; mode < kOverwriteKeywords.size(); ++mode) {
    if (kOverwriteKeywords[mode] == lowerCaseText) return static_cast<OverwriteMode>(mode);
  }
  return kOverwriteNever;
}

std::string CanonicalPosition(std::string_view text) {
  return fw::IntToStr(fw::StrToIntDef(text, 0));
}

bool EndsWithBackslashCharacter(std::string_view text, LeadBytePredicate isLeadByte) {
  std::size_t lastStart = 0;
  for (std::size_t i = 0; i < text.size();) {
    lastStart = i;
    bool twoBytes = isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
    i += twoBytes ? 2 : 1;
  }
  return !text.empty() && lastStart == text.size() - 1 && text.back() == '\\';
}

std::string FolderWithTrailingBackslash(std::string_view folder, LeadBytePredicate isLeadByte) {
  if (EndsWithBackslashCharacter(folder, isLeadByte)) folder.remove_suffix(1);
  std::string result(folder);
  result += '\\';
  return result;
}

}  // namespace settings
