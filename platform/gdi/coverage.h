// Which pixels of an area a shape covers, rasterised by Cairo without
// antialiasing: a pixel is covered when its centre lies inside the shape.
// Coordinates are the DC's pixel coordinates (pixel (x, y) spans x .. x + 1);
// shapes may reach far outside the area, they are clipped before Cairo sees
// them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/pixel_codec.h"

namespace platform::gdi {

struct PointD {
  double x = 0, y = 0;
};

class Coverage {
 public:
  explicit Coverage(const PixelRect& area);
  ~Coverage();
  Coverage(const Coverage&) = delete;
  Coverage& operator=(const Coverage&) = delete;

  // The inside of the closed polygon by the alternate (even-odd) rule.
  void FillPolygon(const std::vector<PointD>& points);
  // Each segment stroked `width` wide with round ends; joined into one
  // polyline this gives round joins.
  void StrokeSegments(const std::vector<PointD>& from, const std::vector<PointD>& to, double width);

  // Calls visit(x, y) for every covered pixel, row by row.
  template <class Visit>
  void ForEachCovered(Visit visit) const {
    if (width_ == 0 || height_ == 0) return;
    const uint8_t* data = Finished();
    if (!data) return;  // Cairo could not make the mask
    for (int32_t y = 0; y < height_; ++y) {
      const uint8_t* row = data + static_cast<ptrdiff_t>(y) * stride_;
      for (int32_t x = 0; x < width_; ++x)
        if (row[x]) visit(area_.left + x, area_.top + y);
    }
  }

 private:
  // The mask with every drawing finished.
  const uint8_t* Finished() const;
  PixelRect area_;
  int32_t width_ = 0, height_ = 0, stride_ = 0;
  struct Cairo;
  Cairo* cairo_ = nullptr;
};

// The cubic curves from points[0] through each following three points
// (start, two controls, end) as a polyline within `tolerance` pixels of the
// curves. Empty when the count is not 3n + 1 or a point lies farther than
// 2^22 from the origin (Cairo's coordinates would overflow).
std::vector<PointD> FlattenBeziers(const std::vector<PointD>& points, double tolerance);

}  // namespace platform::gdi
