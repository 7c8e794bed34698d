#include "draw/text.h"

#include <cstring>

namespace ktDraw {
namespace {

// The open pass. A pass can be open without a drawing context (the back
// buffer's could not be obtained): it then draws nothing.
struct Pass {
  bool open = false;
  HDC dc = nullptr;
  HFONT font = nullptr;
  HGDIOBJ previousFont = nullptr;
};

// The text module's record: the font record, where a pass gets its drawing
// context, the open pass and the rectangles the drawing calls hand on.
struct TextState {
  LOGFONTA* record = nullptr;
  BackBufferDcAcquire acquire = nullptr;
  BackBufferDcRelease release = nullptr;
  Pass pass;
  RECT boxRect{};
  RECT measureRect{};
};
TextState g_text;

constexpr size_t kFaceBytes = 31;

LONG WeightOf(int32_t selector) {
  switch (selector) {
    case 0:
      return FW_NORMAL;
    case 1:
      return FW_BOLD;
    default:
      return FW_DONTCARE;
  }
}

// ANSI unless some byte of the face name is neither a letter or digit (as
// IsCharAlphaNumericA has them), a space nor a hyphen.
BYTE CharSetOf(const char* face) {
  for (const char* p = face; *p; ++p)
    if (!IsCharAlphaNumericA(*p) && *p != ' ' && *p != '-') return SHIFTJIS_CHARSET;
  return ANSI_CHARSET;
}

void CopyFace(const char* face) {
  size_t n = face ? strnlen(face, kFaceBytes) : 0;
  std::memcpy(g_text.record->lfFaceName, face, n);
  std::memset(g_text.record->lfFaceName + n, 0, LF_FACESIZE - n);
}

void FillRecord(int32_t height, int32_t angle, int32_t weight, int32_t italic, int32_t underline) {
  g_text.record->lfWeight = WeightOf(weight);
  g_text.record->lfEscapement = angle * 10;
  g_text.record->lfWidth = 0;
  g_text.record->lfHeight = height;
  g_text.record->lfItalic = static_cast<BYTE>(italic);
  g_text.record->lfUnderline = static_cast<BYTE>(underline);
}

// Creates the font from the record, takes the back buffer's context and
// selects the font into it.
HGDIOBJ BeginPass() {
  g_text.pass = Pass{};
  g_text.pass.open = true;
  g_text.pass.font = CreateFontIndirectA(g_text.record);
  g_text.pass.dc = g_text.acquire ? g_text.acquire() : nullptr;
  if (g_text.pass.dc && g_text.pass.font) g_text.pass.previousFont = SelectObject(g_text.pass.dc, g_text.pass.font);
  return g_text.pass.previousFont;
}

}  // namespace

void AllocateFontRecord() {
  if (!g_text.record) g_text.record = new LOGFONTA{};
}

void FreeFontRecord() {
  delete g_text.record;
  g_text.record = nullptr;
}

const LOGFONTA* FontRecord() { return g_text.record; }

void ResetText() {
  FreeFontRecord();
  g_text = TextState{};
}

void SetBackBufferDcSource(BackBufferDcAcquire acquire, BackBufferDcRelease release) {
  g_text.acquire = acquire;
  g_text.release = release;
}

HGDIOBJ SetFont(const char* faceName, int32_t height, int32_t angle, int32_t weight, int32_t italic, int32_t underline) {
  if (g_text.pass.open) EndFont();
  if (!g_text.record) return nullptr;
  CopyFace(faceName ? faceName : "");
  FillRecord(height, angle, weight, italic, underline);
  g_text.record->lfCharSet = CharSetOf(g_text.record->lfFaceName);
  return BeginPass();
}

HGDIOBJ SetFontNumber(int32_t faceNumber, int32_t height, int32_t angle, int32_t weight, int32_t italic,
                      int32_t underline) {
  if (g_text.pass.open) EndFont();
  if (!g_text.record) return nullptr;
  if (faceNumber == 0) CopyFace("標準明朝");
  if (faceNumber == 1) CopyFace("標準ゴシック");
  FillRecord(height, angle, weight, italic, underline);
  g_text.record->lfCharSet = SHIFTJIS_CHARSET;
  return BeginPass();
}

void SetTextColors(COLORREF textColor, COLORREF backColor, int32_t transparent) {
  if (!g_text.pass.dc) return;
  SetTextColor(g_text.pass.dc, textColor);
  SetBkColor(g_text.pass.dc, backColor);
  if (transparent) SetBkMode(g_text.pass.dc, TRANSPARENT);
}

BOOL PutText(int32_t x, int32_t y, const char* text) {
  if (!g_text.pass.dc || !text) return FALSE;
  return TextOutA(g_text.pass.dc, x, y, text, static_cast<int>(std::strlen(text)));
}

int PutTextBox(int32_t left, int32_t top, int32_t right, int32_t bottom, const char* text, int32_t align) {
  g_text.boxRect = RECT{left, top, right, bottom};
  if (!g_text.pass.dc || !text) return 0;
  UINT format = DT_NOPREFIX | DT_WORDBREAK;
  switch (align) {
    case 0:
      break;
    case 1:
      format |= DT_CENTER;
      break;
    case 2:
      format |= DT_RIGHT;
      break;
    default:
      return 0;
  }
  return DrawTextA(g_text.pass.dc, text, -1, &g_text.boxRect, format);
}

int MeasureTextBox(int32_t left, int32_t top, int32_t right, int32_t bottom, const char* text) {
  g_text.measureRect = RECT{left, top, right, bottom};
  if (!g_text.pass.dc || !text) return 0;
  return DrawTextA(g_text.pass.dc, text, -1, &g_text.measureRect, DT_NOPREFIX | DT_CALCRECT | DT_WORDBREAK);
}

HRESULT EndFont() {
  if (!g_text.pass.open) return E_FAIL;
  HRESULT result = E_FAIL;
  if (g_text.pass.dc && g_text.pass.previousFont) SelectObject(g_text.pass.dc, g_text.pass.previousFont);
  if (g_text.pass.font) DeleteObject(g_text.pass.font);
  if (g_text.pass.dc && g_text.release) result = g_text.release(g_text.pass.dc);
  g_text.pass = Pass{};
  return result;
}

}  // namespace ktDraw
