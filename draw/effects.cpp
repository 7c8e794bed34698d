/*
 * Draws a rectangle of a draw object onto the back buffer in distorted form. Most effects cut it
 * into strips one row high and hand each to Put or PutSolid, while the stretch and the mirror work
 * on the surfaces themselves. The animated effects draw with the phase the last call left, then
 * advance it by Shell.FrameSeconds times a speed. The phases are one shared record, not one per
 * object, so a second call of the same effect in a frame moves the first one's animation on too.
 */
#include "draw/effects.h"

#include <cmath>
#include <cstring>

#include "app/random.h"
#include "app/shell.h"
#include "draw/blit.h"
#include "draw/display.h"
#include "draw/locked_surface.h"
#include "platform/gdi/gdi.h"
#include "draw/objects.h"
#include "draw/records.h"
#include "platform/ddraw/ddraw.h"

namespace ktDraw {
namespace {

// Phases of the animated members, each its own, starting at 0.
struct EffectPhases {
  float waveAngle = 0.0f;
  // Carried over between calls: after an odd number of alternating rows the next call starts with
  // the opposite sign.
  int32_t waveRowSign = 1;
  float waveScrollAngle = 0.0f;
  float waveScrollOffset = 0.0f;
  float tileX = 0.0f, tileY = 0.0f;
  float tileWaveAngle = 0.0f;
  float tileWaveScroll = 0.0f;
  float foldPhase = 0.0f;
};
EffectPhases g_phases;

// trunc(amplitude * cos(degrees)), the cosine taken in extended precision.
int32_t WaveOffset(int32_t amplitude, int64_t degrees) {
  const long double pi = 3.14159265358979323846;
  long double c = std::cos(static_cast<long double>(degrees) * static_cast<long double>(pi) * (1.0L / 180));
  return static_cast<int32_t>(std::trunc(static_cast<long double>(amplitude) * c));
}

// The wave turns one degree per divisor rows, or one per row when divisor is 0. Row 10 with
// divisor 4 and angle 90.7 gives 2 + 90 = 92 degrees.
int64_t WaveDegrees(int32_t row, int32_t divisor, float angle) {
  int64_t base = divisor != 0 ? row / divisor : row;
  return base + static_cast<int64_t>(std::trunc(angle));
}

void AdvanceAngle(float& angle, float speed) {
  angle += Shell.FrameSeconds * speed;
  if (angle >= 360.0f) angle -= 360.0f;
}

// Keeps a scroll offset in 0 .. span by one addition or subtraction of span.
void WrapScroll(float& scroll, int32_t span) {
  if (span <= 0) return;
  if (scroll < 0.0f) scroll += static_cast<float>(span);
  if (scroll > static_cast<float>(span)) scroll -= static_cast<float>(span);
}

// Brings an offset back into -span .. 0 by one addition or subtraction.
void WrapTile(float& offset, int32_t span) {
  // A tile starting in this range still reaches the display's left or top edge, so no gap opens
  // there. With span 64, 1.5 becomes -62.5.
  if (offset < -static_cast<float>(span)) offset += static_cast<float>(span);
  if (offset > 0.0f) offset -= static_cast<float>(span);
}

}  // namespace

void ResetEffects() { g_phases = EffectPhases{}; }

void PutJitter(int32_t x, int32_t y, int32_t a, DrawObjectId id, int32_t l, int32_t t, int32_t r, int32_t b) {
  if (a <= 0) {
    Put(x, y, id, l, t, r, b);
    return;
  }
  // With a = 3 the range is 6, and a draw of 10 shifts the row by 10 % 6 - 3 = 1.
  const int64_t range = 2 * static_cast<int64_t>(a);
  for (int32_t k = t; k < b; ++k) {
    int64_t q = quillon::Rand();
    Put(static_cast<int32_t>(x + (q % range) - a), y + k - t, id, l, k, r, k + 1);
  }
}

void PutRowBlocks(int32_t x, int32_t y, int32_t c, DrawObjectId id, int32_t l, int32_t t, int32_t r, int32_t b) {
  if (c < 1) c = 1;  // a size below 1 would never end
  // k is the source row, j the output rows it fills. With t = 0, b = 10 and c = 4, rows 0, 4 and 8
  // fill 0-3, 4-7 and 8-11, so the last block can reach below the rectangle's height.
  for (int64_t k = t; k < b; k += c)
    for (int64_t j = k; j < k + c; ++j)
      Put(x, static_cast<int32_t>(y + j - t), id, l, static_cast<int32_t>(k), r, static_cast<int32_t>(k + 1));
}

void PutSkipRows(int32_t x, int32_t y, int32_t step, DrawObjectId id, int32_t l, int32_t t, int32_t r, int32_t b) {
  if (step > 0) {
    // Starts one step down, so row t itself is not drawn: t = 0, b = 10 and step 3 draw rows 3, 6
    // and 9.
    for (int64_t row = static_cast<int64_t>(t) + step; row < b; row += step)
      Put(x, static_cast<int32_t>(y + row - t), id, l, static_cast<int32_t>(row), r, static_cast<int32_t>(row + 1));
  } else if (step < 0) {
    // The remainder takes the sign of the draw, not of step: a draw of 10 with step -4 gives 2 + 1
    // = 3. Without the 1 a gap could be 0 and the loop would stay on one row.
    int64_t row = t + (quillon::Rand() % step) + 1;
    while (row < b) {
      Put(x, static_cast<int32_t>(y + row - t), id, l, static_cast<int32_t>(row), r, static_cast<int32_t>(row + 1));
      row += (quillon::Rand() % step) + 1;
    }
  }
}

void PutWave(int32_t x, int32_t y, int32_t amplitude, int32_t divisor, float speed, DrawObjectId id, int32_t l,
             int32_t t, int32_t r, int32_t b, int32_t alternate) {
  for (int32_t row = t; row < b; ++row) {
    int32_t o = WaveOffset(amplitude, WaveDegrees(row, divisor, g_phases.waveAngle));
    if (alternate != 0) {
      o *= g_phases.waveRowSign;
      g_phases.waveRowSign = -g_phases.waveRowSign;
    }
    Put(x + o, y + row - t, id, l, row, r, row + 1);
  }
  // Advanced only after the last row, so that all rows of one call share the same angle.
  AdvanceAngle(g_phases.waveAngle, speed);
}

void PutWaveScroll(int32_t x, int32_t y, int32_t amplitude, int32_t divisor, float angleSpeed, float scrollSpeed,
                   DrawObjectId id, int32_t l, int32_t t, int32_t r, int32_t b) {
  for (int32_t row = t; row < b; ++row) {
    int32_t s = row + static_cast<int32_t>(std::trunc(g_phases.waveScrollOffset));
    if (s >= b) s = s + t - b + 1;
    // The wave follows the output row and not the scrolled source row s, so the picture slides
    // through a wave that moves at its own speed.
    int32_t o = WaveOffset(amplitude, WaveDegrees(row, divisor, g_phases.waveScrollAngle));
    Put(x + o, y + row, id, l, s, r, s + 1);
  }
  AdvanceAngle(g_phases.waveScrollAngle, angleSpeed);
  g_phases.waveScrollOffset -= Shell.FrameSeconds * scrollSpeed;
  WrapScroll(g_phases.waveScrollOffset, b - t);
}

void TileScroll(float xSpeed, float ySpeed, DrawObjectId id, int32_t l, int32_t t, int32_t r, int32_t b) {
  const int32_t w = r - l, h = b - t;
  if (w <= 0 || h <= 0) return;
  // Two tiles more than the whole ones that fit, because the offset can push the grid left or up
  // by a full tile. A 640-pixel display and w = 64 give 12 columns, 768 pixels from -64 at the
  // furthest.
  for (int32_t j = 0; j <= DisplayRecord.DisplayHeight / h + 1; ++j)
    for (int32_t i = 0; i <= DisplayRecord.DisplayWidth / w + 1; ++i)
      Put(w * i + static_cast<int32_t>(std::trunc(g_phases.tileX)),
          h * j + static_cast<int32_t>(std::trunc(g_phases.tileY)), id, l, t, r, b);
  g_phases.tileX += Shell.FrameSeconds * xSpeed;
  g_phases.tileY += Shell.FrameSeconds * ySpeed;
  WrapTile(g_phases.tileX, w);
  WrapTile(g_phases.tileY, h);
}

void TileWave(int32_t firstRow, int32_t endRow, int32_t amplitude, int32_t divisor, float angleSpeed,
              float scrollSpeed, DrawObjectId id, int32_t l, int32_t t, int32_t r, int32_t b) {
  const int32_t w = r - l, h = b - t;
  if (w <= 0 || h <= 0) return;
  for (int32_t n = 0; n < endRow - firstRow; ++n) {
    // The tile repeats every h rows, and one subtraction brings the scrolled row back inside it: h
    // = 32, n = 40 and scroll 30.5 give 8 + 30 = 38, then 6.
    int32_t q = (n % h) + static_cast<int32_t>(std::trunc(g_phases.tileWaveScroll));
    if (q > h - 1) q -= h;
    // Drawing at o - amplitude keeps the shift at or left of 0 for a non-negative amplitude, so
    // the left edge stays covered.
    int32_t o = WaveOffset(amplitude, WaveDegrees(n, divisor, g_phases.tileWaveAngle));
    for (int32_t i = 0; i <= DisplayRecord.DisplayWidth / w + 1; ++i)
      Put(w * i + o - amplitude, firstRow + n, id, l, t + q, r, t + q + 1);
  }
  AdvanceAngle(g_phases.tileWaveAngle, angleSpeed);
  g_phases.tileWaveScroll -= Shell.FrameSeconds * scrollSpeed;
  WrapScroll(g_phases.tileWaveScroll, h);
}

void PutFold(int32_t x, int32_t y, int32_t direction, float speed, DrawObjectId id, int32_t l, int32_t t, int32_t r,
             int32_t b) {
  const int32_t n = b - t;
  if (n <= 0) return;
  // The cosine below divides by n - 1, which would be 0 here.
  if (n == 1) {
    PutSolid(x, y, id, l, t, r, b);  // a single row has no fold
  } else {
    const double twoPi = 6.283185307179586;
    int32_t start = 0;
    for (int32_t k = 0; k < n; ++k) {
      double c = std::cos(twoPi * (k + static_cast<double>(g_phases.foldPhase)) / (n - 1));
      int32_t end = static_cast<int32_t>(std::trunc((c + 1) * (n / 2)));
      for (int32_t d = start; d <= end; ++d) PutSolid(x, y + d, id, l, t + k, r, t + k + 1);
      start = end + 1;
    }
  }
  if (direction != 0) {
    g_phases.foldPhase += Shell.FrameSeconds * speed;
    if (g_phases.foldPhase >= static_cast<float>(n)) g_phases.foldPhase -= static_cast<float>(n);
  } else {
    g_phases.foldPhase -= Shell.FrameSeconds * speed;
    if (g_phases.foldPhase < 0.0f) g_phases.foldPhase += static_cast<float>(n);
  }
}

namespace {

void Stretch(bool keyed, int32_t x, int32_t y, DrawObjectId id, int32_t l, int32_t t, int32_t r, int32_t b,
             int32_t width, int32_t height) {
  IDirectDrawSurface* source = ObjectSurface(id);
  IDirectDrawSurface* back = BackBuffer();
  if (!source || !back) return;
  if (DisplayRecord.StretchCapable == 1) {
    RECT dst{x, y, x + width, y + height};
    RECT src{l, t, r, b};
    HRESULT hr = back->Blt(&dst, source, &src, keyed ? (DDBLT_KEYSRC | DDBLT_WAIT) : DDBLT_WAIT, nullptr);
    // The lost surfaces are restored, but this stretch is not tried again in the same call.
    if (hr == DDERR_SURFACELOST) RestoreObjects();
    return;
  }
  // Through GDI into the Buffer sprite, then a clipped copy from it.
  IDirectDrawSurface* buffer = ObjectSurface(0);
  if (!buffer) return;
  // Object 0 is only the intermediate, so the result is limited to its size. The whole source is
  // still squeezed into that smaller area, not cut off.
  if (width > ObjectsRecord.DrawObjectTable[0].width) width = ObjectsRecord.DrawObjectTable[0].width;
  if (height > ObjectsRecord.DrawObjectTable[0].height) height = ObjectsRecord.DrawObjectTable[0].height;
  HDC bufferDc = nullptr, objectDc = nullptr;
  if (buffer->GetDC(&bufferDc) != DD_OK) return;
  if (source->GetDC(&objectDc) != DD_OK) {
    buffer->ReleaseDC(bufferDc);
    return;
  }
  StretchBlt(bufferDc, 0, 0, width, height, objectDc, l, t, r - l, b - t, SRCCOPY);
  // DirectDraw keeps a surface locked while its DC is out, so both go back before the copy that
  // reads object 0.
  source->ReleaseDC(objectDc);
  buffer->ReleaseDC(bufferDc);
  if (keyed)
    Put(x, y, 0, 0, 0, width, height);
  else
    PutSolid(x, y, 0, 0, 0, width, height);
}

}  // namespace

void PutStretch(int32_t x, int32_t y, DrawObjectId id, int32_t l, int32_t t, int32_t r, int32_t b, int32_t width,
                int32_t height) {
  Stretch(true, x, y, id, l, t, r, b, width, height);
}

void PutSolidStretch(int32_t x, int32_t y, DrawObjectId id, int32_t l, int32_t t, int32_t r, int32_t b,
                     int32_t width, int32_t height) {
  Stretch(false, x, y, id, l, t, r, b, width, height);
}

void PutMirror(int32_t x, int32_t y, int32_t mode, DrawObjectId id, int32_t l, int32_t t, int32_t r, int32_t b) {
  CopyArea a{};
  if (!ClipCopy(x, y, l, t, r, b, a)) return;
  const int32_t w = a.right - a.left, h = a.bottom - a.top;
  const int32_t skipX = a.left - l, skipY = a.top - t;  // columns and rows lost on the left and top
  LockedSurface src(ObjectSurface(id)), back(BackBuffer());
  if (!src.Described() || !back.Described() || !src.Lock() || !back.Lock()) return;
  const int32_t fullW = r - l, fullH = b - t;
  // Stay inside both surfaces whatever the caller passed.
  const bool inside = src.ContainsRect(l, t, r, b) && back.ContainsRect(a.x, a.y, int64_t{a.x} + w, int64_t{a.y} + h);
  if (!src.Sixteen() || !back.Sixteen() || !inside) return;
  for (int32_t row = 0; row < h; ++row) {
    // Counting from the unclipped edge makes clipping hide part of the mirrored picture instead of
    // shifting it. In mode 1 with l = 0, r = 10 and two columns lost on the left, the first pixel
    // comes from column 9 - 2 = 7.
    int32_t u = skipY + row;  // row within the unclipped rectangle
    int32_t sy = (mode == 2 || mode == 3) ? t + fullH - 1 - u : t + u;
    const uint16_t* srow = src.Row(sy);
    uint16_t* drow = back.Row(a.y + row);
    for (int32_t col = 0; col < w; ++col) {
      int32_t v = skipX + col;
      int32_t sx = (mode == 1 || mode == 3) ? l + fullW - 1 - v : l + v;
      uint16_t p = srow[sx];
      if (p != 0) drow[a.x + col] = p;
    }
  }
}

}  // namespace ktDraw
