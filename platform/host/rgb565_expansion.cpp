#include "platform/host/rgb565_expansion.h"

#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace host {

uint32_t WidenRgb565(uint16_t pixel) {
  const uint32_t r = pixel >> 11, g = (pixel >> 5) & 0x3F, b = pixel & 0x1F;
  return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

uint16_t NarrowToRgb565(uint32_t pixel) {
  return static_cast<uint16_t>(((pixel >> 8) & 0xF800) | ((pixel >> 5) & 0x07E0) | ((pixel >> 3) & 0x001F));
}

namespace {

void WidenTail(const uint8_t* src, uint8_t* dst, int x, int width) {
  for (; x < width; ++x) {
    uint16_t p;
    std::memcpy(&p, src + 2 * x, 2);
    const uint32_t v = WidenRgb565(p);
    std::memcpy(dst + 4 * x, &v, 4);
  }
}

#if defined(__SSE2__)
// As WidenRow below, sixteen pixels at a time. The load's middle quarters
// are swapped first: the unpacks work within each 128-bit half.
__attribute__((target("avx2"))) void WidenRowAvx2(const uint8_t* src, uint8_t* dst, int width) {
  const __m256i redMask = _mm256_set1_epi16(static_cast<int16_t>(0xF800));
  const __m256i greenMask = _mm256_set1_epi16(static_cast<int16_t>(0xFC00));
  const __m256i widen5 = _mm256_set1_epi16(0x0108), widen6 = _mm256_set1_epi16(0x0104);
  const __m256i alpha = _mm256_set1_epi16(static_cast<int16_t>(0xFF00));
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    const __m256i p =
        _mm256_permute4x64_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 2 * x)), 0xD8);
    const __m256i r = _mm256_mulhi_epu16(_mm256_and_si256(p, redMask), widen5);
    const __m256i g = _mm256_mulhi_epu16(_mm256_and_si256(_mm256_slli_epi16(p, 5), greenMask), widen6);
    const __m256i b = _mm256_mulhi_epu16(_mm256_slli_epi16(p, 11), widen5);
    const __m256i gb = _mm256_or_si256(_mm256_slli_epi16(g, 8), b);
    const __m256i ar = _mm256_or_si256(alpha, r);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * x), _mm256_unpacklo_epi16(gb, ar));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * x + 32), _mm256_unpackhi_epi16(gb, ar));
  }
  WidenTail(src, dst, x, width);
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

void WidenRow(const uint8_t* src, uint8_t* dst, int width) {
  int x = 0;
#if defined(__SSE2__)
  // Eight pixels at a time, in 16-bit lanes. A component moved to the top of
  // its lane and multiplied by 0x0108 (5 bits) or 0x0104 (6 bits) has its
  // widened value in the product's high half. Green and blue then make one
  // word, opaque alpha and red the other, interleaved into 32-bit pixels.
  const __m128i redMask = _mm_set1_epi16(static_cast<int16_t>(0xF800));
  const __m128i greenMask = _mm_set1_epi16(static_cast<int16_t>(0xFC00));
  const __m128i widen5 = _mm_set1_epi16(0x0108), widen6 = _mm_set1_epi16(0x0104);
  const __m128i alpha = _mm_set1_epi16(static_cast<int16_t>(0xFF00));
  for (; x + 8 <= width; x += 8) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * x));
    const __m128i r = _mm_mulhi_epu16(_mm_and_si128(p, redMask), widen5);
    const __m128i g = _mm_mulhi_epu16(_mm_and_si128(_mm_slli_epi16(p, 5), greenMask), widen6);
    const __m128i b = _mm_mulhi_epu16(_mm_slli_epi16(p, 11), widen5);
    const __m128i gb = _mm_or_si128(_mm_slli_epi16(g, 8), b);
    const __m128i ar = _mm_or_si128(alpha, r);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * x), _mm_unpacklo_epi16(gb, ar));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * x + 16), _mm_unpackhi_epi16(gb, ar));
  }
#endif
  WidenTail(src, dst, x, width);
}

}  // namespace

void WidenRgb565Rows(const void* src, ptrdiff_t srcPitch, void* dst, ptrdiff_t dstPitch, int width, int height) {
  const auto* s = static_cast<const uint8_t*>(src);
  auto* d = static_cast<uint8_t*>(dst);
#if defined(__SSE2__)
  if (HasAvx2()) {
    for (int y = 0; y < height; ++y, s += srcPitch, d += dstPitch) WidenRowAvx2(s, d, width);
    return;
  }
#endif
  WidenRgb565RowsWithoutAvx2(src, srcPitch, dst, dstPitch, width, height);
}

void WidenRgb565RowsWithoutAvx2(const void* src, ptrdiff_t srcPitch, void* dst, ptrdiff_t dstPitch, int width,
                                int height) {
  const auto* s = static_cast<const uint8_t*>(src);
  auto* d = static_cast<uint8_t*>(dst);
  for (int y = 0; y < height; ++y, s += srcPitch, d += dstPitch) WidenRow(s, d, width);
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
