#include "draw/text.h"

#include <cstring>

namespace ktDraw {
namespace {

LOGFONTA* g_record = nullptr;

BackBufferDcAcquire g_acquire = nullptr;
BackBufferDcRelease g_release = nullptr;

// The open pass. A pass can be open without a drawing context (the back
// buffer's could not be obtained): it then draws nothing.
struct Pass {
  bool open = false;
  HDC dc = nullptr;
  HFONT font = nullptr;
  HGDIOBJ previousFont = nullptr;
};
Pass g_pass;

RECT g_boxRect{};
RECT g_measureRect{};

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
  std::memcpy(g_record->lfFaceName, face, n);
  std::memset(g_record->lfFaceName + n, 0, LF_FACESIZE - n);
}

void FillRecord(int32_t height, int32_t angle, int32_t weight, int32_t italic, int32_t underline) {
  g_record->lfWeight = WeightOf(weight);
  g_record->lfEscapement = angle * 10;
  g_record->lfWidth = 0;
  g_record->lfHeight = height;
  g_record->lfItalic = static_cast<BYTE>(italic);
  g_record->lfUnderline = static_cast<BYTE>(underline);
}

// Creates the font from the record, takes the back buffer's context and
// selects the font into it.
HGDIOBJ BeginPass() {
  g_pass = Pass{};
  g_pass.open = true;
  g_pass.font = CreateFontIndirectA(g_record);
  g_pass.dc = g_acquire ? g_acquire() : nullptr;
  if (g_pass.dc && g_pass.font) g_pass.previousFont = SelectObject(g_pass.dc, g_pass.font);
  return g_pass.previousFont;
}

}  // namespace

void AllocateFontRecord() {
  if (!g_record) g_record = new LOGFONTA{};
}

void FreeFontRecord() {
  delete g_record;
  g_record = nullptr;
}

const LOGFONTA* FontRecord() { return g_record; }

void SetBackBufferDcSource(BackBufferDcAcquire acquire, BackBufferDcRelease release) {
  g_acquire = acquire;
  g_release = release;
}

HGDIOBJ SetFont(const char* faceName, int32_t height, int32_t angle, int32_t weight, int32_t italic, int32_t underline) {
  if (g_pass.open) EndFont();
  if (!g_record) return nullptr;
  CopyFace(faceName ? faceName : "");
  FillRecord(height, angle, weight, italic, underline);
  g_record->lfCharSet = CharSetOf(g_record->lfFaceName);
  return BeginPass();
}

HGDIOBJ SetFontNumber(int32_t faceNumber, int32_t height, int32_t angle, int32_t weight, int32_t italic,
                      int32_t underline) {
  if (g_pass.open) EndFont();
  if (!g_record) return nullptr;
  if (faceNumber == 0) CopyFace("標準明朝");
  if (faceNumber == 1) CopyFace("標準ゴシック");
  FillRecord(height, angle, weight, italic, underline);
  g_record->lfCharSet = SHIFTJIS_CHARSET;
  return BeginPass();
}

void SetTextColors(COLORREF textColor, COLORREF backColor, int32_t transparent) {
  if (!g_pass.dc) return;
  SetTextColor(g_pass.dc, textColor);
  SetBkColor(g_pass.dc, backColor);
  if (transparent) SetBkMode(g_pass.dc, TRANSPARENT);
}

BOOL PutText(int32_t x, int32_t y, const char* text) {
  if (!g_pass.dc || !text) return FALSE;
  return TextOutA(g_pass.dc, x, y, text, static_cast<int>(std::strlen(text)));
}

int PutTextBox(int32_t left, int32_t top, int32_t right, int32_t bottom, const char* text, int32_t align) {
  g_boxRect = RECT{left, top, right, bottom};
  if (!g_pass.dc || !text) return 0;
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
  return DrawTextA(g_pass.dc, text, -1, &g_boxRect, format);
}

int MeasureTextBox(int32_t left, int32_t top, int32_t right, int32_t bottom, const char* text) {
  g_measureRect = RECT{left, top, right, bottom};
  if (!g_pass.dc || !text) return 0;
  return DrawTextA(g_pass.dc, text, -1, &g_measureRect, DT_NOPREFIX | DT_CALCRECT | DT_WORDBREAK);
}

HRESULT EndFont() {
  if (!g_pass.open) return E_FAIL;
  HRESULT result = E_FAIL;
  if (g_pass.dc && g_pass.previousFont) SelectObject(g_pass.dc, g_pass.previousFont);
  if (g_pass.font) DeleteObject(g_pass.font);
  if (g_pass.dc && g_release) result = g_release(g_pass.dc);
  g_pass = Pass{};
  return result;
}

}  // namespace ktDraw
