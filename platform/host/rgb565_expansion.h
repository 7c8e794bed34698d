// 5-6-5 pixels to and from the 32-bit pixels of a 24-bit display (blue in
// bits 0-7, green 8-15, red 16-23, bits 24-31 set, so an alpha channel reads
// opaque). Widening repeats each component's top bits in its new low bits,
// so black and white stay black and white, and narrowing (dropping the low
// bits) gives back the 5-6-5 value the pixel was widened from.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

uint32_t WidenRgb565(uint16_t pixel);
uint16_t NarrowToRgb565(uint32_t pixel);

// `width` x `height` pixels, rows `srcPitch` and `dstPitch` bytes apart.
void WidenRgb565Rows(const void* src, ptrdiff_t srcPitch, void* dst, ptrdiff_t dstPitch, int width, int height);
// The same without AVX2, as machines that lack it run it (tests run both).
void WidenRgb565RowsWithoutAvx2(const void* src, ptrdiff_t srcPitch, void* dst, ptrdiff_t dstPitch, int width,
                                int height);
void NarrowToRgb565Rows(const void* src, ptrdiff_t srcPitch, void* dst, ptrdiff_t dstPitch, int width, int height);

}  // namespace host
