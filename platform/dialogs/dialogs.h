// Modeless dialogs of the stand-in, built from the program's dialog template
// resources (type RT_DIALOG; the text format is read by dialog_template.h).
//
// A dialog is drawn over the main window's client area, its outer top-left
// corner at the client origin: a frame, a caption bar with the caption and a
// close box, and a client area with its controls (push buttons, check and
// radio buttons, edit controls, static text). While a dialog is shown it has
// the keyboard: IsDialogMessageA takes every key, character and mouse message
// and routes it (Tab and Shift+Tab move the focus among WS_TABSTOP controls,
// Return presses the focused push button or else the default one, Esc sends
// WM_COMMAND IDCANCEL, Space presses a focused button, characters and editing
// keys go to a focused edit control). Clicking a button presses it, clicking
// the close box sends WM_CLOSE to the dialog procedure.
//
// Dialog units become pixels with base units of 20 x 12 pixels per 12 x 8
// dialog units: x * 5 / 3 and y * 3 / 2, so the 175-unit ranking dialog fits
// the 300-pixel client area with its frame.
#pragma once

#include "platform/window.h"

using DLGPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// Button styles (the low four bits) and notifications.
constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_CHECKBOX = 0x2;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_RADIOBUTTON = 0x4;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
constexpr WORD BN_CLICKED = 0;
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr WPARAM BST_UNCHECKED = 0;
constexpr WPARAM BST_CHECKED = 1;

// Edit control styles and notifications.
constexpr DWORD ES_LEFT = 0x0;
constexpr DWORD ES_AUTOHSCROLL = 0x80;
constexpr WORD EN_CHANGE = 0x0300;
// The most bytes an edit control holds.
constexpr size_t kEditTextLimit = 1024;

// Static control styles.
constexpr DWORD SS_LEFT = 0x0;

// Dialog styles.
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;

// List and combo box messages. The stand-in has no list or combo box class:
// sent to any control (or none) they give 0 (no control with the id) or
// LB_ERR / CB_ERR (a control of another class).
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr LRESULT LB_ERR = -1;
constexpr LRESULT CB_ERR = -1;

// Builds the dialog from template `templateName` (MAKEINTRESOURCEA id or a
// name), sends WM_INITDIALOG (wParam: the focused control's id, lParam:
// `param`) and gives its window; hidden until ShowWindow. Null when the
// template is missing or cannot be read, or there is no window to own it.
// Destroy it with DestroyWindow: the procedure gets WM_DESTROY, then
// WM_NCDESTROY, and the main window's plain frame is shown again.
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);

// Sends `msg` to control `id` of `dialog`: WM_SETTEXT, WM_GETTEXT (wParam: the
// buffer's size, lParam: the buffer), WM_GETTEXTLENGTH on every control;
// BM_GETCHECK, BM_SETCHECK on buttons. Text is CP932. 0 when there is no
// such dialog or control.
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
// Checks `marked` and unchecks the other buttons with ids first to last.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int markedId);

namespace platform {
// Test support: the id of the control with the keyboard focus (0 when none or
// no such dialog), and the dialog's client area on the main client area.
int DialogFocusId(HWND dialog);
bool DialogClientRect(HWND dialog, RECT* rect);
// The close box's rectangle on the main client area.
bool DialogCloseBoxRect(HWND dialog, RECT* rect);
// A control's rectangle on the main client area.
bool DialogControlRect(HWND dialog, int id, RECT* rect);
// The message box being answered (the innermost), null when none is up.
HWND ShownMessageBox();
}  // namespace platform
