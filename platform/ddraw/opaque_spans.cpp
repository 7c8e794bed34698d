/*
 * Turns a colour-keyed picture into a list of opaque pixel runs, then replays that list to copy
 * rectangles of it. Build scans row by row, decides for each row between separate runs and one
 * compare-and-select extent, and records where the row's segments start. Copy uses a single kernel
 * call when one method suits the whole picture, and otherwise clips the segments to the rectangle.
 * The list holds positions and no colours, so the pixels given to Copy must still be those Build
 * scanned.
 */
#include "platform/ddraw/opaque_spans.h"

#include <algorithm>
#include <cstring>

#include "platform/ddraw/blitter.h"
#include "platform/pixel_buffer.h"


namespace platform::blit {
namespace {

// A row goes to compare-and-select when its runs are this many bytes of
// opaque extent apart or closer: there, one vector select over the extent
// costs less than starting a copy per run.
constexpr int kBytesPerRunForCopy = 24;

// The fixed-size memcpy allows a pixel at any address. Three-byte pixels are loaded separately,
// because a four-byte read would take in a byte of the next pixel.
template <int Bpp>
inline uint32_t Pixel(const uint8_t* p) {
  if constexpr (Bpp == 2) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
  } else if constexpr (Bpp == 4) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  } else {
    return LoadPixel(p, 3);
  }
}

// Byte blocks as vector types: the compiler moves them in one register where
// the function they are inlined into allows it (one 32-byte move with AVX2,
// two 16-byte moves otherwise).
typedef uint8_t Block32 __attribute__((vector_size(32), aligned(1)));
typedef uint8_t Block16 __attribute__((vector_size(16), aligned(1)));

template <typename T>
__attribute__((always_inline)) inline void Move(uint8_t* d, const uint8_t* s) {
  T v;
  std::memcpy(&v, s, sizeof v);
  std::memcpy(d, &v, sizeof v);
}

// Moves the first and the last sizeof(T) bytes of n (sizeof(T) <= n <= 2 sizeof(T)).
template <typename T>
__attribute__((always_inline)) inline void MoveEnds(uint8_t* d, const uint8_t* s, size_t n) {
  // Both ends are loaded before either is stored. For n = 40 and 32-byte blocks the moves cover
  // [0, 32) and [8, 40), overlapping in the middle.
  T a, b;
  std::memcpy(&a, s, sizeof a);
  std::memcpy(&b, s + n - sizeof b, sizeof b);
  std::memcpy(d, &a, sizeof a);
  std::memcpy(d + n - sizeof b, &b, sizeof b);
}

// Copies n > 0 bytes with unaligned moves that stay inside [0, n): the last
// move overlaps the one before it, as a good memcpy does.
__attribute__((always_inline)) inline void CopyRun(uint8_t* d, const uint8_t* s, size_t n) {
  // For n = 100, last is 68: the loop moves blocks at 0, 32 and 64, and the tail covers [68, 100).
  // Each i is below n - 32, so no block passes the end. The shorter cases pick the block size for
  // which n lies between one and two blocks.
  if (n > 64) {
    const size_t last = n - 32;
    Block32 tail;
    std::memcpy(&tail, s + last, 32);
    for (size_t i = 0; i < last; i += 32) Move<Block32>(d + i, s + i);
    std::memcpy(d + last, &tail, 32);
  } else if (n > 32) {
    MoveEnds<Block32>(d, s, n);
  } else if (n >= 16) {
    MoveEnds<Block16>(d, s, n);
  } else if (n >= 8) {
    MoveEnds<uint64_t>(d, s, n);
  } else if (n >= 4) {
    MoveEnds<uint32_t>(d, s, n);
  } else if (n >= 2) {
    MoveEnds<uint16_t>(d, s, n);
  } else {
    d[0] = s[0];
  }
}

// Finds the opaque runs of one row, appending them to `out`.
template <int Bpp>
void ScanRow(const uint8_t* row, int width, uint32_t key, uint32_t mask, std::vector<int32_t>& out) {
  // Edges are appended in pairs, begin and one past the end. A row of 8 pixels with 2, 3, 4 and 7
  // opaque gives 2, 5, 7, 8. The key must already be masked, or no pixel could equal it.
  int x = 0;
  while (x < width) {
    while (x < width && (Pixel<Bpp>(row + static_cast<size_t>(x) * Bpp) & mask) == key) ++x;
    if (x == width) break;
    const int begin = x;
    while (x < width && (Pixel<Bpp>(row + static_cast<size_t>(x) * Bpp) & mask) != key) ++x;
    out.push_back(begin);
    out.push_back(x);
  }
}

}  // namespace

void OpaqueSpans::Build(const uint8_t* bits, ptrdiff_t pitch, int width, int height, int bytesPerPixel, uint32_t key,
                        uint32_t mask) {
  width_ = width;
  height_ = height;
  bytesPerPixel_ = bytesPerPixel;
  key_ = key & mask;
  mask_ = mask;
  segments_.clear();
  // One entry more than there are rows lets rowStart_[y + 1] close the last row too. A negative
  // height counts as no rows.
  rowStart_.assign(static_cast<size_t>(std::max(height, 0)) + 1, 0);
  allSelect_ = true;
  allOpaque_ = true;
  std::vector<int32_t> edges;
  for (int y = 0; y < height; ++y) {
    edges.clear();
    const uint8_t* row = bits + static_cast<ptrdiff_t>(y) * pitch;
    switch (bytesPerPixel) {
      case 2:
        ScanRow<2>(row, width, key_, mask, edges);
        break;
      case 3:
        ScanRow<3>(row, width, key_, mask, edges);
        break;
      default:
        ScanRow<4>(row, width, key_, mask, edges);
        break;
    }
    // The start is recorded before an empty row is skipped, so such a row gets a range of length
    // zero.
    rowStart_[static_cast<size_t>(y)] = static_cast<uint32_t>(segments_.size());
    const size_t runs = edges.size() / 2;
    if (runs != 1 || edges[0] != 0 || edges[1] != width) allOpaque_ = false;
    // A fully transparent row leaves allSelect_ as it is, because the keyed kernel writes nothing
    // there either.
    if (runs == 0) continue;
    const int64_t extentBytes = int64_t{edges.back() - edges.front()} * bytesPerPixel;
    // With 4-byte pixels, three runs over 17 pixels span 68 bytes, and 3 * 24 = 72 is more, so the
    // row selects. Over 18 pixels the extent is 72 and the runs are copied one by one. A single
    // run needs no comparing.
    const bool select = runs > 1 && static_cast<int64_t>(runs) * kBytesPerRunForCopy > extentBytes;
    if (!select) allSelect_ = false;
    if (select) {
      segments_.push_back(Segment{y, edges.front(), edges.back(), 1});
      continue;
    }
    for (size_t i = 0; i < edges.size(); i += 2) segments_.push_back(Segment{y, edges[i], edges[i + 1], 0});
  }
  rowStart_[static_cast<size_t>(std::max(height, 0))] = static_cast<uint32_t>(segments_.size());
}

// Only the shape and the key are compared, never the pixels, so the owner must drop the spans when
// the picture changes. The initial width of -1 matches no real picture.
bool OpaqueSpans::BuiltFor(int width, int height, int bytesPerPixel, uint32_t key, uint32_t mask) const {
  return width == width_ && height == height_ && bytesPerPixel == bytesPerPixel_ && (key & mask) == key_ &&
         mask == mask_;
}

#if defined(__x86_64__)
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

// The copy loop, compiled for each pixel size, for the baseline processor
// and with AVX2.
template <int Bpp>
struct SpanCopy {
  // Forced inlining puts this body into both Baseline and Avx2, where it is compiled with the
  // instructions each of them allows.
  __attribute__((always_inline)) static inline void Rows(const OpaqueSpans& o, uint8_t* dst, ptrdiff_t dstPitch,
                                                         const uint8_t* src, ptrdiff_t srcPitch, int left, int top,
                                                         int width, int rows) {
    // Both top and top + rows index rowStart_, so the rectangle has to stay within the rows that
    // were built.
    const OpaqueSpans::Segment* s = o.segments_.data() + o.rowStart_[static_cast<size_t>(top)];
    const OpaqueSpans::Segment* const end = o.segments_.data() + o.rowStart_[static_cast<size_t>(top + rows)];
    const int lo = left;
    const int hi = left + width;
    for (; s != end; ++s) {
      // With left = 10 and width = 20, a run [5, 15) is cut to [10, 15) and starts at offset 0. A
      // run beginning at 30 comes out empty and is skipped.
      const int from = std::max(s->begin, lo), to = std::min(s->end, hi);
      if (from >= to) continue;
      const ptrdiff_t y = s->row - top, x = static_cast<ptrdiff_t>(from - left) * Bpp;
      uint8_t* d = dst + y * dstPitch + x;
      const uint8_t* p = src + y * srcPitch + x;
      // A select segment may still contain key pixels, so it goes through the keyed kernel as a
      // single row. A plain segment holds only opaque pixels.
      if (s->select)
        CopyRowsKeyed(d, dstPitch, p, srcPitch, to - from, 1, Bpp, o.key_, o.mask_);
      else
        CopyRun(d, p, static_cast<size_t>(to - from) * Bpp);
    }
  }
  static void Baseline(const OpaqueSpans& o, uint8_t* dst, ptrdiff_t dstPitch, const uint8_t* src,
                       ptrdiff_t srcPitch, int left, int top, int width, int rows) {
    Rows(o, dst, dstPitch, src, srcPitch, left, top, width, rows);
  }
#if defined(__x86_64__)
  __attribute__((target("avx2"))) static void Avx2(const OpaqueSpans& o, uint8_t* dst, ptrdiff_t dstPitch,
                                                   const uint8_t* src, ptrdiff_t srcPitch, int left, int top,
                                                   int width, int rows) {
    Rows(o, dst, dstPitch, src, srcPitch, left, top, width, rows);
  }
#endif
};

template <int Bpp>
void CopySpans(const OpaqueSpans& o, uint8_t* dst, ptrdiff_t dstPitch, const uint8_t* src, ptrdiff_t srcPitch,
               int left, int top, int width, int rows) {
#if defined(__x86_64__)
  // The AVX2 version may run only after this check, as a processor without those instructions
  // would fault on it.
  if (HasAvx2()) {
    SpanCopy<Bpp>::Avx2(o, dst, dstPitch, src, srcPitch, left, top, width, rows);
    return;
  }
#endif
  SpanCopy<Bpp>::Baseline(o, dst, dstPitch, src, srcPitch, left, top, width, rows);
}

void OpaqueSpans::Copy(uint8_t* dst, ptrdiff_t dstPitch, const uint8_t* src, ptrdiff_t srcPitch, int left, int top,
                       int width, int rows) const {
  if (width <= 0 || rows <= 0) return;
  if (allOpaque_) {
    CopyRows(dst, dstPitch, src, srcPitch, static_cast<size_t>(width) * bytesPerPixel_, rows);
    return;
  }
  // One call covers the rectangle here, since the kernel compares each pixel itself and needs no
  // segments.
  if (allSelect_) {
    CopyRowsKeyed(dst, dstPitch, src, srcPitch, width, rows, bytesPerPixel_, key_, mask_);
    return;
  }
  switch (bytesPerPixel_) {
    case 2:
      CopySpans<2>(*this, dst, dstPitch, src, srcPitch, left, top, width, rows);
      break;
    case 3:
      CopySpans<3>(*this, dst, dstPitch, src, srcPitch, left, top, width, rows);
      break;
    default:
      CopySpans<4>(*this, dst, dstPitch, src, srcPitch, left, top, width, rows);
      break;
  }
}

}  // namespace platform::blit
