// The stand-in's dialogs as it keeps them: controls in pixels, the focus,
// and the pixels of the whole dialog window. Internal to platform/dialogs.
#pragma once

#include <map>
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

// Icon: a message box's picture, its MB_ICON* value in `style`.
enum class ControlKind { PushButton, CheckBox, RadioButton, Edit, Static, Icon };

struct Control {
  int id = 0;
  ControlKind kind = ControlKind::Static;
  DWORD style = 0;
  RECT rect{};  // client pixels
  std::string text;
  bool wrap = false;  // static text broken into lines at the rectangle's width
  EditText edit{kEditTextLimit};
  int scroll = 0;  // pixels of edit text scrolled out at the left
  WPARAM check = BST_UNCHECKED;
  bool pushed = false;  // drawn pressed: the mouse or Space is down on it

  bool IsButton() const {
    return kind == ControlKind::PushButton || kind == ControlKind::CheckBox || kind == ControlKind::RadioButton;
  }
  bool IsDefault() const { return kind == ControlKind::PushButton && (style & 0xF) == BS_DEFPUSHBUTTON; }
  bool TakesFocus() const { return kind != ControlKind::Static && kind != ControlKind::Icon; }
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
  int spaceTarget = -1;  // the button Space went down on, clicked when it comes up
  bool closeEnabled = true;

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

// A message box being answered (message_box.cpp).
struct BoxRun;

// The dialogs' state for one run of the platform's services.
struct DialogState {
  std::map<HWND, std::unique_ptr<Dialog>> dialogs;
  // Records destroyed while input was handled, freed when that handling ends.
  std::vector<std::unique_ptr<Dialog>> retired;
  int inputDepth = 0;
  std::map<HWND, BoxRun*> boxRuns;  // the boxes shown, the latest last
  std::vector<uint8_t> composed;    // a frame with the dialogs over it
};
DialogState& State();

// A dialog as the stand-in builds it, in pixels: from a template, or made
// in code (the message boxes).
struct DialogSpec {
  std::string caption;  // CP932
  std::string fontFace;
  int fontHeight = 12;
  int x = 0, y = 0;  // outer top-left on the main client area
  int clientWidth = 0, clientHeight = 0;
  std::vector<Control> controls;
  int focus = -1;  // -1: the first control that takes the focus by Tab
  bool closeEnabled = true;  // false: the close box is drawn greyed
};
// Builds the dialog, sends WM_INITDIALOG and gives its window, hidden.
HWND CreateDialogFromSpec(DialogSpec spec, HWND owner, DLGPROC proc, LPARAM param);
HFONT MakeFont(const std::string& face, int height, bool bold);

Dialog* FindDialog(HWND hwnd);
std::vector<Dialog*> VisibleDialogs();
// While a dialog is handling input its record outlives a DestroyWindow made
// from inside (its procedure closing it): records destroyed then are freed
// once the outermost handling ends.
struct InputScope {
  InputScope();
  ~InputScope();
  InputScope(const InputScope&) = delete;
  InputScope& operator=(const InputScope&) = delete;
};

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
