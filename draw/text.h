// ktDraw: text passes on the back buffer. A pass opens with SetFont (or
// SetFontNumber), which creates a font from the shared font record and takes
// the back buffer's drawing context; SetTextColors and the drawing calls work
// inside the pass; EndFont gives both back.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"

namespace ktDraw {

// The font record (one LOGFONTA): allocated zero-filled by Screen, freed by
// ktSystem::Shutdown. Null while not allocated.
void AllocateFontRecord();
void FreeFontRecord();
const LOGFONTA* FontRecord();
// The text module's record to its start value (no font record, no pass, no
// drawing-context source); a font record still held is freed.
void ResetText();

// Where a pass gets the back buffer's drawing context: `acquire` gives it
// (null when it cannot), `release` gives it back with the result of
// IDirectDrawSurface::ReleaseDC. Wired by the display layer.
using BackBufferDcAcquire = HDC (*)();
using BackBufferDcRelease = HRESULT (*)(HDC);
void SetBackBufferDcSource(BackBufferDcAcquire acquire, BackBufferDcRelease release);

// Opens a pass; a pass still open is ended first. A face name longer than 31
// bytes is cut to 31. Gives the font that was selected before the pass's one.
HGDIOBJ SetFont(const char* faceName, int32_t height, int32_t angle, int32_t weight, int32_t italic, int32_t underline);
// Face 0 "標準明朝", 1 "標準ゴシック"; any other number keeps the record's
// face. Always the Shift-JIS character set.
HGDIOBJ SetFontNumber(int32_t faceNumber, int32_t height, int32_t angle, int32_t weight, int32_t italic,
                      int32_t underline);
void SetTextColors(COLORREF textColor, COLORREF backColor, int32_t transparent);
BOOL PutText(int32_t x, int32_t y, const char* text);
// align 0 left, 1 centred, 2 right; any other value draws nothing (gives 0).
int PutTextBox(int32_t left, int32_t top, int32_t right, int32_t bottom, const char* text, int32_t align);
int MeasureTextBox(int32_t left, int32_t top, int32_t right, int32_t bottom, const char* text);
// Ends the pass. Gives ReleaseDC's result, or E_FAIL when no drawing context
// was held.
HRESULT EndFont();

}  // namespace ktDraw
