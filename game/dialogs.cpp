// The name-entry and ranking dialogs: opening and closing them around the
// shell's loop, and the one procedure behind both.
#include "game/dialogs.h"

#include <cstring>

#include "app/keyboard.h"
#include "app/shell.h"
#include "game/high_scores.h"
#include "game/score_submission.h"
#include "platform/dialogs/dialogs.h"

DialogState Dialog;

bool OpenDialog(int32_t templateId) {
  ++Dialog.OpenDialogRequests;
  if (Shell.DialogOpen) return false;
  Dialog.SavedIme = ktSystem::Keyboard.ImeEnabled;
  ktSystem::EnableIme(1);
  ktSystem::SetDialogWindow(CreateDialogParamA(Shell.ModuleInstance,
                                               MAKEINTRESOURCEA(static_cast<uintptr_t>(templateId)), Shell.MainWindow,
                                               ScoreDialogProc, 0));
  if (!Shell.DialogWindow) {
    // Without a window nothing could ever close the dialog: the game goes on.
    if (Dialog.SavedIme == 0) ktSystem::EnableIme(0);
    return false;
  }
  ShowWindow(Shell.DialogWindow, SW_SHOW);
  DrawRanking();
  ktSystem::SetDialogOpen(1);
  ktSystem::SetActive(0);
  return true;
}

void CloseDialog() {
  if (Dialog.SavedIme == 0) ktSystem::EnableIme(0);
  ktSystem::SetActive(1);
  // Destroyed at once rather than at the shell's next message: after a click
  // no further message may come, and the dialog must not stay drawn over the
  // frames that now run, nor be left half-closed by a later deactivation.
  if (Shell.DialogOpen) DestroyWindow(Shell.DialogWindow);
}

LRESULT ScoreDialogProc(HWND, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_CLOSE:
      CloseDialog();
      return TRUE;
    case WM_NCDESTROY:
      ktSystem::SetDialogOpen(0);
      return TRUE;
    case WM_COMMAND:
      if (HIWORD(wParam) != 0) return FALSE;
      switch (LOWORD(wParam)) {
        case kOkButton:
          if (Dialog.DialogMode == kNameEntryMode) {
            GetItemText(kNameEdit, Dialog.NameBuffer, sizeof Dialog.NameBuffer);
            if (std::strlen(Dialog.NameBuffer) <= kLongestName) {
              RecordScore();
              CloseDialog();
              Dialog.DialogMode = kNoDialogMode;
            } else {
              MessageBoxA(Shell.MainWindow, "半角20文字以下にしてください。", "クイロン!!", MB_OK);
            }
          } else if (Dialog.DialogMode == kRankingMode) {
            CloseDialog();
            Dialog.DialogMode = kNoDialogMode;
          }
          break;
        case kSendButton:
          SubmitScore();
          break;
        default:
          break;
      }
      return TRUE;
    default:
      return FALSE;
  }
}

// --- Thin operations on the open dialog's controls. ---

namespace {

LRESULT Send(int32_t id, UINT msg, WPARAM wParam, LPARAM lParam) {
  return SendDlgItemMessageA(Shell.DialogWindow, id, msg, wParam, lParam);
}

LPARAM Text(const char* text) { return reinterpret_cast<LPARAM>(text); }

}  // namespace

LRESULT GetItemText(int32_t id, char* buffer, size_t size) {
  if (!buffer || size == 0) return 0;
  buffer[0] = '\0';
  const LRESULT length = Send(id, WM_GETTEXTLENGTH, 0, 0);
  // The text and its zero byte, but never more than the buffer holds.
  size_t wanted = static_cast<size_t>(length < 0 ? 0 : length) + 1;
  if (wanted > size) wanted = size;
  return Send(id, WM_GETTEXT, wanted, reinterpret_cast<LPARAM>(buffer));
}

LRESULT SetItemText(int32_t id, const char* text) { return Send(id, WM_SETTEXT, 0, Text(text)); }
LRESULT SetCheck(int32_t id, int32_t state) { return Send(id, BM_SETCHECK, static_cast<WPARAM>(state), 0); }
LRESULT GetCheck(int32_t id) { return Send(id, BM_GETCHECK, 0, 0); }
BOOL CheckRadio(int32_t firstId, int32_t lastId, int32_t markedId) {
  return CheckRadioButton(Shell.DialogWindow, firstId, lastId, markedId);
}
LRESULT ComboAdd(int32_t id, const char* text) { return Send(id, CB_ADDSTRING, 0, Text(text)); }
LRESULT ComboDelete(int32_t id, int32_t index) { return Send(id, CB_DELETESTRING, static_cast<WPARAM>(index), 0); }
LRESULT ComboClear(int32_t id) { return Send(id, CB_RESETCONTENT, 0, 0); }

LRESULT ComboGetSelText(int32_t id, char* buffer, size_t size) {
  if (!buffer || size == 0) return CB_ERR;
  buffer[0] = '\0';
  const LRESULT index = Send(id, CB_GETCURSEL, 0, 0);
  if (index < 0) return CB_ERR;
  return Send(id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
}

LRESULT ListAdd(int32_t id, const char* text) { return Send(id, LB_ADDSTRING, 0, Text(text)); }
LRESULT ListDelete(int32_t id, int32_t index) { return Send(id, LB_DELETESTRING, static_cast<WPARAM>(index), 0); }
LRESULT ListClear(int32_t id) { return Send(id, LB_RESETCONTENT, 0, 0); }

LRESULT ListGetText(int32_t id, int32_t index, char* buffer, size_t size) {
  if (!buffer || size == 0) return LB_ERR;
  buffer[0] = '\0';
  const LRESULT r = Send(id, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
  if (r == LB_ERR) buffer[0] = '\0';
  return r;
}

LRESULT ListCount(int32_t id) { return Send(id, LB_GETCOUNT, 0, 0); }
