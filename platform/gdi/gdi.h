// GDI of the stand-in: bitmaps, device contexts, blits, pixels, fonts and text.
//
// Device contexts draw into pixel memory: a memory DC into the bitmap selected
// into it, a surface DC (surface_dc.h) into a DirectDraw surface's pixels, a
// window DC into the pixels attached to its window (nothing when none are).
// Bitmaps are always kept as 32-bit pixels, whatever depth they were loaded
// from. Text is CP932; faces are found with fontconfig and drawn with FreeType.
// Every call runs on the game's thread; a stale or foreign handle is refused
// (FALSE, null or CLR_INVALID), never followed.
#pragma once

#include "platform/win_types.h"

// --- Bitmaps ---------------------------------------------------------------

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;  // rows top-down, 32-bit pixels 0x00RRGGBB
};

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;

// From a bitmap resource of `instance` (name a string or MAKEINTRESOURCEA id),
// or with LR_LOADFROMFILE from the file `name`. cx/cy other than 0 stretch the
// picture to that size. Null when nothing can be loaded or decoded.
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags);
// A zero-filled (black) 32-bit bitmap.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);

// --- Objects ---------------------------------------------------------------

// GetStockObject indices.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

HGDIOBJ GetStockObject(int index);
// Gives the object selected before, or null when `object` cannot go into this
// DC (a bitmap into anything but a memory DC, or one already in another DC).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Stock objects are never deleted (TRUE). An object selected into a DC is not
// deleted (FALSE).
BOOL DeleteObject(HGDIOBJ object);
// Copies up to `size` bytes of the object's record (BITMAP, LOGFONTA,
// LOGBRUSH or LOGPEN) to `buffer`; with a null buffer gives the record's size.
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);

struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  uintptr_t lbHatch;
};
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_HATCHED = 2;

// Hatch styles: 8 x 8 patterns anchored at the DC's origin, drawn in the
// brush's colour; the gaps take the background colour in OPAQUE mode and are
// left alone in TRANSPARENT mode.
constexpr int HS_HORIZONTAL = 0;  // rows
constexpr int HS_VERTICAL = 1;    // columns
constexpr int HS_FDIAGONAL = 2;   // diagonals down to the right
constexpr int HS_BDIAGONAL = 3;   // diagonals up to the right
constexpr int HS_CROSS = 4;       // rows and columns
constexpr int HS_DIAGCROSS = 5;   // both diagonals

HBRUSH CreateSolidBrush(COLORREF color);
// BS_SOLID, BS_HOLLOW, or BS_HATCHED with an HS_* hatch; null for any other.
HBRUSH CreateBrushIndirect(const LOGBRUSH* logBrush);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);

// --- Device contexts ---------------------------------------------------------

// A memory DC (the argument: null or any DC); it starts with a 1 x 1 black bitmap.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// The DC of a window's client area (null: the whole screen, which has no
// pixels). Released with ReleaseDC.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
// BITSPIXEL: the display's depth (a surface DC: its surface's). HORZRES and
// VERTRES: the screen's size (a surface DC: its surface's).
int GetDeviceCaps(HDC dc, int index);

// --- Blits and pixels --------------------------------------------------------

constexpr DWORD SRCCOPY = 0x00CC0020;

// Copies with nearest-neighbour scaling and conversion between any pixel
// formats; negative sizes mirror. Only SRCCOPY. Clipped to both DCs' pixels.
BOOL StretchBlt(HDC dest, int xDest, int yDest, int wDest, int hDest, HDC src, int xSrc, int ySrc, int wSrc,
                int hSrc, DWORD rop);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
// CLR_INVALID outside the pixels.
COLORREF GetPixel(HDC dc, int x, int y);
// Gives the colour the pixel got (the format's nearest), or CLR_INVALID.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
BOOL InvertRect(HDC dc, const RECT* rect);
// brush may also be a system colour index + 1, as (HBRUSH)(COLOR_BTNFACE + 1).
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);

// --- Pens and drawing ----------------------------------------------------------

// PS_SOLID and PS_NULL; a width of 0 or 1 is a one-pixel pen, a wider one has
// round ends and round joins. Null for any other style.
constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;
HPEN CreatePen(int style, int width, COLORREF color);

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;  // x: the width
  COLORREF lopnColor;
};

// A DC starts with BLACK_PEN, WHITE_BRUSH and its current position at (0, 0).
// Shapes are clipped to the DC's pixels. A one-pixel line leaves out its last
// pixel; a rectangle's right and bottom edges are exclusive; polygons are
// filled by the alternate (even-odd) rule.
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
// From the current position to (x, y), which becomes the current position.
BOOL LineTo(HDC dc, int x, int y);
// Filled with the selected brush, outlined with the selected pen.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
// count >= 2 points, closed; filled with the brush, outlined with the pen.
BOOL Polygon(HDC dc, const POINT* points, int count);
// Cubic curves: the start point and three points per curve (count = 3n + 1),
// drawn with the pen. Points farther than 2^22 from the origin are refused.
BOOL PolyBezier(HDC dc, const POINT* points, DWORD count);

// --- Colours -----------------------------------------------------------------

constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
DWORD GetSysColor(int index);

// CP932: ASCII letters and digits, and the half-width katakana 0xA6-0xDF; a
// lead byte of a double-byte character is not.
BOOL IsCharAlphaNumericA(CHAR ch);

// --- Fonts and text ------------------------------------------------------------

constexpr int LF_FACESIZE = 32;
struct LOGFONTA {
  LONG lfHeight;       // > 0: cell height (ascent + descent); < 0: em height; 0: default
  LONG lfWidth;        // not used: glyphs keep their own proportions
  LONG lfEscapement;   // baseline angle, tenths of a degree, counter-clockwise
  LONG lfOrientation;  // not used
  LONG lfWeight;       // 600 and above: bold
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];  // CP932, zero-terminated
};
static_assert(sizeof(LOGFONTA) == 60);

constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE SHIFTJIS_CHARSET = 128;

HFONT CreateFontIndirectA(const LOGFONTA* logFont);

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
COLORREF SetTextColor(HDC dc, COLORREF color);  // gives the previous one (CLR_INVALID on error)
COLORREF SetBkColor(HDC dc, COLORREF color);
int SetBkMode(HDC dc, int mode);  // gives the previous mode, 0 on error

// One line at (x, y), the top left of its first cell. In OPAQUE mode the
// cells are filled with the background colour first.
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size);

constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;
// Draws `text` (length -1: up to the terminator) inside `rect`, one line per
// line feed; with DT_WORDBREAK lines wrap at spaces and between Japanese
// characters (a word wider than the rectangle is broken between letters).
// Gives the height of the text; with DT_CALCRECT draws nothing and sets
// rect's right and bottom to the text's extent.
int DrawTextA(HDC dc, LPCSTR text, int length, RECT* rect, UINT format);

// --- Icons -------------------------------------------------------------------

BOOL DestroyIcon(HICON icon);
