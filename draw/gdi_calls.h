// The GDI calls the graphics layer makes: the stand-in's GDI header once it
// exists, otherwise the declarations it will provide.
#pragma once

#include "platform/win_types.h"

#if __has_include("platform/gdi/gdi.h")
#include "platform/gdi/gdi.h"
#else
// Filled by GetObjectA from a bitmap handle; the object loader sizes its surface from bmWidth and
// bmHeight.
struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};
constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT LR_LOADFROMFILE = 0x10;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr int BITSPIXEL = 12;

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags);
int GetObjectA(HANDLE object, int size, LPVOID out);
HDC CreateCompatibleDC(HDC dc);
// Returns the object selected before, which has to be selected back before the DC is deleted.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh, DWORD rop);
// For DCs from CreateCompatibleDC; one from GetDC goes back through ReleaseDC instead.
BOOL DeleteDC(HDC dc);
// A bitmap must not be selected into a DC when it is deleted.
BOOL DeleteObject(HGDIOBJ object);
COLORREF GetPixel(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
BOOL InvertRect(HDC dc, const RECT* rect);
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
int GetDeviceCaps(HDC dc, int index);
#endif
