#include "ui/FlatButton.h"

#include "os/unique_handles.h"
#include "os/win32_error.h"
#include "ui/FolderGlyph.h"

namespace ui {

namespace {

// Per-button state lives in the window's extra bytes.
enum Slot { kGlyphSlot, kGlyphSizeSlot, kStateSlot, kSlotCount };
// Bits that combine in kStateSlot. kTrackingLeave means a leave notice has been requested and has
// not arrived yet.
enum State : LONG_PTR { kHot = 1, kPressed = 2, kTrackingLeave = 4 };

LONG_PTR Get(HWND button, Slot slot) {
  // Slots are pointer-sized, so the offset is in bytes: slot 2 starts at byte 16 in a 64-bit
  // process and at 8 in a 32-bit one.
  return ::GetWindowLongPtrA(button, static_cast<int>(slot * sizeof(LONG_PTR)));
}

void Set(HWND button, Slot slot, LONG_PTR value) {
  ::SetWindowLongPtrA(button, static_cast<int>(slot * sizeof(LONG_PTR)), value);
}

void SetState(HWND button, LONG_PTR state) {
  // Mouse moves arrive in quick succession; without this test each one would repaint the button.
  if (Get(button, kStateSlot) == state) return;
  Set(button, kStateSlot, state);
  ::InvalidateRect(button, nullptr, TRUE);
}

bool CursorInside(HWND button, LPARAM lParam) {
  RECT client;
  ::GetClientRect(button, &client);
  // While the mouse is captured the cursor can be left of or above the button. The cast to short
  // keeps the sign: a low word of 65531 becomes -5, which lies outside.
  POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  return ::PtInRect(&client, point) != FALSE;
}

void DrawGlyph(HWND button, HDC dc, const RECT& client, int offset) {
  HBITMAP glyph = reinterpret_cast<HBITMAP>(Get(button, kGlyphSlot));
  int size = static_cast<int>(Get(button, kGlyphSizeSlot));
  const os::UniqueDc source(::CreateCompatibleDC(dc));
  if (!source) return;
  const os::UniqueSelection selected = os::Select(source.Get(), glyph);
  if (!selected) return;
  int left = (client.right - size) / 2 + offset;
  int top = (client.bottom - size) / 2 + offset;
  // gdi32's own entry, not msimg32's TransparentBlt: msimg32 is no DLL the
  // system always takes from its own folder.
  ::GdiTransparentBlt(dc, left, top, size, size, source.Get(), 0, 0, kGlyphSize, kGlyphSize,
                      kGlyphTransparent);
}

void Paint(HWND button) {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(button, &paint);
  RECT client;
  ::GetClientRect(button, &client);
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
  LONG_PTR state = Get(button, kStateSlot);
  // A button held down with the cursor dragged off it is drawn flat, and sinks again when the
  // cursor returns.
  bool down = (state & kPressed) && (state & kHot);
  if (down) {
    ::DrawEdge(dc, &client, BDR_SUNKENOUTER, BF_RECT);
  } else if (state & kHot) {
    ::DrawEdge(dc, &client, BDR_RAISEDINNER, BF_RECT);
  }
  DrawGlyph(button, dc, client, down ? 1 : 0);
  ::EndPaint(button, &paint);
}

void Click(HWND button) {
  // The state is reset before the parent is told, because SendMessage returns only after the
  // parent's handler has finished. The tracking bit stays, as the leave notice is still due.
  SetState(button, Get(button, kStateSlot) & ~(kPressed | kHot));
  ::SendMessageA(::GetParent(button), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
}

void MouseMoved(HWND button, LPARAM lParam) {
  LONG_PTR state = Get(button, kStateSlot);
  if (!(state & kTrackingLeave)) {
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, button, 0};
    // The bit is set only on success, so a failed request is repeated at the next move.
    if (::TrackMouseEvent(&track)) state |= kTrackingLeave;
  }
  state = CursorInside(button, lParam) ? state | kHot : state & ~kHot;
  SetState(button, state);
}

void ButtonReleased(HWND button, LPARAM lParam) {
  LONG_PTR state = Get(button, kStateSlot);
  // A release whose press began elsewhere, or whose capture was lost, is no click.
  if (!(state & kPressed)) return;
  SetState(button, state & ~kPressed);
  ::ReleaseCapture();
  // Clicking comes last: nothing here touches the button after the parent's handler has run.
  if (CursorInside(button, lParam)) Click(button);
}

LRESULT CALLBACK FlatButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint(button);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers every pixel
    case WM_MOUSEMOVE:
      MouseMoved(button, lParam);
      return 0;
    case WM_MOUSELEAVE:
      // A leave notice is delivered once per request, so clearing the tracking bit lets the next
      // move ask again.
      SetState(button, Get(button, kStateSlot) & ~(kHot | kTrackingLeave));
      return 0;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click because of CS_DBLCLKS; handled as
    // a press, it clicks too.
    case WM_LBUTTONDBLCLK:
      ::SetCapture(button);
      SetState(button, Get(button, kStateSlot) | kPressed | kHot);
      return 0;
    case WM_LBUTTONUP:
      ButtonReleased(button, lParam);
      return 0;
    case WM_CAPTURECHANGED:
      // Also reached from ReleaseCapture in ButtonReleased, where the bit is already clear and
      // nothing changes.
      SetState(button, Get(button, kStateSlot) & ~kPressed);
      return 0;
    case BM_CLICK:
      Click(button);
      return 0;
    case WM_ENABLE:
      ::InvalidateRect(button, nullptr, TRUE);
      return 0;
    default:
      return ::DefWindowProcW(button, message, wParam, lParam);
  }
}

void RegisterClassOnce() {
  static const ATOM atom = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = FlatButtonProc;
    windowClass.cbWndExtra = kSlotCount * sizeof(LONG_PTR);
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.lpszClassName = kFlatButtonClass;
    ATOM registered = ::RegisterClassExW(&windowClass);
    if (!registered) os::ThrowLastWin32Error();  // the next caller tries again
    return registered;
  }();
  (void)atom;
}

}  // namespace

HWND CreateFlatButton(HWND parent, int id, const RECT& bounds, HBITMAP glyph, int glyphSize) {
  RegisterClassOnce();
  HWND button = ::CreateWindowExW(
      0, kFlatButtonClass, L"", WS_CHILD | WS_VISIBLE, bounds.left, bounds.top,
      bounds.right - bounds.left, bounds.bottom - bounds.top, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleA(nullptr), nullptr);
  if (!button) os::ThrowLastWin32Error();
  Set(button, kGlyphSlot, reinterpret_cast<LONG_PTR>(glyph));
  Set(button, kGlyphSizeSlot, glyphSize);
  return button;
}

}  // namespace ui
