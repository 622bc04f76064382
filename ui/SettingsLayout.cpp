#include "ui/SettingsLayout.h"

#include <string>
#include <vector>

#include "os/win32_error.h"
#include "os/win32_wide.h"
#include "settings/ConfigValues.h"
#include "ui/FlatButton.h"
#include "ui/FolderGlyph.h"

namespace ui {

namespace {

// Position and size at 96 dpi, relative to the parent's client area.
struct Bounds {
  int left, top, width, height;
};

struct Placed {
  int id;
  Bounds bounds;
  const char* text;
};

constexpr Placed kHeadings[] = {
    {kIdSourceHeading, {10, 10, 42, 13}, "Source "},
    // "Terget" (sic): the users' guide (docs/windows-guide.txt, section 2)
    // names the box by it.
    {kIdTargetHeading, {10, 60, 41, 13}, "Terget "},
    {kIdOptionsHeading, {10, 110, 46, 13}, "Options "},
};

constexpr Placed kRules[] = {
    {kIdSourceRule, {10, 17, 680, 2}, ""},
    {kIdTargetRule, {10, 67, 680, 2}, ""},
    {kIdOptionsRule, {10, 117, 680, 2}, ""},
    {kIdButtonsRule, {10, 229, 680, 2}, ""},
};

constexpr Placed kSelectSourceFolder = {kIdSelectSourceFolder, {607, 31, 23, 22}, ""};
constexpr Placed kSelectTargetFolder = {kIdSelectTargetFolder, {667, 81, 23, 22}, ""};
constexpr Placed kOverwriteGroup = {kIdOverwriteGroup, {10, 131, 100, 90}, " Overwrite "};
constexpr Placed kSourceFolderEdit = {kIdSourceFolder, {10, 31, 589, 21}, ""};
constexpr Placed kSourceMaskEdit = {kIdSourceMask, {640, 31, 50, 21}, ""};
constexpr Placed kTargetFolderEdit = {kIdTargetFolder, {10, 81, 649, 21}, ""};
constexpr Placed kPositionsGroup = {kIdPositionsGroup, {118, 131, 572, 92}, " Positions "};
constexpr Placed kCancelButton = {kIdCancel, {615, 239, 75, 25}, "Cancel"};
constexpr Placed kOkButton = {kIdOk, {534, 239, 75, 25}, "Ok"};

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
  Builder(HWND dialog, const Scaler& scale, const LayoutResources& resources)
      : dialog_(dialog), scale_(scale), resources_(resources) {}

  // `origin` is the parent-relative position, already scaled, that `bounds`
  // counts from: the dialog's client area or a frame inside it.
  HWND Create(const char* windowClass, const Placed& placed, DWORD style, POINT origin = {0, 0},
              DWORD exStyle = 0) {
    return CreateAt(windowClass, placed.id, placed.text, Scaled(placed.bounds, origin), style,
                    exStyle);
  }

  // `rect` in dialog pixels, already scaled.
  HWND CreateAt(const char* windowClass, int id, const char* text, const RECT& rect, DWORD style,
                DWORD exStyle = 0) {
    HWND control = ::CreateWindowExW(
        exStyle, os::WideFromUtf8(windowClass).c_str(), os::WideFromUtf8(text).c_str(),
        WS_CHILD | WS_VISIBLE | style, rect.left, rect.top, rect.right - rect.left,
        rect.bottom - rect.top, dialog_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        ::GetModuleHandleA(nullptr), nullptr);
    if (!control) os::ThrowLastWin32Error();
    ::SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(resources_.font), FALSE);
    return control;
  }

  void CreateHeading(const Placed& placed) {
    HWND heading = Create("STATIC", placed, SS_LEFT | SS_NOPREFIX);
    ::SendMessageA(heading, WM_SETFONT, reinterpret_cast<WPARAM>(resources_.boldFont), FALSE);
  }

  void CreateFlat(const Placed& placed) {
    CreateFlatButton(dialog_, placed.id, Scaled(placed.bounds, {0, 0}), resources_.glyph,
                     scale_(kGlyphSize));
  }

  POINT Origin(const Placed& frame) const {
    return POINT{scale_(frame.bounds.left), scale_(frame.bounds.top)};
  }

  int TextHeight() const;

 private:
  RECT Scaled(const Bounds& bounds, POINT origin) const {
    int left = origin.x + scale_(bounds.left);
    int top = origin.y + scale_(bounds.top);
    return RECT{left, top, left + scale_(bounds.width), top + scale_(bounds.height)};
  }

  HWND dialog_;
  const Scaler& scale_;
  const LayoutResources& resources_;
};

int Builder::TextHeight() const {
  TEXTMETRICA metrics{};
  const os::UniqueWindowDc dc = os::WindowDcOf(dialog_);
  if (dc) {
    const os::UniqueSelection font = os::Select(dc.Get().dc, resources_.font);
    ::GetTextMetricsA(dc.Get().dc, &metrics);
  }
  return metrics.tmHeight;
}

// The items share the frame's height below its caption evenly, one column.
std::vector<HWND> CreateOverwriteItems(Builder& builder, const Scaler& scale) {
  POINT origin = builder.Origin(kOverwriteGroup);
  int width = scale(kOverwriteGroup.bounds.width);
  int textHeight = builder.TextHeight();
  int free = scale(kOverwriteGroup.bounds.height) - textHeight - 5;
  int count = static_cast<int>(settings::kOverwriteRules.size());
  int itemHeight = free / count;
  int top = textHeight + 1 + (free % count) / 2;
  std::vector<HWND> items;
  for (int i = 0; i < count; ++i) {
    DWORD style = BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0);
    RECT rect{origin.x + scale(8), origin.y + top + i * itemHeight, origin.x + width - scale(2),
              origin.y + top + (i + 1) * itemHeight};
    const std::string label(settings::kOverwriteRules[static_cast<std::size_t>(i)].label);
    items.push_back(
        builder.CreateAt("BUTTON", kIdFirstOverwriteItem + i, label.c_str(), rect, style));
  }
  return items;
}

void CreatePositionBoxes(Builder& builder) {
  POINT origin = builder.Origin(kPositionsGroup);
  for (int number = 1; number <= kPositionBoxes; ++number) {
    std::string caption = TwoDigits(number);
    Placed box{PositionBoxId(number), CheckBoxBounds(number), caption.c_str()};
    // One group: the arrow keys move across the grid, Tab visits every box.
    DWORD style = WS_TABSTOP | BS_AUTOCHECKBOX | (number == 1 ? WS_GROUP : 0);
    builder.Create("BUTTON", box, style, origin);
  }
}

HWND CreateEdit(Builder& builder, const Placed& placed) {
  constexpr DWORD kEditStyle = WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL;
  HWND edit = builder.Create("EDIT", placed, kEditStyle, {0, 0}, WS_EX_CLIENTEDGE);
  ::SendMessageA(edit, EM_LIMITTEXT, 0, 0);  // no limit below the system's own
  return edit;
}

}  // namespace

SettingsControls CreateSettingsControls(HWND dialog, const Scaler& scale,
                                        const LayoutResources& resources) {
  Builder builder(dialog, scale, resources);
  // Headings first, so they lie above the rules they interrupt; the rules
  // clip them out and never paint over them.
  for (const Placed& heading : kHeadings) builder.CreateHeading(heading);
  for (const Placed& rule : kRules) {
    // Drawn by DrawRule: a system-drawn etched line would size itself.
    builder.Create("STATIC", rule, SS_OWNERDRAW | WS_CLIPSIBLINGS);
  }
  builder.CreateFlat(kSelectSourceFolder);
  builder.CreateFlat(kSelectTargetFolder);

  // From here on, the order of creation is the tab order.
  SettingsControls controls;
  controls.overwriteGroup = RadioGroup(CreateOverwriteItems(builder, scale));
  controls.sourceFolderEdit = Edit(CreateEdit(builder, kSourceFolderEdit));
  controls.sourceMaskEdit = Edit(CreateEdit(builder, kSourceMaskEdit));
  controls.targetFolderEdit = Edit(CreateEdit(builder, kTargetFolderEdit));
  CreatePositionBoxes(builder);
  constexpr DWORD kButtonStyle = WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON;
  builder.Create("BUTTON", kCancelButton, kButtonStyle);
  builder.Create("BUTTON", kOkButton, kButtonStyle);

  // The frames last, beneath what they hold, clipping it out of their paint.
  constexpr DWORD kFrameStyle = WS_GROUP | WS_CLIPSIBLINGS | BS_GROUPBOX;
  builder.Create("BUTTON", kOverwriteGroup, kFrameStyle);
  builder.Create("BUTTON", kPositionsGroup, kFrameStyle);

  controls.overwriteGroup.Select(-1);
  return controls;
}

bool DrawRule(const DRAWITEMSTRUCT& item) {
  if (item.CtlType != ODT_STATIC) return false;
  RECT rule = item.rcItem;
  ::DrawEdge(item.hDC, &rule, EDGE_ETCHED, BF_TOP);
  return true;
}

}  // namespace ui
