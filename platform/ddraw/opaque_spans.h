// The opaque runs of a colour-keyed picture: for every row, the runs of
// pixels that a keyed copy writes. Built once per picture and key, they let a
// keyed copy skip transparent pixels without looking at them, and copy the
// opaque ones as plain bytes. Rows cut into many short runs are copied with
// the compare-and-select kernel over their opaque extent instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::blit {

class OpaqueSpans {
 public:
  // Scans the whole picture: a pixel is opaque when (value AND mask) != key.
  void Build(const uint8_t* bits, ptrdiff_t pitch, int width, int height, int bytesPerPixel, uint32_t key,
             uint32_t mask);

  // True when the spans were built for this picture size, pixel size and key.
  bool BuiltFor(int width, int height, int bytesPerPixel, uint32_t key, uint32_t mask) const;

  // Copies the opaque pixels of the picture's rectangle with top-left corner
  // (left, top) and size width x rows. `src` points at that corner's pixel in
  // memory laid out like the picture (rows srcPitch apart). The rectangle
  // must lie inside the picture. Writes exactly what CopyRowsKeyed writes.
  void Copy(uint8_t* dst, ptrdiff_t dstPitch, const uint8_t* src, ptrdiff_t srcPitch, int left, int top, int width,
            int rows) const;

  // For tests: whether row y is copied with compare-and-select, and the
  // pieces a copy of row y works through (its runs, or its one extent).
  bool RowUsesSelect(int y) const { return SpanCount(y) > 0 && segments_[rowStart_[static_cast<size_t>(y)]].select; }
  int SpanCount(int y) const {
    return static_cast<int>(rowStart_[static_cast<size_t>(y) + 1] - rowStart_[static_cast<size_t>(y)]);
  }

 private:
  // One piece of a row's work: the opaque run [begin, end) copied as bytes,
  // or, for a row cut into many short runs, the row's opaque extent
  // [begin, end) taken through compare-and-select.
  struct Segment {
    int32_t row, begin, end;
    uint32_t select;
  };
  template <int Bpp>
  friend struct SpanCopy;
  std::vector<Segment> segments_;   // row by row, left to right
  std::vector<uint32_t> rowStart_;  // row y's segments: [rowStart_[y], rowStart_[y + 1])
  int width_ = -1, height_ = -1, bytesPerPixel_ = 0;
  uint32_t key_ = 0, mask_ = 0;
  bool allSelect_ = false;  // every non-empty row selects: one kernel call does it all
  bool allOpaque_ = false;  // no key pixel at all: a plain copy does it all
};

}  // namespace platform::blit
