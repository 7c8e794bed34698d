// Dialog windows: creation from a template, their window procedure, their
// destruction and the messages their controls answer.
#include <cstring>
#include <algorithm>
#include <map>

#include "platform/diagnostics.h"
#include "platform/dialogs/dialog_record.h"
#include "platform/dialogs/dialog_template.h"
#include "platform/dialogs/presented_frame.h"
#include "platform/gdi/surface_dc.h"
#include "platform/host/host.h"
#include "platform/key_state.h"
#include "platform/resources.h"
#include "platform/service_lifecycle.h"

namespace platform::dialogs {
namespace {

// Creates dialogs, keeps their records and answers the messages for their windows and controls.
// CreateDialogParamA turns a template in dialog units into a pixel DialogSpec;
// CreateDialogFromSpec builds the record and its pixels, files it under its window handle and
// calls the dialog procedure. Later calls find the record by handle, change it, repaint its own
// pixels and present them if the dialog is visible. WM_SHOWWINDOW switches the overlay, and
// WM_NCDESTROY ends the record through Forget. The records live in g_state, which StartDialogs has
// to make first and StopDialogs frees.
ServiceRecord<DialogState> g_state;

std::map<HWND, std::unique_ptr<Dialog>>& Dialogs() { return State().dialogs; }

// The class is tested first because the low four style bits name a button type only for buttons.
// The parser lets through no class but button, edit and static, so what remains is a button, and
// BS_DEFPUSHBUTTON falls to the default.
ControlKind KindOf(const ControlTemplate& c) {
  if (c.className == "edit") return ControlKind::Edit;
  if (c.className == "static") return ControlKind::Static;
  switch (c.style & 0xF) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
      return ControlKind::CheckBox;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return ControlKind::RadioButton;
    default:
      return ControlKind::PushButton;
  }
}

// DrawOver skips a dialog whose layout differs from the frame's, so a new dialog takes the layout
// of the last frame, or the display's when none was presented yet.
PixelLayout FrameLayout() {
  PresentedFrame last;
  if (LastPresentedClientArea(last)) return last.layout;
  return host::Current().DisplayLayout();
}

void Forget(HWND hwnd) {
  auto it = Dialogs().find(hwnd);
  if (it == Dialogs().end()) return;
  // Detached while the record still owns the pixels the window was given.
  DetachWindowPixels(hwnd);
  DeleteObject(it->second->font);
  DeleteObject(it->second->captionFont);
  it->second->font = it->second->captionFont = nullptr;
  // Read now, because the move below leaves the map entry's pointer null.
  const bool wasVisible = it->second->visible;
  // Callers further up the stack may still hold a Dialog& to this record, so during input it is
  // parked until the outermost InputScope ends.
  if (State().inputDepth > 0) State().retired.push_back(std::move(it->second));
  Dialogs().erase(it);
  // Comes after the erase, since UpdateOverlay gathers the visible dialogs from the map and must
  // no longer find this one.
  if (wasVisible) {
    keys::ForgetPresses();
    UpdateOverlay();
  }
}

LRESULT DialogWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Dialog* d = FindDialog(hwnd);
  // The record enters the map only after CreateChildWindow returns, so a message arriving before
  // that gets 0.
  if (!d) return 0;
  DLGPROC proc = d->proc;
  switch (msg) {
    case WM_SHOWWINDOW:
      // Showing a shown dialog or hiding a hidden one changes nothing here, but the message still
      // goes on to the dialog procedure.
      if (d->visible != (wParam != 0)) {
        d->visible = wParam != 0;
        keys::ForgetPresses();
        UpdateOverlay();
      }
      break;
    case WM_SETTEXT:
      d->caption = lParam ? reinterpret_cast<const char*>(lParam) : "";
      // Painted even while hidden, so the pixels are up to date when the dialog is shown.
      PaintWindow(*d);
      if (d->visible) PresentWithDialogs();
      return TRUE;
    case WM_NCDESTROY: {
      // The procedure runs while the record is still in the map. Forget may free the record, so
      // `d` must not be used after it.
      LRESULT r = proc ? proc(hwnd, msg, wParam, lParam) : 0;
      Forget(hwnd);
      return r;
    }
    default:
      break;
  }
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

// The first match wins, so of several controls sharing an id, such as -1, only the first can be
// reached.
Control* FindControl(Dialog& d, int id) {
  for (Control& c : d.controls)
    if (c.id == id) return &c;
  return nullptr;
}

// `c` must be an element of d.controls, not a copy: its index comes from its address.
void Repaint(Dialog& d, Control& c) {
  PaintControl(d, static_cast<int>(&c - d.controls.data()));
  if (d.visible) PresentWithDialogs();
}

}  // namespace

DialogState& State() { return *g_state; }

InputScope::InputScope() { ++State().inputDepth; }

// Only the outermost scope frees: going from 2 to 1 keeps the retired records, from 1 to 0 drops
// them. A Dialog& held through the scope must not be used past its end.
InputScope::~InputScope() {
  if (--State().inputDepth == 0) State().retired.clear();
}

HFONT MakeFont(const std::string& face, int height, bool bold) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  // The structure starts zeroed and the last byte is never written, so a long face name is cut but
  // still terminated.
  std::strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

// The pointer is borrowed from the map and can dangle once the dialog is destroyed, so look it up
// again after calling a dialog procedure.
Dialog* FindDialog(HWND hwnd) {
  if (!IsWindow(hwnd)) return nullptr;
  auto it = Dialogs().find(hwnd);
  return it == Dialogs().end() ? nullptr : it->second.get();
}

// The list follows the map's handle order, and PresentComposed draws in that order, so where
// dialogs overlap the greatest handle is on top.
std::vector<Dialog*> VisibleDialogs() {
  std::vector<Dialog*> shown;
  for (auto& [hwnd, d] : Dialogs())
    if (d->visible && IsWindow(hwnd)) shown.push_back(d.get());
  return shown;
}

// Controls have no windows of their own, so lParam is 0. The id is cut to 16 bits: -1 arrives as
// 65535.
void SendCommand(Dialog& d, int id, WORD code) {
  if (d.proc) d.proc(d.hwnd, WM_COMMAND, MAKELONG(static_cast<WORD>(id), code), 0);
}

// The new state is stored, painted and presented before the procedure is told, so the procedure
// reads the state after the click. SendCommand stays last because the procedure may destroy the
// dialog. Plain BS_CHECKBOX and BS_RADIOBUTTON controls are left unchanged for the procedure to
// set.
void ClickControl(Dialog& d, int index) {
  Control& c = d.controls[static_cast<size_t>(index)];
  const DWORD type = c.style & 0xF;
  if (type == BS_AUTOCHECKBOX) {
    c.check = c.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    PaintControl(d, index);
  } else if (type == BS_AUTORADIOBUTTON) {
    // The auto radio buttons of a dialog act as one group; WS_GROUP is not consulted.
    for (size_t i = 0; i < d.controls.size(); ++i) {
      Control& other = d.controls[i];
      if ((other.style & 0xF) != BS_AUTORADIOBUTTON) continue;
      other.check = &other == &c ? BST_CHECKED : BST_UNCHECKED;
      PaintControl(d, static_cast<int>(i));
    }
  }
  if (d.visible) PresentWithDialogs();
  SendCommand(d, c.id, BN_CLICKED);
}

void SetFocusIndex(Dialog& d, int index) {
  if (index == d.focus) return;
  const int old = d.focus;
  // Set before painting, so that both controls are redrawn with the new focus in place. An index
  // of -1 means no control has it.
  d.focus = index;
  if (old >= 0) PaintControl(d, old);
  if (index >= 0) PaintControl(d, index);
  if (d.visible) PresentWithDialogs();
}

HWND CreateDialogFromSpec(DialogSpec spec, HWND owner, DLGPROC proc, LPARAM param) {
  auto d = std::make_unique<Dialog>();
  d->owner = owner;
  d->proc = proc;
  d->caption = std::move(spec.caption);
  d->fontFace = std::move(spec.fontFace);
  d->fontHeight = spec.fontHeight;
  d->x = spec.x;
  d->y = spec.y;
  d->clientWidth = spec.clientWidth;
  d->clientHeight = spec.clientHeight;
  d->controls = std::move(spec.controls);
  d->focus = spec.focus;
  d->closeEnabled = spec.closeEnabled;

  // The window's pixels, in the layout of the frames it is drawn over.
  d->window.layout = FrameLayout();
  d->window.width = d->OuterWidth();
  d->window.height = d->OuterHeight();
  d->window.pitch = d->window.width * static_cast<int32_t>(BytesPerPixel(d->window.layout));
  d->bits.assign(static_cast<size_t>(d->window.pitch) * static_cast<size_t>(d->window.height), 0);
  // `window` and `client` point into `bits`, so `bits` must not be resized from here on. Moving
  // the unique_ptr is harmless, as the Dialog itself stays where it is.
  d->window.bits = d->bits.data();
  d->client = d->window;
  // The client part shares the window's pitch and starts at row 3 + 18 = 21, column 3. With a
  // client width of 200 and 4 bytes per pixel the pitch is 206 * 4 = 824, and the offset 21 * 824
  // + 12 = 17316.
  d->client.bits = d->bits.data() + static_cast<size_t>(kFrame + kCaption) * static_cast<size_t>(d->window.pitch) +
                   static_cast<size_t>(kFrame) * BytesPerPixel(d->window.layout);
  d->client.width = d->clientWidth;
  d->client.height = d->clientHeight;
  d->font = MakeFont(d->fontFace, d->fontHeight, false);
  d->captionFont = MakeFont(d->fontFace, d->fontHeight, true);

  // Without a chosen control the focus starts on the first that takes it.
  for (size_t i = 0; i < d->controls.size() && d->focus < 0; ++i)
    if (d->controls[i].TakesFocus() && (d->controls[i].style & WS_TABSTOP)) d->focus = static_cast<int>(i);

  HWND hwnd = CreateChildWindow(owner, DialogWndProc);
  d->hwnd = hwnd;
  AttachWindowPixels(hwnd, d->client);
  // Taken before the move, which leaves `d` null.
  Dialog& dialog = *d;
  Dialogs()[hwnd] = std::move(d);
  PaintWindow(dialog);

  const int focusId = dialog.focus >= 0 ? dialog.controls[static_cast<size_t>(dialog.focus)].id : 0;
  // The record is filed and painted by now, so the procedure can already address its controls. It
  // may also destroy the dialog, so `dialog` is not touched afterwards. Its result is not used to
  // choose the focus.
  if (proc) proc(hwnd, WM_INITDIALOG, static_cast<WPARAM>(focusId), param);
  return hwnd;
}

}  // namespace platform::dialogs

namespace platform {
void StartDialogs() { dialogs::g_state.Make(); }
void StopDialogs() { dialogs::g_state.Free(); }
}  // namespace platform

using platform::dialogs::Dialog;
using platform::dialogs::FindDialog;

HWND CreateDialogParamA(HINSTANCE, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
  using namespace platform::dialogs;
  if (platform::ShouldFail("CreateDialogParamA")) return nullptr;
  std::span<const uint8_t> bytes = platform::ResourceBytes(RT_DIALOG, templateName);
  platform::DialogTemplate t;
  std::string error;
  if (bytes.empty() || !platform::ParseDialogTemplate(bytes, t, error)) {
    platform::LogCall("CreateDialogParamA refused: " + (bytes.empty() ? std::string("no template") : error));
    return nullptr;
  }
  DialogSpec spec;
  spec.caption = t.caption;
  spec.fontFace = t.fontFace.empty() ? std::string("ＭＳ Ｐゴシック") : t.fontFace;
  // Integer division drops the fraction: 9 points give 12 pixels, 10 points give 13.
  spec.fontHeight = t.pointSize > 0 ? t.pointSize * 96 / 72 : 12;  // points at 96 pixels per inch
  spec.x = DialogUnitsToPixelsX(t.x);
  spec.y = DialogUnitsToPixelsY(t.y);
  spec.clientWidth = DialogUnitsToPixelsX(t.width);
  spec.clientHeight = DialogUnitsToPixelsY(t.height);
  for (const platform::ControlTemplate& ct : t.controls) {
    Control c;
    c.id = ct.id;
    c.kind = KindOf(ct);
    c.style = ct.style;
    // The edges are converted, not the width, so controls that touch in dialog units still touch
    // in pixels. For x 1 and width 1 the edges are 5 / 3 = 1 and 10 / 3 = 3, and a neighbour at x
    // 2 also starts at 3.
    c.rect = RECT{DialogUnitsToPixelsX(ct.x), DialogUnitsToPixelsY(ct.y), DialogUnitsToPixelsX(ct.x + ct.width),
                  DialogUnitsToPixelsY(ct.y + ct.height)};
    c.text = ct.text;
    if (c.kind == ControlKind::Edit) c.edit.Set(ct.text);
    spec.controls.push_back(std::move(c));
  }
  platform::LogCall("CreateDialogParamA " + std::to_string(spec.clientWidth) + "x" + std::to_string(spec.clientHeight));
  HWND hwnd = CreateDialogFromSpec(std::move(spec), owner, proc, param);
  // Looked up again because the procedure may have destroyed the dialog during WM_INITDIALOG.
  if (FindDialog(hwnd) && (t.style & WS_VISIBLE)) ShowWindow(hwnd, SW_SHOW);
  return hwnd;
}

// Answers straight from the record, without going through the window procedure. An unknown dialog
// or control id gives 0.
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  using namespace platform::dialogs;
  Dialog* d = FindDialog(dialog);
  if (!d) return 0;
  Control* c = FindControl(*d, id);
  if (!c) return 0;
  const std::string& text = c->Shown();
  switch (msg) {
    case WM_SETTEXT: {
      const char* s = lParam ? reinterpret_cast<const char*>(lParam) : "";
      if (c->kind == ControlKind::Edit) {
        c->edit.Set(s);
        // The old scroll offset belonged to the replaced text.
        c->scroll = 0;
      } else {
        c->text = s;
      }
      Repaint(*d, *c);
      return TRUE;
    }
    case WM_GETTEXT: {
      char* out = reinterpret_cast<char*>(lParam);
      if (!out || wParam == 0) return 0;
      // wParam counts the terminator: with room for 4, "Hello" is copied as "Hel" and 3 is
      // returned. The test for zero above keeps the subtraction from wrapping.
      size_t n = std::min(text.size(), static_cast<size_t>(wParam) - 1);
      std::memcpy(out, text.data(), n);
      out[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(text.size());
    case BM_GETCHECK:
      return c->IsButton() ? static_cast<LRESULT>(c->check) : 0;
    case BM_SETCHECK:
      if (!c->IsButton()) return 0;
      c->check = wParam;
      Repaint(*d, *c);
      return 0;
    // No control here is a combo or list box, and 0 could be read as a valid index, so these
    // answer with the error values.
    case CB_ADDSTRING:
    case CB_DELETESTRING:
    case CB_GETCURSEL:
    case CB_GETLBTEXT:
    case CB_RESETCONTENT:
      return CB_ERR;
    case LB_ADDSTRING:
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
    case LB_GETTEXT:
    case LB_GETCOUNT:
      return LB_ERR;
    default:
      return 0;
  }
}

// Picks the buttons by id range, whatever their kind. A markedId outside the range clears them
// all. The frame is presented once, after the loop.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int markedId) {
  using namespace platform::dialogs;
  Dialog* d = FindDialog(dialog);
  if (!d) return FALSE;
  for (size_t i = 0; i < d->controls.size(); ++i) {
    Control& c = d->controls[i];
    if (c.id < firstId || c.id > lastId || !c.IsButton()) continue;
    c.check = c.id == markedId ? BST_CHECKED : BST_UNCHECKED;
    PaintControl(*d, static_cast<int>(i));
  }
  if (d->visible) PresentWithDialogs();
  return TRUE;
}

namespace platform {

// Gives 0 both for an unknown dialog and for one without a focus.
int DialogFocusId(HWND dialog) {
  Dialog* d = FindDialog(dialog);
  if (!d || d->focus < 0) return 0;
  return d->controls[static_cast<size_t>(d->focus)].id;
}

bool DialogClientRect(HWND dialog, RECT* rect) {
  Dialog* d = FindDialog(dialog);
  if (!d || !rect) return false;
  // In pixels of the main client area: a dialog at (10, 20) has its client part at (13, 41).
  const int left = d->x + dialogs::kFrame, top = d->y + dialogs::kFrame + dialogs::kCaption;
  *rect = RECT{left, top, left + d->clientWidth, top + d->clientHeight};
  return true;
}

bool DialogCloseBoxRect(HWND dialog, RECT* rect) {
  Dialog* d = FindDialog(dialog);
  if (!d || !rect) return false;
  // CloseBox is relative to the dialog's window, so its place is added. For a client width of 200
  // it spans 185 to 201 across, and 195 to 211 with the dialog at x 10.
  RECT r = d->CloseBox();
  *rect = RECT{r.left + d->x, r.top + d->y, r.right + d->x, r.bottom + d->y};
  return true;
}

bool DialogControlRect(HWND dialog, int id, RECT* rect) {
  RECT client{};
  if (!DialogClientRect(dialog, &client) || !rect) return false;
  // Not null, since DialogClientRect has just found the same dialog.
  Dialog* d = FindDialog(dialog);
  for (const dialogs::Control& c : d->controls)
    if (c.id == id) {
      *rect = RECT{c.rect.left + client.left, c.rect.top + client.top, c.rect.right + client.left,
                   c.rect.bottom + client.top};
      return true;
    }
  return false;
}

}  // namespace platform
