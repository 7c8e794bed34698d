// Smoke, SmokeFade, Blur and BlurFade: pixels replaced by the average of
// their four neighbours, as the rectangle was before the call.
#include <algorithm>
#include <vector>

#include "draw/display.h"
#include "draw/pixel_effects.h"
#include "draw/pixel_effects_common.h"
#include "draw/pixels16.h"

namespace ktDraw {

namespace {

// Which components Average lowers by one level; the default fades none.
struct Fade {
  bool red = false, green = false, blue = false;
};

// The rectangle's pixels as they were, read with neighbours outside it
// standing in as the nearest pixel inside.
class Original {
 public:
  // Reads through Row, so the surface must already be locked. Index relies on area_ and width_,
  // which are set before the copy starts.
  Original(const LockedSurface& s, const EffectArea& a) : area_(a), width_(a.right - a.left) {
    pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(a.bottom - a.top));
    for (int32_t y = a.top; y < a.bottom; ++y)
      std::copy(s.Row(y) + a.left, s.Row(y) + a.right, pixels_.begin() + Index(a.left, y));
  }
  uint16_t At(int32_t x, int32_t y) const {
    // The area must not be empty, because std::clamp needs its lower bound to be no greater than
    // its upper one. At a corner two of the four neighbours fall back to the corner pixel itself.
    x = std::clamp(x, area_.left, area_.right - 1);
    y = std::clamp(y, area_.top, area_.bottom - 1);
    return pixels_[Index(x, y)];
  }
  // The average of the four neighbours of (x, y), faded as asked.
  uint16_t Average(int32_t x, int32_t y, const Fade& fade) const {
    // Components are summed separately so that one cannot carry into the next. The centre pixel
    // does not count, except where it stands in for a neighbour beyond the edge.
    Levels sum;
    for (const uint16_t p : {At(x - 1, y), At(x + 1, y), At(x, y - 1), At(x, y + 1)}) {
      const Levels l = LevelsOf(p);
      sum.red += l.red, sum.green += l.green, sum.blue += l.blue;
    }
    // The division drops the remainder: levels 10, 11, 11 and 11 add up to 43 and give 10, or 9
    // with the fade. The test for 0 keeps a level from going negative, which PixelOfLevels does
    // not allow.
    Levels average{sum.red / 4, sum.green / 4, sum.blue / 4};
    if (fade.red && average.red > 0) --average.red;
    if (fade.green && average.green > 0) --average.green;
    if (fade.blue && average.blue > 0) --average.blue;
    return PixelOfLevels(average);
  }

 private:
  size_t Index(int32_t x, int32_t y) const {
    // Row by row from the area's top-left corner: with left 10, top 20 and width 5, the pixel (12,
    // 21) has index 7.
    return static_cast<size_t>(y - area_.top) * static_cast<size_t>(width_) + static_cast<size_t>(x - area_.left);
  }
  EffectArea area_;
  int32_t width_;
  std::vector<uint16_t> pixels_;
};

int SmokeWith(const Fade& fade, int32_t x, int32_t y, int32_t width, int32_t height) {
  LockedSurface back(BackBuffer());
  EffectArea a;
  if (int ready = PrepareSixteenBit(back, x, y, width, height, a); ready >= 0) return ready;
  // The copy is needed because averaging around row + 1 also reads row, which this loop is
  // overwriting.
  const Original before(back, a);
  // Stops one row early since each row is filled from the one below; an area one row high is left
  // as it was and draws no noise.
  for (int32_t row = a.top; row + 1 < a.bottom; ++row) {
    uint16_t* out = back.Row(row);
    for (int32_t col = a.left; col < a.right; ++col)
      out[col] = NextNoise() == 0 ? before.At(col, row + 1) : before.Average(col, row + 1, fade);
  }
  return 1;
}

int BlurWith(const Fade& fade, int32_t x, int32_t y, int32_t width, int32_t height) {
  LockedSurface back(BackBuffer());
  EffectArea a;
  if (int ready = PrepareSixteenBit(back, x, y, width, height, a); ready >= 0) return ready;
  // Without the copy, the left and upper neighbours would already be blurred when a pixel is
  // averaged.
  const Original before(back, a);
  for (int32_t row = a.top; row < a.bottom; ++row) {
    uint16_t* out = back.Row(row);
    for (int32_t col = a.left; col < a.right; ++col) out[col] = before.Average(col, row, fade);
  }
  return 1;
}

// Any value other than 0 turns a component's fade on, negative ones included.
Fade FadeOf(int32_t red, int32_t green, int32_t blue) { return {red != 0, green != 0, blue != 0}; }

}  // namespace

int Smoke(int32_t x, int32_t y, int32_t width, int32_t height) { return SmokeWith({}, x, y, width, height); }

int SmokeFade(int32_t fadeRed, int32_t fadeGreen, int32_t fadeBlue, int32_t x, int32_t y, int32_t width,
              int32_t height) {
  return SmokeWith(FadeOf(fadeRed, fadeGreen, fadeBlue), x, y, width, height);
}

int Blur(int32_t x, int32_t y, int32_t width, int32_t height) { return BlurWith({}, x, y, width, height); }

int BlurFade(int32_t fadeRed, int32_t fadeGreen, int32_t fadeBlue, int32_t x, int32_t y, int32_t width,
             int32_t height) {
  return BlurWith(FadeOf(fadeRed, fadeGreen, fadeBlue), x, y, width, height);
}

}  // namespace ktDraw
