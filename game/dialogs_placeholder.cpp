// Placeholder for the dialogs, until they are built: no dialog opens, so the
// scenes carry on as after a dialog that was closed at once.
#include "game/dialogs.h"

#include "app/shell.h"

int32_t DialogMode = 0;
int32_t OpenDialogRequests = 0;
char NameBuffer[kNameBufferSize] = {};

bool OpenDialog(int32_t) {
  ++OpenDialogRequests;
  return DialogOpen == 0 && false;
}
