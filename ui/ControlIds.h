// The identifiers of the settings dialog's controls, by what each one is. The
// dialog finds its controls by them (GetDlgItem), and so do the tools that
// drive it from outside. Plain C++: no system header.
#pragma once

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

}  // namespace ui
