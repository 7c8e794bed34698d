/*
 * Converts rows of 5-6-5 pixels to 32-bit pixels and back, and finds what differs from a kept copy
 * of a picture. The public widening functions settle whether AVX2 is used and pass that to a
 * shared loop over the rows. In each row the vector code starts at the left and returns the column
 * it reached, and scalar code finishes from there. The loops that look for changes update the kept
 * copy as they go and gather one RowSpan per row, which relies on columns being visited from left
 * to right.
 */
#include "platform/host/rgb565_expansion.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace host {

// Red 16 (pixel 0x8000) becomes 16 << 3 | 16 >> 2 = 132, giving 0xFF840000; a full 31 becomes 248
// | 7 = 255. The vector versions must give exactly these values, since one row may be widened
// partly by each.
uint32_t WidenRgb565(uint16_t pixel) {
  const uint32_t r = pixel >> 11, g = (pixel >> 5) & 0x3F, b = pixel & 0x1F;
  return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// Each shift brings a component's top bits to their 5-6-5 place and the mask drops the rest, bits
// 24-31 included: 0xFF840000 >> 8 is 0x00FF8400, and masking with 0xF800 leaves 0x8000.
uint16_t NarrowToRgb565(uint32_t pixel) {
  return static_cast<uint16_t>(((pixel >> 8) & 0xF800) | ((pixel >> 5) & 0x07E0) | ((pixel >> 3) & 0x001F));
}

namespace {

// Copied bytewise because a row pointer with an arbitrary pitch need not be aligned for a 16-bit
// read.
uint16_t Load16(const uint8_t* at) {
  uint16_t v;
  std::memcpy(&v, at, 2);
  return v;
}

void Store32(uint8_t* at, uint32_t v) { std::memcpy(at, &v, 4); }

// Grows the span to take in [left, right). Calls must come in ascending column order, as `right`
// is simply replaced. Unchanged pixels in between are covered too: 16-32 followed by 48-64 gives
// 16-64.
void Include(RowSpan& span, int left, int right) {
  if (span.left == span.right) span.left = left;
  span.right = right;
}

#if defined(__SSE2__)
// Eight pixels in 16-bit lanes. A component moved to the top of its lane and
// multiplied by 0x0108 (5 bits) or 0x0104 (6 bits) has its widened value in
// the product's high half. Green and blue then make one word, opaque alpha
// and red the other, interleaved into 32-bit pixels.
inline void Widen8(__m128i p, uint8_t* dst) {
  const __m128i redMask = _mm_set1_epi16(static_cast<int16_t>(0xF800));
  const __m128i greenMask = _mm_set1_epi16(static_cast<int16_t>(0xFC00));
  const __m128i widen5 = _mm_set1_epi16(0x0108), widen6 = _mm_set1_epi16(0x0104);
  const __m128i alpha = _mm_set1_epi16(static_cast<int16_t>(0xFF00));
  // For red 16 the lane holds 0x8000, and 0x8000 * 0x0108 = 0x840000, whose high half is 0x84 =
  // 132, as WidenRgb565 gives.
  const __m128i r = _mm_mulhi_epu16(_mm_and_si128(p, redMask), widen5);
  // Shifting by 5 pushes red out of the lane but leaves blue below green, so the mask is needed.
  // Blue, shifted by 11 below, is alone in its lane and needs none.
  const __m128i g = _mm_mulhi_epu16(_mm_and_si128(_mm_slli_epi16(p, 5), greenMask), widen6);
  const __m128i b = _mm_mulhi_epu16(_mm_slli_epi16(p, 11), widen5);
  const __m128i gb = _mm_or_si128(_mm_slli_epi16(g, 8), b);
  const __m128i ar = _mm_or_si128(alpha, r);
  // The low word of each 32-bit pixel is green and blue, the high word alpha and red; the low
  // unpack gives pixels 0-3, the high one 4-7.
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_unpacklo_epi16(gb, ar));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16), _mm_unpackhi_epi16(gb, ar));
}

// The same for sixteen pixels. The middle quarters are swapped first, since
// the unpacks work within each 128-bit half.
__attribute__((target("avx2"), always_inline)) inline void Widen16(__m256i raw, uint8_t* dst) {
  const __m256i redMask = _mm256_set1_epi16(static_cast<int16_t>(0xF800));
  const __m256i greenMask = _mm256_set1_epi16(static_cast<int16_t>(0xFC00));
  const __m256i widen5 = _mm256_set1_epi16(0x0108), widen6 = _mm256_set1_epi16(0x0104);
  const __m256i alpha = _mm256_set1_epi16(static_cast<int16_t>(0xFF00));
  // 0xD8 puts the quarters in the order 0, 2, 1, 3. The low unpack then takes quarters 0 and 1
  // (pixels 0-7) and the high one 2 and 3; without the swap the output would be out of order.
  const __m256i p = _mm256_permute4x64_epi64(raw, 0xD8);
  const __m256i r = _mm256_mulhi_epu16(_mm256_and_si256(p, redMask), widen5);
  const __m256i g = _mm256_mulhi_epu16(_mm256_and_si256(_mm256_slli_epi16(p, 5), greenMask), widen6);
  const __m256i b = _mm256_mulhi_epu16(_mm256_slli_epi16(p, 11), widen5);
  const __m256i gb = _mm256_or_si256(_mm256_slli_epi16(g, 8), b);
  const __m256i ar = _mm256_or_si256(alpha, r);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_unpacklo_epi16(gb, ar));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 32), _mm256_unpackhi_epi16(gb, ar));
}

// The target attribute limits AVX2 instructions to the functions that carry it, so the rest still
// runs on processors without them. Call this only when HasAvx2 says yes.
__attribute__((target("avx2"))) int WidenRowAvx2(const uint8_t* src, uint8_t* dst, int width) {
  int x = 0;
  for (; x + 16 <= width; x += 16)
    Widen16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 2 * x)), dst + 4 * x);
  return x;
}

// Blocks of sixteen that equal `previous` are skipped; the others are
// widened and copied into `previous`, and added to `span`. Four blocks are
// compared at once first, since most of a frame is usually as it was.
__attribute__((target("avx2"), always_inline)) inline bool WidenChangedBlockAvx2(const uint8_t* src,
                                                                                 uint8_t* previous, uint8_t* dst,
                                                                                 int x, RowSpan& span) {
  const __m256i now = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 2 * x));
  const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(previous + 2 * x));
  // Equal lanes compare to all ones, so 32 set mask bits, read as an int, are -1. One differing
  // pixel is enough to have all sixteen widened.
  if (_mm256_movemask_epi8(_mm256_cmpeq_epi16(now, before)) == -1) return false;
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(previous + 2 * x), now);
  Widen16(now, dst + 4 * x);
  Include(span, x, x + 16);
  return true;
}

__attribute__((target("avx2"))) int WidenChangedRowAvx2(const uint8_t* src, uint8_t* previous, uint8_t* dst,
                                                        int width, RowSpan& span) {
  int x = 0;
  for (; x + 64 <= width; x += 64) {
    __m256i same = _mm256_set1_epi8(-1);
    for (int i = 0; i < 64; i += 16)
      same = _mm256_and_si256(same, _mm256_cmpeq_epi16(
                                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 2 * (x + i))),
                                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(previous + 2 * (x + i)))));
    // `same` keeps a zero from any of the four compares, so only 64 equal pixels are passed over
    // together; otherwise each block is tested again by itself.
    if (_mm256_movemask_epi8(same) == -1) continue;
    for (int i = 0; i < 64; i += 16) WidenChangedBlockAvx2(src, previous, dst, x + i, span);
  }
  for (; x + 16 <= width; x += 16) WidenChangedBlockAvx2(src, previous, dst, x, span);
  return x;
}

int WidenRowSse2(const uint8_t* src, uint8_t* dst, int width) {
  int x = 0;
  for (; x + 8 <= width; x += 8) Widen8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * x)), dst + 4 * x);
  return x;
}

// Starts at column `x`, so it can carry on where the AVX2 loop stopped or do just the last block
// of a row.
int WidenChangedRowSse2(const uint8_t* src, uint8_t* previous, uint8_t* dst, int width, RowSpan& span, int x) {
  for (; x + 8 <= width; x += 8) {
    const __m128i now = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * x));
    const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(previous + 2 * x));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(now, before)) == 0xFFFF) continue;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(previous + 2 * x), now);
    Widen8(now, dst + 4 * x);
    Include(span, x, x + 8);
  }
  return x;
}

// The processor is asked on the first call only; later calls return the stored answer.
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

// The row loops: each widens from the start what it can and gives how far it
// got; the scalar tail does the rest.
int WidenRowVector(const uint8_t* src, uint8_t* dst, int width, bool avx2) {
#if defined(__SSE2__)
  return avx2 ? WidenRowAvx2(src, dst, width) : WidenRowSse2(src, dst, width);
#else
  (void)src, (void)dst, (void)width, (void)avx2;
  // Zero columns done leaves the whole row to the scalar loop.
  return 0;
#endif
}

int WidenChangedRowVector(const uint8_t* src, uint8_t* previous, uint8_t* dst, int width, bool avx2,
                          RowSpan& span) {
#if defined(__SSE2__)
  // AVX2 takes blocks of sixteen; eight at a time finish what they can, and
  // a last block of eight ending with the row takes the rest (its pixels
  // already done compare equal now and are left alone).
  int x = avx2 ? WidenChangedRowAvx2(src, previous, dst, width, span) : 0;
  x = WidenChangedRowSse2(src, previous, dst, width, span, x);
  // At width 300 with AVX2, the blocks of sixteen reach 288 and one of eight reaches 296; the last
  // block then covers 292-299. A row narrower than 8 has no room for such a block and goes to the
  // scalar loop.
  if (x < width && width >= 8) {
    RowSpan last;
    WidenChangedRowSse2(src, previous, dst, width, last, width - 8);
    if (last.left != last.right) Include(span, last.left, width);
    x = width;
  }
  return x;
#else
  (void)src, (void)previous, (void)dst, (void)width, (void)avx2, (void)span;
  return 0;
#endif
}

bool UseAvx2() {
#if defined(__SSE2__)
  return HasAvx2();
#else
  return false;
#endif
}

void WidenRows(const void* src, ptrdiff_t srcPitch, void* dst, ptrdiff_t dstPitch, int width, int height,
               bool avx2) {
  const auto* s = static_cast<const uint8_t*>(src);
  auto* d = static_cast<uint8_t*>(dst);
  // The scalar loop begins at the column the vector code returned: at width 300 it does 12 pixels
  // after AVX2 and 4 after SSE2.
  for (int y = 0; y < height; ++y, s += srcPitch, d += dstPitch)
    for (int x = WidenRowVector(s, d, width, avx2); x < width; ++x) Store32(d + 4 * x, WidenRgb565(Load16(s + 2 * x)));
}

// `previous` and `dst` must stay in step: a pixel equal to `previous` is not written, so a `dst`
// with other contents would keep them there.
void WidenChangedRows(const void* src, ptrdiff_t srcPitch, void* previous, ptrdiff_t previousPitch, void* dst,
                      ptrdiff_t dstPitch, int width, int height, bool avx2, RowSpan* written) {
  const auto* s = static_cast<const uint8_t*>(src);
  auto* p = static_cast<uint8_t*>(previous);
  auto* d = static_cast<uint8_t*>(dst);
  for (int y = 0; y < height; ++y, s += srcPitch, p += previousPitch, d += dstPitch) {
    RowSpan span;
    for (int x = WidenChangedRowVector(s, p, d, width, avx2, span); x < width; ++x) {
      const uint16_t now = Load16(s + 2 * x);
      if (now == Load16(p + 2 * x)) continue;
      std::memcpy(p + 2 * x, &now, 2);
      Store32(d + 4 * x, WidenRgb565(now));
      Include(span, x, x + 1);
    }
    // The span starts empty for each row, so an unchanged row overwrites whatever its entry held
    // before.
    if (written) written[y] = span;
  }
}

}  // namespace

void WidenRgb565Rows(const void* src, ptrdiff_t srcPitch, void* dst, ptrdiff_t dstPitch, int width, int height) {
  WidenRows(src, srcPitch, dst, dstPitch, width, height, UseAvx2());
}

// Still uses SSE2 where it is compiled in; only the AVX2 path is turned off.
void WidenRgb565RowsWithoutAvx2(const void* src, ptrdiff_t srcPitch, void* dst, ptrdiff_t dstPitch, int width,
                                int height) {
  WidenRows(src, srcPitch, dst, dstPitch, width, height, false);
}

void WidenChangedRgb565Rows(const void* src, ptrdiff_t srcPitch, void* previous, ptrdiff_t previousPitch, void* dst,
                            ptrdiff_t dstPitch, int width, int height, RowSpan* written) {
  WidenChangedRows(src, srcPitch, previous, previousPitch, dst, dstPitch, width, height, UseAvx2(), written);
}

void WidenChangedRgb565RowsWithoutAvx2(const void* src, ptrdiff_t srcPitch, void* previous, ptrdiff_t previousPitch,
                                       void* dst, ptrdiff_t dstPitch, int width, int height, RowSpan* written) {
  WidenChangedRows(src, srcPitch, previous, previousPitch, dst, dstPitch, width, height, false, written);
}

void CopyChangedPixelRows(const void* src, ptrdiff_t srcPitch, void* kept, ptrdiff_t keptPitch, int width, int height,
                          RowSpan* written) {
  constexpr int kBlock = 16;
  const auto* s = static_cast<const uint8_t*>(src);
  auto* k = static_cast<uint8_t*>(kept);
  for (int y = 0; y < height; ++y, s += srcPitch, k += keptPitch) {
    RowSpan span;
    for (int x = 0; x < width; x += kBlock) {
      // The last block may be short: at width 300 it starts at 288 and compares 12 pixels, 24
      // bytes, so nothing past the row is touched.
      const size_t bytes = 2 * static_cast<size_t>(std::min(kBlock, width - x));
      if (std::memcmp(s + 2 * x, k + 2 * x, bytes) == 0) continue;
      std::memcpy(k + 2 * x, s + 2 * x, bytes);
      Include(span, x, x + static_cast<int>(bytes / 2));
    }
    // `written` is required here and needs `height` entries, while the widening loop accepts null.
    written[y] = span;
  }
}

void NarrowToRgb565Rows(const void* src, ptrdiff_t srcPitch, void* dst, ptrdiff_t dstPitch, int width, int height) {
  const auto* s = static_cast<const uint8_t*>(src);
  auto* d = static_cast<uint8_t*>(dst);
  for (int y = 0; y < height; ++y, s += srcPitch, d += dstPitch)
    for (int x = 0; x < width; ++x) {
      uint32_t v;
      std::memcpy(&v, s + 4 * x, 4);
      const uint16_t p = NarrowToRgb565(v);
      std::memcpy(d + 2 * x, &p, 2);
    }
}

}  // namespace host
