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

// One run of opaque pixels in a row: columns [begin, end).
struct OpaqueRun {
  int32_t begin, end;
};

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

  // For tests: whether row y is copied with compare-and-select.
  bool RowUsesSelect(int y) const { return rows_[static_cast<size_t>(y)].select; }
  int SpanCount(int y) const { return static_cast<int>(rows_[static_cast<size_t>(y)].count); }

 private:
  struct Row {
    uint32_t first = 0, count = 0;  // spans_[first .. first + count)
    bool select = false;
  };
  friend struct SpanCopy;
  std::vector<OpaqueRun> spans_;
  std::vector<Row> rows_;
  int width_ = -1, height_ = -1, bytesPerPixel_ = 0;
  uint32_t key_ = 0, mask_ = 0;
  bool allSelect_ = false;  // every non-empty row selects: one kernel call does it all
  bool allOpaque_ = false;  // no key pixel at all: a plain copy does it all
};

}  // namespace platform::blit
