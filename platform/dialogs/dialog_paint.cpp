// Drawing a dialog window with the stand-in's GDI: a raised frame, the
// caption bar with its close box, and the controls in the client area.
#include <algorithm>
#include <cstdlib>

#include "platform/dialogs/dialog_record.h"
#include "platform/gdi/surface_dc.h"

namespace platform::dialogs {
namespace {

// FillRect accepts a system colour index plus one in place of a brush handle. The added one keeps
// colour index 0 from becoming a null handle, and there is no brush to delete.
HBRUSH SysBrush(int index) { return reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(index + 1)); }

void Fill(HDC dc, int l, int t, int r, int b, int colorIndex) {
  RECT rect{l, t, r, b};
  FillRect(dc, &rect, SysBrush(colorIndex));
}

// A 1-pixel frame: `topLeft` on the top and left edges, `bottomRight` on the others.
void Edge(HDC dc, const RECT& r, int topLeft, int bottomRight) {
  // RECT's right and bottom are exclusive, hence the -1 on the far edges. The far edges are drawn
  // last, so the top right and bottom left corner pixels take the bottomRight colour.
  Fill(dc, r.left, r.top, r.right, r.top + 1, topLeft);
  Fill(dc, r.left, r.top, r.left + 1, r.bottom, topLeft);
  Fill(dc, r.left, r.bottom - 1, r.right, r.bottom, bottomRight);
  Fill(dc, r.right - 1, r.top, r.right, r.bottom, bottomRight);
}

RECT Inset(const RECT& r, int by) { return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

// Two nested one-pixel edges make a border two pixels thick, so content inside it must be inset by
// at least 2.
void Raised(HDC dc, const RECT& r) {
  Edge(dc, r, COLOR_BTNHIGHLIGHT, COLOR_WINDOWTEXT);
  Edge(dc, Inset(r, 1), COLOR_BTNFACE, COLOR_BTNSHADOW);
}

void Sunken(HDC dc, const RECT& r) {
  Edge(dc, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
  Edge(dc, Inset(r, 1), COLOR_WINDOWTEXT, COLOR_BTNFACE);
}

// A dotted rectangle, every other pixel.
void FocusRect(HDC dc, const RECT& r) {
  const COLORREF c = GetSysColor(COLOR_WINDOWTEXT);
  for (int x = r.left; x < r.right; x += 2) {
    SetPixel(dc, x, r.top, c);
    SetPixel(dc, x, r.bottom - 1, c);
  }
  for (int y = r.top; y < r.bottom; y += 2) {
    SetPixel(dc, r.left, y, c);
    SetPixel(dc, r.right - 1, y, c);
  }
}

// Measures only the first n bytes, which lets PaintEdit find the caret's x from the text before
// it.
SIZE Extent(HDC dc, const std::string& s, size_t n) {
  SIZE size{};
  GetTextExtentPoint32A(dc, s.data(), static_cast<int>(n), &size);
  return size;
}

void CenteredText(HDC dc, const RECT& r, const std::string& text) {
  SIZE size = Extent(dc, text, text.size());
  // Text wider than the rectangle gives a negative offset and sticks out equally on both sides;
  // nothing here clips it.
  TextOutA(dc, r.left + (r.right - r.left - size.cx) / 2, r.top + (r.bottom - r.top - size.cy) / 2, text.data(),
           static_cast<int>(text.size()));
}

void PaintButton(HDC dc, const Dialog& d, const Control& c, bool focused) {
  RECT r = c.rect;
  Fill(dc, r.left, r.top, r.right, r.bottom, COLOR_BTNFACE);
  if (c.kind == ControlKind::PushButton) {
    if (c.IsDefault()) {
      Edge(dc, r, COLOR_WINDOWTEXT, COLOR_WINDOWTEXT);
      // The default button's extra outline takes one pixel all round, so the border, text and
      // focus rectangle below all work from the smaller rectangle.
      r = Inset(r, 1);
    }
    if (c.pushed) {
      // Pressed: sunk in, the text one pixel down and right.
      Sunken(dc, r);
      CenteredText(dc, RECT{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1}, c.text);
    } else {
      Raised(dc, r);
      CenteredText(dc, r, c.text);
    }
    if (focused) FocusRect(dc, Inset(r, 3));
    return;
  }
  // Check and radio buttons: a box with a mark, then the text.
  const int box = std::min<int>(d.fontHeight, r.bottom - r.top);
  // The box is as tall as the font but never taller than the control, and is centred vertically: a
  // 13-pixel box in a 20-pixel control starts 3 pixels down.
  const int top = r.top + (r.bottom - r.top - box) / 2;
  RECT boxRect{r.left, top, r.left + box, top + box};
  Fill(dc, boxRect.left, boxRect.top, boxRect.right, boxRect.bottom, COLOR_WINDOW);
  Sunken(dc, boxRect);
  // The inset of 3 clears the two-pixel sunken border and leaves a one-pixel gap, so a 13-pixel
  // box gets a 7-pixel mark.
  if (c.check == BST_CHECKED) Fill(dc, boxRect.left + 3, boxRect.top + 3, boxRect.right - 3, boxRect.bottom - 3, COLOR_WINDOWTEXT);
  RECT textRect{boxRect.right + 4, r.top, r.right, r.bottom};
  SIZE size = Extent(dc, c.text, c.text.size());
  TextOutA(dc, textRect.left, r.top + (r.bottom - r.top - size.cy) / 2, c.text.data(), static_cast<int>(c.text.size()));
  // The focus rectangle hugs the measured text rather than the whole control, but stops at the
  // control's right edge when the text is longer.
  if (focused) FocusRect(dc, RECT{textRect.left - 1, r.top, std::min<LONG>(r.right, textRect.left + size.cx + 1), r.bottom});
}

// The edit's text is drawn into a bitmap of the inner area, so what is
// scrolled out or runs past the border is cut off.
void PaintEdit(HDC dc, const Dialog& d, Control& c, bool focused) {
  RECT r = c.rect;
  Fill(dc, r.left, r.top, r.right, r.bottom, COLOR_WINDOW);
  if (c.style & WS_BORDER) {
    Sunken(dc, r);
    r = Inset(r, 2);
  }
  // One column is left free on each side, matching the +1 in the BitBlt below. A bordered edit 100
  // wide has 96 inside the border and innerW 94.
  const int innerW = r.right - r.left - 2, innerH = r.bottom - r.top;
  if (innerW <= 0 || innerH <= 0) return;
  const std::string& text = c.edit.Text();
  const int caretX = Extent(dc, text, c.edit.Caret()).cx;
  // The scroll offset persists between paints and moves only as far as needed to keep the caret
  // visible. With innerW 94 and the caret at 120, scroll becomes 27 and the caret lands on column
  // 93, the last one. If the caret then moves to 10, scroll drops to 10 and the caret is at column
  // 0.
  if (caretX - c.scroll > innerW - 1) c.scroll = caretX - innerW + 1;
  if (caretX < c.scroll) c.scroll = caretX;
  if (c.scroll < 0) c.scroll = 0;

  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, innerW, innerH);
  HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
  // A new memory DC does not inherit the font, background mode or text colour of dc, so each is
  // set again here. The font must be the one Extent measured with, or the caret would drift from
  // the text.
  HGDIOBJ oldFont = SelectObject(mem, d.font);
  RECT all{0, 0, innerW, innerH};
  FillRect(mem, &all, SysBrush(COLOR_WINDOW));
  SetBkMode(mem, TRANSPARENT);
  SetTextColor(mem, GetSysColor(COLOR_WINDOWTEXT));
  const int textY = (innerH - d.fontHeight) / 2;
  TextOutA(mem, -c.scroll, textY, text.data(), static_cast<int>(text.size()));
  if (focused) {
    // The caret is one pixel wide and clamped to the bitmap's height, which matters when the font
    // is taller than the edit: with innerH 10 and a 13-pixel font, textY is -1 and the caret
    // covers rows 0 to 9.
    RECT caret{caretX - c.scroll, std::max(0, textY), caretX - c.scroll + 1, std::min(innerH, textY + d.fontHeight)};
    FillRect(mem, &caret, SysBrush(COLOR_WINDOWTEXT));
  }
  BitBlt(dc, r.left + 1, r.top, innerW, innerH, mem, 0, 0, SRCCOPY);
  // The old objects go back in first, because GDI does not allow a bitmap to be deleted while it
  // is selected into a DC.
  SelectObject(mem, oldFont);
  SelectObject(mem, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(mem);
}

void PaintStatic(HDC dc, const Control& c) {
  RECT r = c.rect;
  Fill(dc, r.left, r.top, r.right, r.bottom, COLOR_BTNFACE);
  // DT_NOPREFIX draws an ampersand as itself instead of underlining the next letter. Without
  // c.wrap, a long line runs on past the rectangle, since DT_NOCLIP is set.
  DrawTextA(dc, c.text.data(), static_cast<int>(c.text.size()), &r,
            DT_LEFT | DT_NOCLIP | DT_NOPREFIX | (c.wrap ? DT_WORDBREAK : 0));
}

// A message box's picture: a red disc with a cross (stop), a blue disc with
// "?" or "i", or a yellow triangle with "!".
void PaintIcon(HDC dc, const Dialog& d, const Control& c) {
  const RECT& r = c.rect;
  const int size = std::min(r.right - r.left, r.bottom - r.top);
  if (size <= 0) return;
  COLORREF fill = RGB(0, 80, 200), ink = RGB(255, 255, 255);
  const char* glyph = "i";
  bool triangle = false;
  // Values without a case of their own keep the defaults set above, the blue disc with "i".
  switch (c.style & 0xF0) {
    case 0x10:
      fill = RGB(200, 20, 20);
      glyph = "X";
      break;
    case 0x20:
      glyph = "?";
      break;
    case 0x30:
      fill = RGB(250, 200, 0);
      ink = RGB(0, 0, 0);
      glyph = "!";
      triangle = true;
      break;
    default:
      break;
  }
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      bool inside;
      if (triangle) {
        // Doubled coordinates keep the shape symmetric about the middle of an even size. At size
        // 32, row 0 fills columns 15 and 16, row 15 fills 8 to 23, and row 31 fills all 32.
        inside = 2 * std::abs(2 * x + 1 - size) <= 2 * y + 2;  // apex at the top centre
      } else {
        const int dx = 2 * x + 1 - size, dy = 2 * y + 1 - size;
        // Distances are doubled here too, so the radius compares as size. At size 32 the corner
        // pixel gives 31*31 + 31*31 = 1922, above 1024, and stays unpainted.
        inside = dx * dx + dy * dy <= size * size;
      }
      if (inside) SetPixel(dc, r.left + x, r.top + y, fill);
    }
  HFONT font = MakeFont(d.fontFace, size * 3 / 4, true);
  HGDIOBJ old = SelectObject(dc, font);
  SetTextColor(dc, ink);
  RECT glyphRect = r;
  // Lowers the glyph towards the wide part of the triangle. CenteredText halves the shift: at size
  // 32 the top moves by 5, and a 24-pixel-high glyph starts at 6 instead of 4.
  if (triangle) glyphRect.top += size / 6;
  CenteredText(dc, glyphRect, glyph);
  // The DC is shared with the controls painted after this one, so the text colour and font set by
  // ClientDc must be restored. The font is also deselected before it is deleted.
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  SelectObject(dc, old);
  DeleteObject(font);
}

// Gives a DC whose coordinates match the control rectangles, with the dialog's font and text
// colours ready. The caller must select another font and then release it with DeleteSurfaceDC.
HDC ClientDc(Dialog& d) {
  HDC dc = CreateSurfaceDC(d.client);
  SelectObject(dc, d.font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  return dc;
}

void PaintOne(HDC dc, Dialog& d, int index) {
  Control& c = d.controls[static_cast<size_t>(index)];
  const bool focused = index == d.focus;
  switch (c.kind) {
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
      PaintButton(dc, d, c, focused);
      break;
    case ControlKind::Edit:
      PaintEdit(dc, d, c, focused);
      break;
    case ControlKind::Static:
      PaintStatic(dc, c);
      break;
    case ControlKind::Icon:
      PaintIcon(dc, d, c);
      break;
  }
}

}  // namespace

// Redraws the frame and caption through one DC, then every control through a second one on the
// client area. It only fills the dialog's buffers; showing the result is a separate step.
void PaintWindow(Dialog& d) {
  HDC dc = CreateSurfaceDC(d.window);
  if (!dc) return;
  const int w = d.OuterWidth(), h = d.OuterHeight();
  Fill(dc, 0, 0, w, h, COLOR_BTNFACE);
  Raised(dc, RECT{0, 0, w, h});
  // Caption bar, its text and the close box.
  Fill(dc, kFrame, kFrame, w - kFrame, kFrame + kCaption, COLOR_ACTIVECAPTION);
  SelectObject(dc, d.captionFont);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
  TextOutA(dc, kFrame + 4, kFrame + (kCaption - d.fontHeight) / 2, d.caption.data(), static_cast<int>(d.caption.size()));
  const RECT box = d.CloseBox();
  Fill(dc, box.left, box.top, box.right, box.bottom, COLOR_BTNFACE);
  Raised(dc, box);
  const COLORREF ink = GetSysColor(d.closeEnabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  // The cross is 8 pixels smaller than the box's height, leaving 4 above and below. The inner loop
  // makes each diagonal two pixels wide.
  const int size = kCloseBoxHeight - 8, x0 = box.left + (kCloseBoxWidth - size) / 2, y0 = box.top + 4;
  for (int i = 0; i < size; ++i)
    for (int t = 0; t < 2; ++t) {
      SetPixel(dc, x0 + i + t, y0 + i, ink);
      SetPixel(dc, x0 + size - 1 - i + t, y0 + i, ink);
    }
  // Swaps in a stock font so that the dialog's own font is no longer selected when the DC is
  // released.
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteSurfaceDC(dc);

  dc = ClientDc(d);
  for (size_t i = 0; i < d.controls.size(); ++i) PaintOne(dc, d, static_cast<int>(i));
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteSurfaceDC(dc);
}

// Repaints one control without touching the frame or its neighbours. An index out of range, such
// as -1 for no focus, does nothing. As the input code does, call PresentWithDialogs afterwards to
// show the change.
void PaintControl(Dialog& d, int index) {
  if (index < 0 || static_cast<size_t>(index) >= d.controls.size()) return;
  HDC dc = ClientDc(d);
  if (!dc) return;
  PaintOne(dc, d, index);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteSurfaceDC(dc);
}

}  // namespace platform::dialogs
