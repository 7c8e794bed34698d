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
// The columns [left, right) of a row that were written; empty (left ==
// right == 0) when none were.
struct RowSpan {
  int left = 0, right = 0;
};

// As WidenRgb565Rows, but only the pixels that differ from `previous` (the
// 5-6-5 picture `dst` was last widened from, rows `previousPitch` bytes
// apart), which then takes them: where little changes from one frame to the
// next, little of `dst` is written (a window picture that the display
// server reads between frames is costly to write). When `written` is given
// (`height` entries), each row's entry spans every pixel of it that changed.
void WidenChangedRgb565Rows(const void* src, ptrdiff_t srcPitch, void* previous, ptrdiff_t previousPitch, void* dst,
                            ptrdiff_t dstPitch, int width, int height, RowSpan* written);
// The changed-pixel loop without widening: the 16-bit pixels of `src` that
// differ from `kept` are copied into it, in blocks of sixteen, and each
// row's entry of `written` spans them.
void CopyChangedPixelRows(const void* src, ptrdiff_t srcPitch, void* kept, ptrdiff_t keptPitch, int width, int height,
                          RowSpan* written);
// The two loops without AVX2, as machines that lack it run them (the tests
// run both).
void WidenRgb565RowsWithoutAvx2(const void* src, ptrdiff_t srcPitch, void* dst, ptrdiff_t dstPitch, int width,
                                int height);
void WidenChangedRgb565RowsWithoutAvx2(const void* src, ptrdiff_t srcPitch, void* previous, ptrdiff_t previousPitch,
                                       void* dst, ptrdiff_t dstPitch, int width, int height, RowSpan* written);
void NarrowToRgb565Rows(const void* src, ptrdiff_t srcPitch, void* dst, ptrdiff_t dstPitch, int width, int height);

}  // namespace host
