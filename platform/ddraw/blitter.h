// The stand-in's blitter kernels: row copies, source-colour-keyed copies and
// fills over raw pixel memory. Callers have already checked every rectangle
// against its surface; the kernels never look outside the rows they are given.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::blit {

// Copies `rows` rows of `bytes` bytes. Source and destination must not overlap.
void CopyRows(uint8_t* dst, ptrdiff_t dstPitch, const uint8_t* src, ptrdiff_t srcPitch, size_t bytes, int rows);

// Copies `width` x `rows` pixels, leaving out every source pixel whose value
// (AND compareMask) equals key. bytesPerPixel is 2, 3 or 4. No overlap.
void CopyRowsKeyed(uint8_t* dst, ptrdiff_t dstPitch, const uint8_t* src, ptrdiff_t srcPitch, int width, int rows,
                   int bytesPerPixel, uint32_t key, uint32_t compareMask);

// The same, one pixel at a time: the portable path, and the reference the
// vector path is checked against.
void CopyRowsKeyedScalar(uint8_t* dst, ptrdiff_t dstPitch, const uint8_t* src, ptrdiff_t srcPitch, int width,
                         int rows, int bytesPerPixel, uint32_t key, uint32_t compareMask);

// Fills `width` x `rows` pixels with value (its low bytesPerPixel bytes).
void FillRows(uint8_t* dst, ptrdiff_t pitch, int width, int rows, int bytesPerPixel, uint32_t value);

}  // namespace platform::blit
