// ktDraw: software blending blits. Each member locks the source object's
// surface and the back buffer and combines 16-bit pixels on the processor:
// translucency, light, channel masks, brightness, greyscale, blur, smoothing
// and a few distortions.
//
// Rules common to every member:
// - Unless its comment says otherwise, a member takes (x, y, parameters..., id,
//   left, top, right, bottom): the destination on the back buffer, the source
//   draw object and its rectangle (right and bottom exclusive).
// - The destination is clipped as Put clips it, against the ClipRect (and the
//   back buffer's own edges); members whose pixels move (ripple, rotations,
//   floor, tunnel, glow light) clip every pixel they write the same way.
// - A source pixel of raw value 0 is transparent and skipped, unless the
//   comment says "no transparency test".
// - Levels are 5-bit (0..31; a 64-level green counts by its top 5 bits), as
//   ComponentTable holds them; "components" are the full-resolution fields of
//   PixelFormat (green 0..63 on a 5-6-5 display).
// - Result: 1 when the member ran or had nothing to draw (clipped away); 0 when
//   a surface cannot be locked, the id names no surface, the source rectangle
//   reaches outside the object, an argument is refused, or either surface is
//   not 16-bit. The members are meant for 16-bit displays: on any other
//   display they draw nothing and give 0, and the members marked [tables],
//   which read the 16-bit lookup tables, give 0 whenever those tables were not
//   built for this display.
// - Levels and factors outside their range are clamped as each comment says;
//   a NaN counts as the bottom of the range.
#pragma once

#include <cstdint>

using DrawObjectId = int32_t;

namespace ktDraw {

// d := ((s >> 1) AND HalfMask) + ((d >> 1) AND HalfMask): half of each.
int PutHalf(int32_t x, int32_t y, DrawObjectId id, int32_t left, int32_t top, int32_t right, int32_t bottom);

// Each component trunc(s × alpha + d × (1 − alpha)), in float; alpha clamped to 0..1.
int PutAlpha(int32_t x, int32_t y, float alpha, DrawObjectId id, int32_t left, int32_t top, int32_t right,
             int32_t bottom);
// PutAlpha with one alpha per component.
int PutAlpha3(int32_t x, int32_t y, float alphaRed, float alphaGreen, float alphaBlue, DrawObjectId id, int32_t left,
              int32_t top, int32_t right, int32_t bottom);
// PutAlpha3 whose destination weights (1 − alpha) fall by 1/32 per step, never
// below 0: at row (vertical ≠ 0) or column index i within the rectangle the
// step count is (i − start) / every once i exceeds start, 0 before (every
// below 1 counts as 1). The source weights stay alpha.
int PutAlphaGradient(int32_t x, int32_t y, float alphaRed, float alphaGreen, float alphaBlue, int32_t vertical,
                     int32_t start, int32_t every, DrawObjectId id, int32_t left, int32_t top, int32_t right,
                     int32_t bottom);

// [tables] Each level max(s + level − 31, 0) + max(d − level, 0) through
// CrossTable: 31 shows the source alone, 0 leaves the destination. Level
// clamped to 0..31.
int PutFade(int32_t x, int32_t y, int32_t level, DrawObjectId id, int32_t left, int32_t top, int32_t right,
            int32_t bottom);
// [tables] PutFade with one level per component.
int PutFade3(int32_t x, int32_t y, int32_t levelRed, int32_t levelGreen, int32_t levelBlue, DrawObjectId id,
             int32_t left, int32_t top, int32_t right, int32_t bottom);
// [tables] PutFade3 stepped as PutAlphaGradient: the table level (31 − level)
// falls by 1 per step, never below 0, so the source shows more and more.
int PutFadeGradient(int32_t x, int32_t y, int32_t levelRed, int32_t levelGreen, int32_t levelBlue, int32_t vertical,
                    int32_t start, int32_t every, DrawObjectId id, int32_t left, int32_t top, int32_t right,
                    int32_t bottom);

// [tables] Each level min(s + d, 31): additive light.
int PutAdd(int32_t x, int32_t y, DrawObjectId id, int32_t left, int32_t top, int32_t right, int32_t bottom);
// [tables] Each level min(max(s − i, 0) + d, 31), i = trunc(31 − amount × 31)
// with amount clamped to 0..1.
int PutAddLevel(int32_t x, int32_t y, float amount, DrawObjectId id, int32_t left, int32_t top, int32_t right,
                int32_t bottom);
// [tables] Each level of d: max(d − sRed, 0), the source's red level taken
// for all three components: a shadow as dark as the source is red.
int PutSub(int32_t x, int32_t y, DrawObjectId id, int32_t left, int32_t top, int32_t right, int32_t bottom);

// [tables] Edge smoothing: where some of the four neighbours of s inside the
// rectangle are transparent, d becomes the average (truncated) of the levels of
// s and of the destination pixels at those neighbours' places that lie on the
// back buffer; elsewhere d := s.
int PutSmooth(int32_t x, int32_t y, DrawObjectId id, int32_t left, int32_t top, int32_t right, int32_t bottom);

// d := s AND the masks of the kept components (a flag other than 0 keeps).
int PutChannels(int32_t x, int32_t y, int32_t keepRed, int32_t keepGreen, int32_t keepBlue, DrawObjectId id,
                int32_t left, int32_t top, int32_t right, int32_t bottom);
// d := each component of s times factor, truncated and held at the
// component's largest value; a factor below 0 counts as 0.
int PutBright(int32_t x, int32_t y, float factor, DrawObjectId id, int32_t left, int32_t top, int32_t right,
              int32_t bottom);
// PutBright with one factor per component.
int PutBright3(int32_t x, int32_t y, float factorRed, float factorGreen, float factorBlue, DrawObjectId id,
               int32_t left, int32_t top, int32_t right, int32_t bottom);
// [tables] d := each level max(s − (31 − level), 0); level clamped to 0..31.
int PutDark(int32_t x, int32_t y, int32_t level, DrawObjectId id, int32_t left, int32_t top, int32_t right,
            int32_t bottom);
// [tables] PutDark with one level per component.
int PutDark3(int32_t x, int32_t y, int32_t levelRed, int32_t levelGreen, int32_t levelBlue, DrawObjectId id,
             int32_t left, int32_t top, int32_t right, int32_t bottom);

// [tables] d := each level the truncated average of the size × size block of
// source pixels that starts at s, the block moved back inside the rectangle
// where it would cross the right or bottom edge (transparent pixels count as
// black). A size below 1 is refused; one beyond the rectangle's width or height
// is reduced to it.
int PutBlur(int32_t x, int32_t y, int32_t size, DrawObjectId id, int32_t left, int32_t top, int32_t right,
            int32_t bottom);
// [tables] d := grey g = (r + g + b) / 3 of the levels of s, in all three.
int PutGrey(int32_t x, int32_t y, DrawObjectId id, int32_t left, int32_t top, int32_t right, int32_t bottom);

// A rippled surface, no transparency test. Every step-th pixel of every
// step-th row (step below 1 counts as 1) is drawn, raised by the height
// h = trunc(amplitude × cos(trunc(dist × frequency) degrees) × scale) (the
// cosine SineTable's, NaN scale or slant counting as 0), where
// dist is the pixel's distance from the rectangle's centre (width / 2,
// height / 2): source pixel (u, v) of the rectangle lands at
// (x + u + trunc(h × slant), y + v − h). Animate with scale (a swell in -1..1)
// or frequency.
int PutRipple(int32_t x, int32_t y, int32_t amplitude, int32_t frequency, int32_t step, float scale, float slant,
              DrawObjectId id, int32_t left, int32_t top, int32_t right, int32_t bottom);

// The rotations draw into the output window (windowLeft, windowTop,
// windowRight, windowBottom) of the back buffer, clipped against the ClipRect:
// the rectangle's centre sits on the window's centre (both taken as points,
// half-way between pixels where a size is even) and the picture turns
// clockwise by angle whole degrees (any value, taken modulo 360, through
// SineTable). Each window pixel takes the source pixel under the inverse turn
// of its own centre, in 16.16 fixed point.
int PutRotate(DrawObjectId id, int32_t windowLeft, int32_t windowTop, int32_t windowRight, int32_t windowBottom,
              int32_t angle, int32_t left, int32_t top, int32_t right, int32_t bottom);
// PutRotate with the source repeated: coordinates taken modulo the rectangle,
// so the whole window is covered.
int PutRotateTile(DrawObjectId id, int32_t windowLeft, int32_t windowTop, int32_t windowRight, int32_t windowBottom,
                  int32_t angle, int32_t left, int32_t top, int32_t right, int32_t bottom);
// PutRotate magnified by zoom (source coordinates divided by it); a zoom that
// is not above 0 is refused, one below 1/256 counts as 1/256.
int PutRotateZoom(DrawObjectId id, int32_t windowLeft, int32_t windowTop, int32_t windowRight, int32_t windowBottom,
                  int32_t angle, float zoom, int32_t left, int32_t top, int32_t right, int32_t bottom);
// PutRotateZoom with the source repeated.
int PutRotateZoomTile(DrawObjectId id, int32_t windowLeft, int32_t windowTop, int32_t windowRight,
                      int32_t windowBottom, int32_t angle, float zoom, int32_t left, int32_t top, int32_t right,
                      int32_t bottom);
// A receding floor: window row j (from the window's top, 0 first) is drawn as
// PutRotateZoomTile draws it with the zoom zoom + j × zoomStep (rows whose zoom
// is not above 0 stay empty), and each component of each pixel is scaled by its
// factor as PutBright3 scales it.
int PutFloor(DrawObjectId id, int32_t windowLeft, int32_t windowTop, int32_t windowRight, int32_t windowBottom,
             int32_t angle, float zoom, float zoomStep, float factorRed, float factorGreen, float factorBlue,
             int32_t left, int32_t top, int32_t right, int32_t bottom);

// The rectangle copied with one column or row smeared from position
// (within the rectangle, held to it) to its far edge: mode 0, every
// destination column from position on shows source column position; mode 1
// the same from position − offset on; modes 2 and 3 the same for rows (offset
// rows above position). An offset below 0 counts as 0; other modes are refused.
int PutSmear(int32_t x, int32_t y, int32_t mode, int32_t position, int32_t offset, DrawObjectId id, int32_t left,
             int32_t top, int32_t right, int32_t bottom);

// [tables] The object as a displacement map over the back buffer: the
// destination pixel under source pixel s takes the back-buffer pixel k rows
// below it, k = max(sRed − trunc(31 − strength × 31), 0) with strength clamped
// to 0..1, or stays when that row would leave the rectangle or the back
// buffer. Rows are taken top to bottom, so every read sees the old picture.
int PutDisplace(int32_t x, int32_t y, float strength, DrawObjectId id, int32_t left, int32_t top, int32_t right,
                int32_t bottom);

// Fills the tunnel table: one (u, v) texture coordinate per pixel of a
// width × height output (each 1..2048), for a texture of textureWidth ×
// textureHeight (each 1..32767). With (dx, dy) the pixel's offset from
// (centreX, centreY) and dist its distance by shape (0 round: sqrt(dx² + dy²);
// 1 square: max(|dx|, |dy|); 2 diamond: |dx| + |dy|; at least 1):
//   depth rule 0 (a tunnel): v = trunc(sharpness × textureHeight / dist);
//   depth rule 1 (a flat disc): v = trunc(sharpness × dist);
//   u = trunc(textureWidth × (atan2(dy, dx) + π) / 2π) + trunc(motion × v),
// so motion twists the walls; both are kept wrapped to the texture. Gives 1, or
// 0 for a refused argument (the table then stays as it was). No surfaces.
int MakeTunnel(int32_t textureWidth, int32_t textureHeight, int32_t width, int32_t height, int32_t centreX,
               int32_t centreY, float sharpness, float motion, int32_t shape, int32_t depthRule);
// Draws the tunnel table's output at (x, y), clipped as Put clips it: each
// pixel copies the texture pixel of object id at its table coordinates plus
// (scrollU, scrollV), wrapped to the texture size; no transparency test. The
// texture is the object's (0, 0, textureWidth, textureHeight); gives 0 without
// a table or when the texture does not fit the object.
int PutTunnel(int32_t x, int32_t y, int32_t scrollU, int32_t scrollV, DrawObjectId id);

// Glow directions for PutGlow, to be ORed.
constexpr int32_t kGlowUp = 1, kGlowDown = 2, kGlowLeft = 4, kGlowRight = 8;
// [tables] Light from every opaque source pixel: its levels shifted right by
// shiftRed, shiftGreen and shiftBlue (0..31) and lowered by the noise value n
// at the running NoiseTable position, which moves on by one per opaque pixel
// (0..9999, then 0 again), give the light A; in each flagged direction the
// pixels 1, 2, ... away get A, A − 1, ... down to 1 (at most 31 pixels). All
// light reaching a pixel is added to its levels, saturating at 31. With
// drawSource other than 0 the opaque source pixels are then drawn over it as
// Put draws them. The whole rectangle gives light, also the parts clipped away.
int PutGlow(int32_t x, int32_t y, int32_t shiftRed, int32_t shiftGreen, int32_t shiftBlue, int32_t directions,
            int32_t drawSource, DrawObjectId id, int32_t left, int32_t top, int32_t right, int32_t bottom);

// The state kept between calls: the glow's NoiseTable position (from 0) and
// the tunnel table (none). Both start so with the program; this sets them back.
void ResetBlendState();
// The glow's running NoiseTable position, 0..9999.
int32_t GlowPosition();

}  // namespace ktDraw
