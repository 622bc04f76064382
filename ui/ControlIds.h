// The identifiers of the settings dialog's controls, by what each one is. The
// dialog finds its controls by them (GetDlgItem), and so do the tools that
// drive it from outside. Plain C++: no system header.
#pragma once

#include <optional>
#include <string_view>

namespace ui {

// The position check boxes "01" ... "45".
inline constexpr int kPositionBoxes = 45;

// None is IDOK (1) or IDCANCEL (2): the dialog keys turn Enter and Escape
// into those two, and so they reach no control.
enum ControlId : int {
  kIdOk = 100,
  kIdCancel,
  kIdSelectSourceFolder,
  kIdSelectTargetFolder,
  kIdFirstOverwriteItem = 110,  // one radio item per overwrite mode
  kIdFirstCheckBox = 200,       // position box k has kIdFirstCheckBox + k
  kIdSourceHeading = 300,
  kIdTargetHeading,
  kIdOptionsHeading,
  kIdSourceRule,   // under the "Source" heading
  kIdTargetRule,   // under the "Terget" heading
  kIdOptionsRule,  // under the "Options" heading
  kIdButtonsRule,  // above "Ok" and "Cancel"
  kIdSourceFolder,
  kIdSourceMask,
  kIdTargetFolder,
  kIdOverwriteGroup,
  kIdPositionsGroup,
};

constexpr int PositionBoxId(int number) {
  return kIdFirstCheckBox + number;
}

// The box an entry of the stored positions ticks: only the canonical decimal
// text of a box's number does ("3"), so "03", "0", "46", "-3" and "+3" tick
// none.
constexpr std::optional<int> PositionBoxNamed(std::string_view entry) {
  if (entry.empty() || entry.size() > 2 || entry.front() == '0') return std::nullopt;
  int number = 0;
  for (char digit : entry) {
    if (digit < '0' || digit > '9') return std::nullopt;
    number = number * 10 + (digit - '0');
  }
  if (number > kPositionBoxes) return std::nullopt;
  return number;
}

}  // namespace ui
