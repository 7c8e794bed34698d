// IsDialogMessageA: the keyboard and the mouse while a dialog is shown.
//
// Push buttons click as the platform's do: when Space or the mouse button
// comes up over the button it went down on (drawn pressed meanwhile);
// Return presses the focused push button, or else the default one, as it
// goes down. Return, Esc and Space act only on a fresh press that the dialog
// took, never on the repeats of a key held since before it appeared; Tab and
// the editing keys repeat while the dialog's own press is held.
#include "platform/dialogs/dialog_record.h"
#include "platform/key_state.h"

namespace platform::dialogs {
namespace {

bool Inside(const RECT& r, int x, int y) { return r.left <= x && x < r.right && r.top <= y && y < r.bottom; }

// The next control (or previous, with Shift) that takes the focus by Tab.
int NextTabStop(const Dialog& d, bool backwards) {
  const int n = static_cast<int>(d.controls.size());
  for (int step = 1; step <= n; ++step) {
    int i = d.focus < 0 ? (backwards ? n - step : step - 1) : ((d.focus + (backwards ? -step : step)) % n + n) % n;
    const Control& c = d.controls[static_cast<size_t>(i)];
    if (c.TakesFocus() && (c.style & WS_TABSTOP)) return i;
  }
  return d.focus;
}

// What Return presses: the focused push button, else the default button.
int ReturnTarget(const Dialog& d) {
  if (d.focus >= 0 && d.controls[static_cast<size_t>(d.focus)].kind == ControlKind::PushButton) return d.focus;
  for (size_t i = 0; i < d.controls.size(); ++i)
    if (d.controls[i].IsDefault()) return static_cast<int>(i);
  return -1;
}

void EditKey(Dialog& d, UINT key) {
  Control& c = d.controls[static_cast<size_t>(d.focus)];
  bool changed = false;
  switch (key) {
    case VK_BACK:
      changed = c.edit.Backspace();
      break;
    case VK_DELETE:
      changed = c.edit.Delete();
      break;
    case VK_LEFT:
      c.edit.Left();
      break;
    case VK_RIGHT:
      c.edit.Right();
      break;
    case VK_HOME:
      c.edit.Home();
      break;
    case VK_END:
      c.edit.End();
      break;
    default:
      return;
  }
  PaintControl(d, d.focus);
  PresentWithDialogs();
  if (changed) SendCommand(d, c.id, EN_CHANGE);
}

void SetPushed(Dialog& d, int index, bool pushed) {
  if (index < 0) return;
  Control& c = d.controls[static_cast<size_t>(index)];
  if (c.pushed == pushed) return;
  c.pushed = pushed;
  PaintControl(d, index);
  if (d.visible) PresentWithDialogs();
}

// Space no longer holds a button down (the focus moved away from it).
void DropSpacePush(Dialog& d) {
  if (d.spaceTarget < 0) return;
  const int target = d.spaceTarget;
  d.spaceTarget = -1;
  if (d.mouseTarget != target) SetPushed(d, target, false);
}

void KeyDown(Dialog& d, UINT key, bool fresh) {
  switch (key) {
    case VK_TAB:
      DropSpacePush(d);
      SetFocusIndex(d, NextTabStop(d, (GetKeyState(VK_SHIFT) & 0x8000) != 0));
      return;
    case VK_RETURN: {
      if (!fresh) return;
      int target = ReturnTarget(d);
      SendCommand(d, target >= 0 ? d.controls[static_cast<size_t>(target)].id : IDOK, BN_CLICKED);
      return;
    }
    case VK_ESCAPE:
      if (fresh) SendCommand(d, IDCANCEL, BN_CLICKED);
      return;
    case VK_SPACE:
      if (fresh && d.focus >= 0 && d.controls[static_cast<size_t>(d.focus)].IsButton()) {
        d.spaceTarget = d.focus;
        SetPushed(d, d.focus, true);
      }
      return;
    default:
      if (d.focus >= 0 && d.controls[static_cast<size_t>(d.focus)].kind == ControlKind::Edit) EditKey(d, key);
      return;
  }
}

void KeyUp(Dialog& d, UINT key) {
  if (key != VK_SPACE || d.spaceTarget < 0) return;
  const int target = d.spaceTarget;
  d.spaceTarget = -1;
  if (d.mouseTarget == target) return;  // the mouse still holds it down
  SetPushed(d, target, false);
  if (target == d.focus) ClickControl(d, target);
}

void Char(Dialog& d, unsigned char byte) {
  if (d.focus < 0) return;
  Control& c = d.controls[static_cast<size_t>(d.focus)];
  if (c.kind != ControlKind::Edit || !c.edit.Type(byte)) return;
  PaintControl(d, d.focus);
  PresentWithDialogs();
  SendCommand(d, c.id, EN_CHANGE);
}

// -1 the close box, a control index, or -2 for nothing there.
int HitTest(const Dialog& d, int x, int y) {
  const int wx = x - d.x, wy = y - d.y;
  if (Inside(d.CloseBox(), wx, wy)) return -1;
  const int cx = wx - kFrame, cy = wy - kFrame - kCaption;
  for (size_t i = 0; i < d.controls.size(); ++i)
    if (d.controls[i].TakesFocus() && Inside(d.controls[i].rect, cx, cy)) return static_cast<int>(i);
  return -2;
}

void Mouse(Dialog& d, UINT msg, LPARAM lParam) {
  const int x = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)));
  const int y = static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)));
  const int hit = HitTest(d, x, y);
  const int target = d.mouseTarget;
  const bool onButton = target >= 0 && d.controls[static_cast<size_t>(target)].IsButton();
  switch (msg) {
    case WM_LBUTTONDOWN:
      d.mouseTarget = hit;
      if (hit >= 0) {
        DropSpacePush(d);
        SetFocusIndex(d, hit);
        if (d.controls[static_cast<size_t>(hit)].IsButton()) SetPushed(d, hit, true);
      }
      return;
    case WM_MOUSEMOVE:
      // A button held by the mouse looks pressed while the cursor is over it.
      if (onButton) SetPushed(d, target, hit == target);
      return;
    case WM_LBUTTONUP:
      if (target == -2) return;
      d.mouseTarget = -2;
      if (onButton) SetPushed(d, target, false);
      if (target != hit) return;
      if (target == -1) {
        if (d.proc) d.proc(d.hwnd, WM_CLOSE, 0, 0);
      } else if (onButton) {
        ClickControl(d, target);
      }
      return;
    default:
      return;
  }
}

}  // namespace
}  // namespace platform::dialogs

BOOL IsDialogMessageA(HWND dialog, MSG* msg) {
  using namespace platform::dialogs;
  Dialog* d = FindDialog(dialog);
  if (!d || !msg) return FALSE;
  if (msg->hwnd == dialog) {
    SendMessageA(dialog, msg->message, msg->wParam, msg->lParam);
    return TRUE;
  }
  if (!d->visible) return FALSE;
  // A shown dialog has the keyboard and the mouse.
  InputScope scope;
  switch (msg->message) {
    case WM_KEYDOWN: {
      const platform::keys::Press press = platform::keys::TakeForDialog(*msg);
      if (press != platform::keys::Press::ForeignRepeat)
        KeyDown(*d, static_cast<UINT>(msg->wParam), press == platform::keys::Press::Fresh);
      return TRUE;
    }
    case WM_KEYUP:
      KeyUp(*d, static_cast<UINT>(msg->wParam));
      return TRUE;
    case WM_CHAR:
      Char(*d, static_cast<unsigned char>(msg->wParam));
      return TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
      Mouse(*d, msg->message, msg->lParam);
      return TRUE;
    default:
      return FALSE;
  }
}
