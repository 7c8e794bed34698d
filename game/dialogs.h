// The game's modeless dialogs: name entry (template 101) and ranking (112),
// both driven by ScoreDialogProc, and thin operations on their controls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"

// The dialog templates and the controls the game uses.
constexpr int32_t kNameEntryDialog = 101;
constexpr int32_t kRankingDialog = 112;
constexpr int kNameEdit = 1000;
constexpr int kSendButton = 1001;
constexpr int kOkButton = 1005;

// Values of DialogMode: which dialog the OK button answers.
constexpr int32_t kNoDialogMode = 0;
constexpr int32_t kRankingMode = 1;    // the ranking, opened from the title
constexpr int32_t kNameEntryMode = 2;  // the name entry after a run

// The name read from the name-entry dialog's edit control, whole: the edit
// control holds at most kNameBufferSize - 1 bytes.
constexpr size_t kNameBufferSize = 1025;

// The dialogs' record.
struct DialogState {
  int32_t DialogMode = kNoDialogMode;
  // How often OpenDialog has been asked to open a dialog, whether or not one
  // opened; the tests watch the scenes' requests through it.
  int32_t OpenDialogRequests = 0;
  char NameBuffer[kNameBufferSize] = {};
  int32_t SavedIme = 0;  // the input method's setting before the dialog opened
};
extern DialogState Dialog;
// The longest name accepted, in bytes.
constexpr size_t kLongestName = 20;

// Opens the dialog from its template; false when one is already open.
bool OpenDialog(int32_t templateId);
// Closes the open dialog: frames may run again and the dialog is destroyed at
// once (DialogOpen becomes 0 with its WM_NCDESTROY).
void CloseDialog();
LRESULT ScoreDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Operations on control `id` of the open dialog, each giving the result of
// the message it sends. Buffers are given with their size and always end
// with a zero byte (empty when nothing was read).
LRESULT GetItemText(int32_t id, char* buffer, size_t size);  // WM_GETTEXTLENGTH, then WM_GETTEXT
LRESULT SetItemText(int32_t id, const char* text);
LRESULT SetCheck(int32_t id, int32_t state);
LRESULT GetCheck(int32_t id);
BOOL CheckRadio(int32_t firstId, int32_t lastId, int32_t markedId);
LRESULT ComboAdd(int32_t id, const char* text);
LRESULT ComboDelete(int32_t id, int32_t index);
LRESULT ComboClear(int32_t id);
LRESULT ComboGetSelText(int32_t id, char* buffer, size_t size);  // CB_GETCURSEL, then CB_GETLBTEXT
LRESULT ListAdd(int32_t id, const char* text);
LRESULT ListDelete(int32_t id, int32_t index);
LRESULT ListClear(int32_t id);
LRESULT ListGetText(int32_t id, int32_t index, char* buffer, size_t size);
LRESULT ListCount(int32_t id);
