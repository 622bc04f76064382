// The controls of the settings dialog: where each one sits, what it shows and
// its place in the tab order, which is the order of creation.
#pragma once

#include <windows.h>

#include "framework/ComponentNames.h"
#include "ui/Controls.h"

namespace ui {

// The client area at 96 dpi.
inline constexpr int kClientWidth = 700;
inline constexpr int kClientHeight = 274;

// The position check boxes CB_1 ... CB_45.
inline constexpr int kPositionBoxes = 45;

// Identifiers of the controls whose clicks the dialog handles. None is IDOK
// or IDCANCEL: the dialog keys turn Enter and Escape into those two, and so
// they reach no control.
enum ControlId : int {
  kIdButton2 = 100,  // "Ok"
  kIdButton1,        // "Cancel"
  kIdSelectFolderSource,
  kIdSelectFolderTarget,
  kIdFirstRadioItem = 110,  // one per overwrite mode
  kIdFirstCheckBox = 200,   // CB_k has kIdFirstCheckBox + k
  kIdFirstOther = 300,      // labels, rules, edits, frames
};

enum class ControlKind {
  Label,
  Rule,
  Edit,
  FlatButton,
  RadioGroup,
  RadioItem,
  GroupBox,
  CheckBox,
  PushButton,
};

struct Component {
  HWND handle;
  ControlKind kind;
};

struct SettingsControls {
  Edit Edit_SourceFolder;
  Edit Edit_SourceMask;
  Edit Edit_TargetFolder;
  RadioGroup RadioGroup_Overwrite;
  // Every named control, for lookups by name at run time.
  fw::ComponentNames<Component> components;
};

struct LayoutResources {
  HFONT font;
  HFONT boldFont;
  HBITMAP glyph;
};

// The window property that carries each control's component name as a
// global atom, so that tools outside the process can tell the controls apart.
inline constexpr char kNameProperty[] = "Name";

// Creates every control inside `form`. Throws fw::SystemError.
SettingsControls CreateSettingsControls(HWND form, const Scaler& scale,
                                        const LayoutResources& resources);

// Draws a rule: an etched line two pixels high. False for other items.
bool DrawRule(const DRAWITEMSTRUCT& item);

// Takes the name properties off the controls again; call before they go.
void ReleaseComponentNames(const SettingsControls& controls);

}  // namespace ui
