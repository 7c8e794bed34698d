// StretchBlt and BitBlt between DCs of any pixel formats.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/diagnostics.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/pixel_codec.h"

namespace platform::gdi {
namespace {

// Nearest-neighbour mapping of one axis: for each destination pixel inside
// [0, destLimit) the source pixel index, or -1 when it lies outside
// [0, srcLimit). `first` receives the destination coordinate of entry 0.
// Negative sizes run from the edge backwards (mirroring).
std::vector<int32_t> MapAxis(int64_t dest, int64_t destSize, int64_t src, int64_t srcSize, int64_t destLimit,
                             int64_t srcLimit, int64_t& first, int64_t& step) {
  std::vector<int32_t> map;
  const int64_t dn = destSize < 0 ? -destSize : destSize;
  const int64_t sn = srcSize < 0 ? -srcSize : srcSize;
  // Destination pixel i lies at dest + i (forward) or dest - 1 - i (backward).
  int64_t lo, hi;
  if (destSize > 0) {
    lo = std::max<int64_t>(0, -dest);
    hi = std::min<int64_t>(dn, destLimit - dest);
  } else {
    lo = std::max<int64_t>(0, dest - destLimit);
    hi = std::min<int64_t>(dn, dest);
  }
  if (lo >= hi) return map;
  first = destSize > 0 ? dest + lo : dest - 1 - lo;
  step = destSize > 0 ? 1 : -1;
  map.reserve(static_cast<size_t>(hi - lo));
  for (int64_t i = lo; i < hi; ++i) {
    int64_t j = ((2 * i + 1) * sn) / (2 * dn);
    int64_t s = srcSize > 0 ? src + j : src - 1 - j;
    map.push_back(s >= 0 && s < srcLimit ? static_cast<int32_t>(s) : -1);
  }
  return map;
}

BOOL Stretch(DcObject& destDc, int xDest, int yDest, int wDest, int hDest, DcObject& srcDc, int xSrc, int ySrc, int wSrc,
             int hSrc) {
  PixelBuffer dst, src;
  if (!DcPixels(srcDc, src)) return FALSE;
  if (!DcPixels(destDc, dst)) return TRUE;  // a window without pixels: nothing to draw on
  if (wDest == 0 || hDest == 0 || wSrc == 0 || hSrc == 0) return TRUE;

  int64_t x0 = 0, xStep = 1, y0 = 0, yStep = 1;
  auto cols = MapAxis(xDest, wDest, xSrc, wSrc, dst.width, src.width, x0, xStep);
  auto rows = MapAxis(yDest, hDest, ySrc, hSrc, dst.height, src.height, y0, yStep);
  if (cols.empty() || rows.empty()) return TRUE;

  // Copying within one buffer reads from a snapshot of the source.
  std::vector<uint8_t> snapshot;
  if (src.bits == dst.bits) {
    snapshot.assign(src.bits, src.bits + static_cast<size_t>(src.pitch) * static_cast<size_t>(src.height));
    src.bits = snapshot.data();
  }

  const PixelCodec& in = CodecFor(src.layout);
  const PixelCodec& out = CodecFor(dst.layout);
  const bool sameFormat = src.layout == dst.layout;
  const uint32_t inBytes = in.BytesPerPixel(), outBytes = out.BytesPerPixel();
  for (size_t r = 0; r < rows.size(); ++r) {
    if (rows[r] < 0) continue;
    const int32_t y = static_cast<int32_t>(y0 + yStep * static_cast<int64_t>(r));
    const uint8_t* srcRow = src.bits + static_cast<ptrdiff_t>(rows[r]) * src.pitch;
    for (size_t c = 0; c < cols.size(); ++c) {
      if (cols[c] < 0) continue;
      uint32_t raw = LoadPixel(srcRow + static_cast<size_t>(cols[c]) * inBytes, inBytes);
      if (!sameFormat) {
        uint32_t red, green, blue;
        in.Unpack(raw, red, green, blue);
        raw = out.Pack(red, green, blue);
      }
      StorePixel(PixelAddress(dst, static_cast<int32_t>(x0 + xStep * static_cast<int64_t>(c)), y), outBytes, raw);
    }
  }
  return TRUE;
}

}  // namespace
}  // namespace platform::gdi

using namespace platform::gdi;

BOOL StretchBlt(HDC dest, int xDest, int yDest, int wDest, int hDest, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                DWORD rop) {
  if (platform::ShouldFail("StretchBlt")) return FALSE;
  DcObject* d = FindDc(dest);
  DcObject* s = FindDc(src);
  if (!d || !s || rop != SRCCOPY) return FALSE;
  return Stretch(*d, xDest, yDest, wDest, hDest, *s, xSrc, ySrc, wSrc, hSrc);
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
  DcObject* d = FindDc(dest);
  DcObject* s = FindDc(src);
  if (!d || !s || rop != SRCCOPY) return FALSE;
  return Stretch(*d, x, y, width, height, *s, xSrc, ySrc, width, height);
}
