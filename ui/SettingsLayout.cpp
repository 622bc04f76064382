#include "ui/SettingsLayout.h"

#include <string>
#include <vector>

#include "os/win32_error.h"
#include "os/win32_wide.h"
#include "ui/FlatButton.h"
#include "ui/FolderGlyph.h"

namespace ui {

namespace {

// Position and size at 96 dpi, relative to the parent's client area.
struct Bounds {
  int left, top, width, height;
};

struct Placed {
  const char* name;
  Bounds bounds;
  const char* text;
};

constexpr Placed kLabels[] = {
    {"Label1", {10, 10, 42, 13}, "Source "},
    // "Terget" (sic): the dialog has always shown it so, and the users'
    // guide names the box by it.
    {"Label3", {10, 60, 41, 13}, "Terget "},
    {"Label2", {10, 110, 46, 13}, "Options "},
};

constexpr Placed kRules[] = {
    {"Bevel1", {10, 17, 680, 2}, ""},
    {"Bevel2", {10, 67, 680, 2}, ""},
    {"Bevel3", {10, 117, 680, 2}, ""},
    {"Bevel4", {10, 229, 680, 2}, ""},
};

constexpr Placed kSelectFolderSource = {"Button_SelectFolder_Source", {607, 31, 23, 22}, ""};
constexpr Placed kSelectFolderTarget = {"Button_SelectFolder_Target", {667, 81, 23, 22}, ""};
constexpr Placed kRadioGroup = {"RadioGroup_Overwrite", {10, 131, 100, 90}, " Overwrite "};
// "Allways" (sic), as the configuration file's keyword has always been spelled.
constexpr const char* kRadioItems[] = {"No", "Allways", "If Newest"};
constexpr Placed kSourceFolder = {"Edit_SourceFolder", {10, 31, 589, 21}, ""};
constexpr Placed kSourceMask = {"Edit_SourceMask", {640, 31, 50, 21}, ""};
constexpr Placed kTargetFolder = {"Edit_TargetFolder", {10, 81, 649, 21}, ""};
constexpr Placed kGroupBox = {"GroupBox_Position", {118, 131, 572, 92}, " Positions "};
constexpr Placed kButton1 = {"Button1", {615, 239, 75, 25}, "Cancel"};
constexpr Placed kButton2 = {"Button2", {534, 239, 75, 25}, "Ok"};

// The check boxes: 3 rows of 15 inside the group box.
constexpr int kPositionBoxesPerRow = 15;
constexpr int kCheckBoxRowTops[] = {16, 41, 65};

Bounds CheckBoxBounds(int number) {
  int row = (number - 1) / kPositionBoxesPerRow;
  int column = (number - 1) % kPositionBoxesPerRow;
  return Bounds{8 + 38 * column, kCheckBoxRowTops[row], 30, 17};
}

std::string TwoDigits(int number) {
  return (number < 10 ? "0" : "") + std::to_string(number);
}

class Builder {
 public:
  Builder(HWND form, const Scaler& scale, const LayoutResources& resources)
      : form_(form), scale_(scale), resources_(resources) {}

  // `origin` is the parent-relative position, already scaled, that `bounds`
  // counts from: the form's client area or a frame inside it.
  HWND Create(const char* windowClass, const Placed& placed, ControlKind kind, DWORD style, int id,
              POINT origin = {0, 0}, DWORD exStyle = 0) {
    return CreateAt(windowClass, placed.name, placed.text, Scaled(placed.bounds, origin), kind,
                    style, id, exStyle);
  }

  // `rect` in form pixels, already scaled; an unnamed control when `name` is
  // nullptr.
  HWND CreateAt(const char* windowClass, const char* name, const char* text, const RECT& rect,
                ControlKind kind, DWORD style, int id, DWORD exStyle = 0) {
    HWND control = ::CreateWindowExW(
        exStyle, os::WideFromUtf8(windowClass).c_str(), os::WideFromUtf8(text).c_str(),
        WS_CHILD | WS_VISIBLE | style, rect.left, rect.top, rect.right - rect.left,
        rect.bottom - rect.top, form_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        ::GetModuleHandleA(nullptr), nullptr);
    if (!control) os::ThrowLastWin32Error();
    HFONT font = kind == ControlKind::Label ? resources_.boldFont : resources_.font;
    ::SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (name) Name(name, control, kind);
    return control;
  }

  HWND CreateFlat(const Placed& placed, int id) {
    HWND button = CreateFlatButton(form_, id, Scaled(placed.bounds, {0, 0}), resources_.glyph,
                                   scale_(kGlyphSize));
    Name(placed.name, button, ControlKind::FlatButton);
    return button;
  }

  POINT Origin(const Placed& frame) const {
    return POINT{scale_(frame.bounds.left), scale_(frame.bounds.top)};
  }

  int NextId() { return nextOtherId_++; }
  int TextHeight() const;
  SettingsControls& Controls() { return controls_; }

 private:
  RECT Scaled(const Bounds& bounds, POINT origin) const {
    int left = origin.x + scale_(bounds.left);
    int top = origin.y + scale_(bounds.top);
    return RECT{left, top, left + scale_(bounds.width), top + scale_(bounds.height)};
  }

  void Name(const char* name, HWND control, ControlKind kind) {
    controls_.components.Add(name, Component{control, kind});
    ATOM atom = ::GlobalAddAtomA(name);
    if (atom) ::SetPropA(control, kNameProperty, reinterpret_cast<HANDLE>(UINT_PTR{atom}));
  }

  HWND form_;
  const Scaler& scale_;
  const LayoutResources& resources_;
  SettingsControls controls_;
  int nextOtherId_ = kIdFirstOther;
};

int Builder::TextHeight() const {
  HDC dc = ::GetDC(form_);
  HGDIOBJ previous = ::SelectObject(dc, resources_.font);
  TEXTMETRICA metrics{};
  ::GetTextMetricsA(dc, &metrics);
  ::SelectObject(dc, previous);
  ::ReleaseDC(form_, dc);
  return metrics.tmHeight;
}

// The items share the frame's height below its caption evenly, one column.
std::vector<HWND> CreateRadioItems(Builder& builder, const Scaler& scale) {
  POINT origin = builder.Origin(kRadioGroup);
  int width = scale(kRadioGroup.bounds.width);
  int textHeight = builder.TextHeight();
  int free = scale(kRadioGroup.bounds.height) - textHeight - 5;
  int count = static_cast<int>(std::size(kRadioItems));
  int itemHeight = free / count;
  int top = textHeight + 1 + (free % count) / 2;
  std::vector<HWND> items;
  for (int i = 0; i < count; ++i) {
    DWORD style = BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0);
    RECT rect{origin.x + scale(8), origin.y + top + i * itemHeight, origin.x + width - scale(2),
              origin.y + top + (i + 1) * itemHeight};
    items.push_back(builder.CreateAt("BUTTON", nullptr, kRadioItems[i], rect,
                                     ControlKind::RadioItem, style, kIdFirstRadioItem + i));
  }
  return items;
}

void CreateCheckBoxes(Builder& builder) {
  POINT origin = builder.Origin(kGroupBox);
  for (int number = 1; number <= kPositionBoxes; ++number) {
    std::string name = "CB_" + std::to_string(number);
    std::string caption = TwoDigits(number);
    Placed box{name.c_str(), CheckBoxBounds(number), caption.c_str()};
    // One group: the arrow keys move across the grid, Tab visits every box.
    DWORD style = WS_TABSTOP | BS_AUTOCHECKBOX | (number == 1 ? WS_GROUP : 0);
    builder.Create("BUTTON", box, ControlKind::CheckBox, style, kIdFirstCheckBox + number, origin);
  }
}

}  // namespace

SettingsControls CreateSettingsControls(HWND form, const Scaler& scale,
                                        const LayoutResources& resources) {
  Builder builder(form, scale, resources);
  // Headings first, so they lie above the rules they interrupt; the rules
  // clip them out and never paint over them.
  for (const Placed& label : kLabels) {
    builder.Create("STATIC", label, ControlKind::Label, SS_LEFT | SS_NOPREFIX, builder.NextId());
  }
  for (const Placed& rule : kRules) {
    // Drawn by DrawRule: a system-drawn etched line would size itself.
    builder.Create("STATIC", rule, ControlKind::Rule, SS_OWNERDRAW | WS_CLIPSIBLINGS,
                   builder.NextId());
  }
  builder.CreateFlat(kSelectFolderSource, kIdSelectFolderSource);
  builder.CreateFlat(kSelectFolderTarget, kIdSelectFolderTarget);

  // From here on, the order of creation is the tab order.
  SettingsControls& controls = builder.Controls();
  controls.RadioGroup_Overwrite = RadioGroup(CreateRadioItems(builder, scale));
  constexpr DWORD kEditStyle = WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL;
  for (const Placed* edit : {&kSourceFolder, &kSourceMask, &kTargetFolder}) {
    HWND handle = builder.Create("EDIT", *edit, ControlKind::Edit, kEditStyle, builder.NextId(),
                                 {0, 0}, WS_EX_CLIENTEDGE);
    ::SendMessageA(handle, EM_LIMITTEXT, 0, 0);  // no limit below the system's own
  }
  CreateCheckBoxes(builder);
  constexpr DWORD kButtonStyle = WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON;
  builder.Create("BUTTON", kButton1, ControlKind::PushButton, kButtonStyle, kIdButton1);
  builder.Create("BUTTON", kButton2, ControlKind::PushButton, kButtonStyle, kIdButton2);

  // The frames last, beneath what they hold, clipping it out of their paint.
  constexpr DWORD kFrameStyle = WS_GROUP | WS_CLIPSIBLINGS | BS_GROUPBOX;
  builder.Create("BUTTON", kRadioGroup, ControlKind::RadioGroup, kFrameStyle, builder.NextId());
  builder.Create("BUTTON", kGroupBox, ControlKind::GroupBox, kFrameStyle, builder.NextId());

  auto edit = [&](const char* name) { return Edit(controls.components.Find(name)->handle); };
  controls.Edit_SourceFolder = edit(kSourceFolder.name);
  controls.Edit_SourceMask = edit(kSourceMask.name);
  controls.Edit_TargetFolder = edit(kTargetFolder.name);
  controls.RadioGroup_Overwrite.Select(-1);
  return std::move(controls);
}

bool DrawRule(const DRAWITEMSTRUCT& item) {
  if (item.CtlType != ODT_STATIC) return false;
  RECT rule = item.rcItem;
  ::DrawEdge(item.hDC, &rule, EDGE_ETCHED, BF_TOP);
  return true;
}

void ReleaseComponentNames(const SettingsControls& controls) {
  for (const auto& entry : controls.components.Entries()) {
    HANDLE atom = ::RemovePropA(entry.component.handle, kNameProperty);
    if (atom) ::GlobalDeleteAtom(static_cast<ATOM>(reinterpret_cast<UINT_PTR>(atom)));
  }
}

}  // namespace ui
