// Error and message reporting: the beep and the warning box, a notice and a
// yes/no question.
#pragma once

#include <cstdint>

// Shows "caption : message" in a system-modal warning box titled "エラー発生"
// after the standard beep. Always gives 0, which the caller returns.
int ReportError(const char* caption, const char* message, int32_t code);

// A notice box titled "メッセージ", printf-style.
void ShowMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A Yes/No question titled "メッセージ"; 1 for Yes, else 0.
int AskYesNo(const char* format, ...) __attribute__((format(printf, 1, 2)));
