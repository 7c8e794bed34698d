// The stand-in's dialogs as it keeps them: controls in pixels, the focus,
// and the pixels of the whole dialog window. Internal to platform/dialogs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/edit_text.h"
#include "platform/gdi/gdi.h"
#include "platform/pixel_buffer.h"

namespace platform::dialogs {

// The window frame around the client area, in pixels.
constexpr int kFrame = 3;
constexpr int kCaption = 18;
constexpr int kCloseBoxWidth = 16;
constexpr int kCloseBoxHeight = 14;

inline int DialogUnitsToPixelsX(int x) { return x * 5 / 3; }
inline int DialogUnitsToPixelsY(int y) { return y * 3 / 2; }

enum class ControlKind { PushButton, CheckBox, RadioButton, Edit, Static };

struct Control {
  int id = 0;
  ControlKind kind = ControlKind::Static;
  DWORD style = 0;
  RECT rect{};  // client pixels
  std::string text;
  EditText edit{kEditTextLimit};
  int scroll = 0;  // pixels of edit text scrolled out at the left
  WPARAM check = BST_UNCHECKED;

  bool IsButton() const {
    return kind == ControlKind::PushButton || kind == ControlKind::CheckBox || kind == ControlKind::RadioButton;
  }
  bool IsDefault() const { return kind == ControlKind::PushButton && (style & 0xF) == BS_DEFPUSHBUTTON; }
  bool TakesFocus() const { return kind != ControlKind::Static; }
  const std::string& Shown() const { return kind == ControlKind::Edit ? edit.Text() : text; }
};

struct Dialog {
  HWND hwnd = nullptr;
  HWND owner = nullptr;
  DLGPROC proc = nullptr;
  std::string caption;
  std::string fontFace;
  int fontHeight = 12;
  int x = 0, y = 0;  // outer top-left on the main client area
  int clientWidth = 0, clientHeight = 0;
  std::vector<Control> controls;
  int focus = -1;  // index into controls
  bool visible = false;
  int mouseTarget = -2;  // -2 none, -1 the close box, else a control index

  std::vector<uint8_t> bits;  // the whole window, frame included
  PixelBuffer window;         // over `bits`
  PixelBuffer client;         // the client part of `window`
  HFONT font = nullptr;
  HFONT captionFont = nullptr;

  int OuterWidth() const { return clientWidth + 2 * kFrame; }
  int OuterHeight() const { return clientHeight + 2 * kFrame + kCaption; }
  RECT CloseBox() const {  // window pixels
    int right = OuterWidth() - kFrame - 2;
    int top = kFrame + (kCaption - kCloseBoxHeight) / 2;
    return RECT{right - kCloseBoxWidth, top, right, top + kCloseBoxHeight};
  }
};

Dialog* FindDialog(HWND hwnd);
std::vector<Dialog*> VisibleDialogs();

// Painting (dialog_paint.cpp): the frame, caption and every control; or one control.
void PaintWindow(Dialog& d);
void PaintControl(Dialog& d, int index);

// Presentation (dialog_present.cpp): shows the last frame with every visible
// dialog over it, and keeps the overlay on every later frame while one is shown.
void PresentWithDialogs();
void UpdateOverlay();

// Sends a command to the dialog procedure (a button click, IDCANCEL).
void SendCommand(Dialog& d, int id, WORD code);
// A click on a control: checks auto buttons, then notifies.
void ClickControl(Dialog& d, int index);
void SetFocusIndex(Dialog& d, int index);

}  // namespace platform::dialogs
