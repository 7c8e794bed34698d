// ktDraw: the frame-rate readout. Called once per frame, ShowFps counts the
// frames, takes a sample every 2 seconds and draws
// "60.0 fps ( max 60.0 / min 59.5 )" at the top left in small text.
#pragma once

#include <cstdint>

namespace ktDraw {

struct FpsReadoutState {
  uint32_t frames = 0;      // since the last sample, capped at 999
  uint32_t nextSample = 0;  // clock milliseconds
  float current = 0.0f;     // frames per second
  float highest = 0.0f;
  float lowest = 999.9f;  // until a sample above 0
  char text[64] = {};
};
extern const FpsReadoutState& FpsReadout;

void ResetFpsReadout();
void ShowFps();

}  // namespace ktDraw
