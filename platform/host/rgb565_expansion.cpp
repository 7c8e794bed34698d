#include "platform/host/rgb565_expansion.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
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

void WidenRow(const uint8_t* src, uint8_t* dst, int width) {
  int x = 0;
#if defined(__SSE2__)
  // Eight pixels at a time, in 16-bit lanes: green and blue as one word,
  // opaque alpha and red as the other, then interleaved into 32-bit pixels.
  const __m128i mask03 = _mm_set1_epi16(0x03), mask07 = _mm_set1_epi16(0x07);
  const __m128i maskf8 = _mm_set1_epi16(0xF8), maskfc = _mm_set1_epi16(0xFC), alpha = _mm_set1_epi16(-256);
  for (; x + 8 <= width; x += 8) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * x));
    const __m128i b =
        _mm_or_si128(_mm_and_si128(_mm_slli_epi16(p, 3), maskf8), _mm_and_si128(_mm_srli_epi16(p, 2), mask07));
    const __m128i g =
        _mm_or_si128(_mm_and_si128(_mm_srli_epi16(p, 3), maskfc), _mm_and_si128(_mm_srli_epi16(p, 9), mask03));
    const __m128i r = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(p, 8), maskf8), _mm_srli_epi16(p, 13));
    const __m128i gb = _mm_or_si128(_mm_slli_epi16(g, 8), b);
    const __m128i ar = _mm_or_si128(alpha, r);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * x), _mm_unpacklo_epi16(gb, ar));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * x + 16), _mm_unpackhi_epi16(gb, ar));
  }
#endif
  for (; x < width; ++x) {
    uint16_t p;
    std::memcpy(&p, src + 2 * x, 2);
    const uint32_t v = WidenRgb565(p);
    std::memcpy(dst + 4 * x, &v, 4);
  }
}

}  // namespace

void WidenRgb565Rows(const void* src, ptrdiff_t srcPitch, void* dst, ptrdiff_t dstPitch, int width, int height) {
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
