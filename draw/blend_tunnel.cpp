// The tunnel: a table of texture coordinates per output pixel, made once, and
// the blit that draws a texture through it with a scroll.
#include <cmath>
#include <numbers>

#include "draw/blend.h"
#include "draw/blend_frame.h"
#include "draw/blend_state.h"

namespace ktDraw {
namespace {

constexpr int32_t kLargestOutput = 2048;   // pixels a side of the tunnel's output
constexpr int32_t kLargestTexture = 32767;  // the coordinates are signed 16-bit
constexpr int64_t kCoordinateLimit = 1000000000000000;  // keeps the coordinates' arithmetic inside 64 bits

bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

}  // namespace

int MakeTunnel(int32_t textureWidth, int32_t textureHeight, int32_t width, int32_t height, int32_t centreX,
               int32_t centreY, float sharpness, float motion, int32_t shape, int32_t depthRule) {
  // A refused call returns before anything is stored, so an earlier tunnel stays in use. NaN is
  // turned away here because it would pass into every coordinate.
  if (!InRange(textureWidth, 1, kLargestTexture) || !InRange(textureHeight, 1, kLargestTexture) ||
      !InRange(width, 1, kLargestOutput) || !InRange(height, 1, kLargestOutput) || !InRange(shape, 0, 2) ||
      !InRange(depthRule, 0, 1) || std::isnan(sharpness) || std::isnan(motion))
    return 0;
  blend::TunnelTable table;
  table.width = width;
  table.height = height;
  table.textureWidth = textureWidth;
  table.textureHeight = textureHeight;
  table.entries.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  // Texture columns per radian: a full turn around the centre spans the texture's width once.
  const double aroundScale = textureWidth / (2 * std::numbers::pi);
  for (int32_t py = 0; py < height; ++py)
    for (int32_t px = 0; px < width; ++px) {
      // The subtraction is done in 64 bits because the centre is not range-checked and may lie far
      // outside the output.
      const double dx = static_cast<double>(int64_t{px} - centreX), dy = static_cast<double>(int64_t{py} - centreY);
      // Shape 0 measures the straight distance, which gives round rings; 1 takes the larger axis,
      // for squares; 2 adds the axes, for diamonds.
      double dist = shape == 0 ? std::sqrt(dx * dx + dy * dy)
                    : shape == 1 ? std::max(std::fabs(dx), std::fabs(dy))
                                 : std::fabs(dx) + std::fabs(dy);
      // At the centre the distance is 0, and depth rule 0 divides by it.
      if (dist < 1.0) dist = 1.0;
      // Rule 0 makes the depth shrink with distance: sharpness 1, height 64 and distance 8 give 8.
      // Rule 1 makes it grow in proportion.
      const double depth = depthRule == 0 ? sharpness * textureHeight / dist : sharpness * dist;
      const int64_t v = blend::TruncClamped(depth, -kCoordinateLimit, kCoordinateLimit);
      // Adding pi moves the angle into 0..2 pi. The motion term shifts u in proportion to the
      // depth, which twists the tunnel. The sum may be negative or past the edge until Wrap brings
      // it into the texture.
      const int64_t u = blend::TruncClamped((std::atan2(dy, dx) + std::numbers::pi) * aroundScale, 0, textureWidth) +
                        blend::TruncClamped(static_cast<double>(motion) * static_cast<double>(v), -kCoordinateLimit,
                                            kCoordinateLimit);
      table.entries[static_cast<size_t>(py) * width + px] =
          static_cast<uint32_t>(blend::Wrap(u, textureWidth)) |
          (static_cast<uint32_t>(blend::Wrap(v, textureHeight)) << 16);
    }
  // The table is replaced only once it is complete, together with its sizes.
  blend::CurrentState().tunnel = std::move(table);
  return 1;
}

int PutTunnel(int32_t x, int32_t y, int32_t scrollU, int32_t scrollV, DrawObjectId id) {
  const blend::TunnelTable& table = blend::CurrentState().tunnel;
  if (table.width == 0) return 0;
  CopyArea area{};
  // Being clipped away entirely counts as success, unlike a missing tunnel or an unusable frame,
  // which return 0.
  if (!ClipCopy(x, y, 0, 0, table.width, table.height, area)) return 1;
  blend::Frame f(id);
  // The source must hold the whole texture, since the pixel loop reads it without further checks.
  if (!f.Usable(blend::Needs::Format) || !f.src.ContainsRect(0, 0, table.textureWidth, table.textureHeight)) return 0;
  const int32_t surface[4] = {0, 0, f.dst.Width(), f.dst.Height()};
  CopyArea a{};
  // The second clip keeps the writes inside the destination surface; left and top then say where
  // in the table to start.
  if (!ClipCopy(surface, area.x, area.y, area.left, area.top, area.right, area.bottom, a)) return 1;
  const auto tw = static_cast<uint32_t>(table.textureWidth), th = static_cast<uint32_t>(table.textureHeight);
  // Wrapping the scroll first keeps each sum below twice the texture's size, so one subtraction
  // per axis replaces a division in the loop. In a texture 256 wide, u 250 with scroll 10 gives
  // 260, then 4.
  const auto su = static_cast<uint32_t>(blend::Wrap(scrollU, tw)), sv = static_cast<uint32_t>(blend::Wrap(scrollV, th));
  for (int32_t row = 0; row < a.bottom - a.top; ++row) {
    const uint32_t* e = table.entries.data() + static_cast<size_t>(a.top + row) * table.width + a.left;
    uint16_t* d = f.dst.Row(a.y + row) + a.x;
    for (int32_t i = 0; i < a.right - a.left; ++i) {
      uint32_t u = (e[i] & 0xFFFF) + su, v = (e[i] >> 16) + sv;
      if (u >= tw) u -= tw;
      if (v >= th) v -= th;
      d[i] = f.src.Row(static_cast<int32_t>(v))[u];
    }
  }
  f.Finish();
  return 1;
}

}  // namespace ktDraw
