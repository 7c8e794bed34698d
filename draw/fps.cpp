/*
 * Counts calls against the millisecond clock, turns the count into a rate when a 2-second sample
 * ends, and draws the latest rate with its highest and lowest values on each call.
 */
#include "draw/fps.h"

#include <cstdio>

#include "draw/records.h"
#include "draw/small_text.h"
#include "platform/window.h"

namespace ktDraw {

FpsReadoutState FpsReadoutRecord;
const FpsReadoutState& FpsReadout = FpsReadoutRecord;

void ResetFpsReadout() { FpsReadoutRecord = FpsReadoutState{}; }

void ShowFps() {
  FpsReadoutState& s = FpsReadoutRecord;
  const uint32_t now = timeGetTime();
  if (now >= s.nextSample) {
    // Frames over the 2-second sample.
    s.current = static_cast<float>(s.frames) * 0.5f;
    if (s.current > s.highest) s.highest = s.current;
    // The first call after a reset closes an empty sample at rate 0, which must not become the
    // lowest.
    if (s.current > 0.0f && s.current < s.lowest) s.lowest = s.current;
    s.nextSample = now + 2000;
    s.frames = 1;
  } else {
    ++s.frames;
  }
  if (s.frames > 999) s.frames = 999;
  std::snprintf(s.text, sizeof s.text, "%3.1f fps ( max %3.1f / min %3.1f )", s.current, s.highest, s.lowest);
  PutSmallText(0, 0, s.text);
}

}  // namespace ktDraw
