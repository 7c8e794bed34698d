/*
 * Copies, colour-keys and fills rows of raw pixels, keeping no state but one remembered processor
 * check. A keyed copy masks the key first and then goes by pixel size: 2 and 4 bytes take the AVX2
 * or SSE2 kernel where the build has them, 3 bytes the scalar loop. Each vector kernel passes rows
 * narrower than one of its vectors down to the next simpler one. Plain copies, and fills whose
 * pixel bytes are all equal, become a single memcpy or memset when the rows lie without gaps.
 */
#include "platform/ddraw/blitter.h"

#include "platform/pixel_buffer.h"

#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
// Guards the AVX2 kernels as well, since they hand their narrow rows to the SSE2 one.
#define QUILLON_BLIT_SSE2 1
#endif

namespace platform::blit {
namespace {

// One row copy. Rows are short (a sprite is 100 bytes wide), so this avoids
// the call into memcpy and the string instructions GCC inlines for it.
inline void CopyRow(uint8_t* d, const uint8_t* s, size_t n) {
#if QUILLON_BLIT_SSE2
  if (n >= 16) {
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
      __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 16));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), a);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 16), b);
    }
    if (i + 16 <= n) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
      i += 16;
    }
    // The last 1 to 15 bytes are covered by a vector that ends exactly at the row's end and
    // overlaps bytes already copied. For n = 100 the loop stops at i = 96 and this writes bytes 84
    // to 99, never past the row.
    if (i < n)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 16),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 16)));
    return;
  }
#endif
  if (n >= 8) {
    uint64_t a, b;
    std::memcpy(&a, s, 8);
    std::memcpy(&b, s + n - 8, 8);
    std::memcpy(d, &a, 8);
    std::memcpy(d + n - 8, &b, 8);
  } else if (n >= 4) {
    uint32_t a, b;
    std::memcpy(&a, s, 4);
    std::memcpy(&b, s + n - 4, 4);
    std::memcpy(d, &a, 4);
    std::memcpy(d + n - 4, &b, 4);
  } else {
    for (size_t i = 0; i < n; ++i) d[i] = s[i];
  }
}

// Expects key already ANDed with mask, because only the source pixel is masked here. A pixel that
// differs is stored whole, with the bits outside the mask kept. The memcpy calls allow rows that
// are not aligned to the pixel size.
void KeyedRowScalar(uint8_t* d, const uint8_t* s, int width, int bpp, uint32_t key, uint32_t mask) {
  switch (bpp) {
    case 2:
      for (int x = 0; x < width; ++x) {
        uint16_t v;
        std::memcpy(&v, s + 2 * x, 2);
        if ((v & mask) != key) std::memcpy(d + 2 * x, &v, 2);
      }
      break;
    case 4:
      for (int x = 0; x < width; ++x) {
        uint32_t v;
        std::memcpy(&v, s + 4 * x, 4);
        if ((v & mask) != key) std::memcpy(d + 4 * x, &v, 4);
      }
      break;
    default:
      for (int x = 0; x < width; ++x) {
        uint32_t v = LoadPixel(s + 3 * x, 3);
        if ((v & mask) != key) StorePixel(d + 3 * x, 3, v);
      }
      break;
  }
}

#if QUILLON_BLIT_SSE2
// Compare-and-select, eight 16-bit or four 32-bit pixels at a time. The last
// vector of a row overlaps the one before it; selecting twice gives the same
// result, so no scalar tail is needed once a row holds one full vector.
template <int Bpp>
inline __m128i SelectSse2(__m128i src, __m128i dst, __m128i key, __m128i mask) {
  // A lane that matches the key becomes all ones and keeps the destination pixel; the others are
  // zero and take the source pixel, unmasked.
  __m128i eq = Bpp == 2 ? _mm_cmpeq_epi16(_mm_and_si128(src, mask), key)
                        : _mm_cmpeq_epi32(_mm_and_si128(src, mask), key);
  return _mm_or_si128(_mm_and_si128(eq, dst), _mm_andnot_si128(eq, src));
}

// For Bpp 2 or 4 only, with key already masked. Unlike the scalar loop, this also writes the
// keyed-out pixels, putting back the value it read, so nothing else may change the destination row
// meanwhile.
template <int Bpp>
void KeyedRowsSse2(uint8_t* dst, ptrdiff_t dstPitch, const uint8_t* src, ptrdiff_t srcPitch, int width, int rows,
                   uint32_t key, uint32_t mask) {
  constexpr int lanes = 16 / Bpp;
  const __m128i k = Bpp == 2 ? _mm_set1_epi16(static_cast<short>(key)) : _mm_set1_epi32(static_cast<int>(key));
  const __m128i m = Bpp == 2 ? _mm_set1_epi16(static_cast<short>(mask)) : _mm_set1_epi32(static_cast<int>(mask));
  const size_t bytes = static_cast<size_t>(width) * Bpp;
  for (int y = 0; y < rows; ++y, dst += dstPitch, src += srcPitch) {
    // Below one full vector (8 pixels of 2 bytes, 4 of 4 bytes) the subtraction for the tail's
    // offset would wrap below zero.
    if (width < lanes) {
      KeyedRowScalar(dst, src, width, Bpp, key, mask);
      continue;
    }
    // The tail is computed from the untouched destination before the main
    // loop stores: reloading just-stored bytes would stall the store buffer.
    const size_t last = bytes - 16;
    const __m128i tail = SelectSse2<Bpp>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + last)),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + last)), k, m);
    for (size_t i = 0; i + 16 <= bytes; i += 16) {
      __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
      __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), SelectSse2<Bpp>(s, d, k, m));
    }
    // Ends the row. With 11 pixels of 2 bytes (22 bytes) the loop wrote bytes 0 to 15 and this
    // writes 6 to 21; where they overlap, both hold the same selection.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + last), tail);
  }
}

// The same with 256-bit vectors where the processor has AVX2.
template <int Bpp>
__attribute__((target("avx2"), always_inline)) inline __m256i SelectedAvx2(const uint8_t* dst, const uint8_t* src,
                                                                         __m256i k, __m256i m) {
  __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
  __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
  __m256i sm = _mm256_and_si256(s, m);
  __m256i eq = Bpp == 2 ? _mm256_cmpeq_epi16(sm, k) : _mm256_cmpeq_epi32(sm, k);
  // The blend takes d where eq is set, so matching pixels keep the destination.
  return _mm256_blendv_epi8(s, d, eq);
}

// Compiled for AVX2 whatever the rest of the build targets, so it may be called only after HasAvx2
// has said yes.
template <int Bpp>
__attribute__((target("avx2"))) void KeyedRowsAvx2(uint8_t* dst, ptrdiff_t dstPitch, const uint8_t* src,
                                                   ptrdiff_t srcPitch, int width, int rows, uint32_t key,
                                                   uint32_t mask) {
  constexpr int lanes = 32 / Bpp;
  const __m256i k = Bpp == 2 ? _mm256_set1_epi16(static_cast<short>(key)) : _mm256_set1_epi32(static_cast<int>(key));
  const __m256i m =
      Bpp == 2 ? _mm256_set1_epi16(static_cast<short>(mask)) : _mm256_set1_epi32(static_cast<int>(mask));
  const size_t bytes = static_cast<size_t>(width) * Bpp;
  for (int y = 0; y < rows; ++y, dst += dstPitch, src += srcPitch) {
    if (width < lanes) {
      // One row at a time goes down the chain: at 2 bytes per pixel, 12 pixels still fill an SSE2
      // vector, while 5 end in the scalar loop.
      KeyedRowsSse2<Bpp>(dst, dstPitch, src, srcPitch, width, 1, key, mask);
      continue;
    }
    const size_t last = bytes - 32;
    const __m256i tail = SelectedAvx2<Bpp>(dst + last, src + last, k, m);
    for (size_t i = 0; i + 32 <= bytes; i += 32)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), SelectedAvx2<Bpp>(dst + i, src + i, k, m));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + last), tail);
  }
}

bool HasAvx2() {
  // The static makes the processor query run once, on the first call.
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

}  // namespace

void CopyRows(uint8_t* dst, ptrdiff_t dstPitch, const uint8_t* src, ptrdiff_t srcPitch, size_t bytes, int rows) {
  if (bytes == 0) return;
  // One memcpy is right only when both pitches equal the row size. With 100-byte rows at a pitch
  // of 112 it would also overwrite the 12 bytes between rows, so such rows go singly.
  if (static_cast<size_t>(dstPitch) == bytes && static_cast<size_t>(srcPitch) == bytes) {
    std::memcpy(dst, src, bytes * static_cast<size_t>(rows));
    return;
  }
  for (int y = 0; y < rows; ++y, dst += dstPitch, src += srcPitch) CopyRow(dst, src, bytes);
}

void CopyRowsKeyedScalar(uint8_t* dst, ptrdiff_t dstPitch, const uint8_t* src, ptrdiff_t srcPitch, int width,
                         int rows, int bytesPerPixel, uint32_t key, uint32_t compareMask) {
  // Masks the key itself, so it can be called directly; masking again after CopyRowsKeyed changes
  // nothing.
  for (int y = 0; y < rows; ++y, dst += dstPitch, src += srcPitch)
    KeyedRowScalar(dst, src, width, bytesPerPixel, key & compareMask, compareMask);
}

void CopyRowsKeyed(uint8_t* dst, ptrdiff_t dstPitch, const uint8_t* src, ptrdiff_t srcPitch, int width, int rows,
                   int bytesPerPixel, uint32_t key, uint32_t compareMask) {
  if (width <= 0 || rows <= 0) return;
  // Key bits outside the mask could never match a masked pixel: with mask 0x00FFFFFF, key
  // 0xFFFF00FF must become 0x00FF00FF.
  key &= compareMask;
#if QUILLON_BLIT_SSE2
  if (bytesPerPixel == 2) {
    if (HasAvx2())
      KeyedRowsAvx2<2>(dst, dstPitch, src, srcPitch, width, rows, key, compareMask);
    else
      KeyedRowsSse2<2>(dst, dstPitch, src, srcPitch, width, rows, key, compareMask);
    return;
  }
  if (bytesPerPixel == 4) {
    if (HasAvx2())
      KeyedRowsAvx2<4>(dst, dstPitch, src, srcPitch, width, rows, key, compareMask);
    else
      KeyedRowsSse2<4>(dst, dstPitch, src, srcPitch, width, rows, key, compareMask);
    return;
  }
#endif
  // Reached by 3-byte pixels, which do not divide a vector evenly, and by every size in a build
  // without SSE2.
  CopyRowsKeyedScalar(dst, dstPitch, src, srcPitch, width, rows, bytesPerPixel, key, compareMask);
}

void FillRows(uint8_t* dst, ptrdiff_t pitch, int width, int rows, int bytesPerPixel, uint32_t value) {
  // Must precede the conversion to size_t, which would turn a negative width into a huge byte
  // count.
  if (width <= 0 || rows <= 0) return;
  const size_t bytes = static_cast<size_t>(width) * bytesPerPixel;
  uint8_t b0 = static_cast<uint8_t>(value);
  // memset repeats one byte, so it serves only when all bytes of the pixel agree: at 2 bytes per
  // pixel 0x7C7C qualifies, 0x7C00 does not.
  bool uniform = true;
  for (int i = 1; i < bytesPerPixel; ++i)
    if (static_cast<uint8_t>(value >> (8 * i)) != b0) uniform = false;
  if (uniform) {
    if (static_cast<size_t>(pitch) == bytes) {
      std::memset(dst, b0, bytes * static_cast<size_t>(rows));
      return;
    }
    for (int y = 0; y < rows; ++y, dst += pitch) std::memset(dst, b0, bytes);
    return;
  }
  // Build one row of the pattern, then copy it to every row.
  uint8_t* first = dst;
  for (int x = 0; x < width; ++x) StorePixel(first + static_cast<size_t>(x) * bytesPerPixel, bytesPerPixel, value);
  dst += pitch;
  for (int y = 1; y < rows; ++y, dst += pitch) CopyRow(dst, first, bytes);
}

}  // namespace platform::blit
