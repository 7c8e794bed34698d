// The stand-in's clock beyond timeGetTime: giving the processor back until the
// clock reaches a reading, for waits that must end at a given millisecond.
#pragma once

#include "platform/win_types.h"

namespace platform {

// Sleeps until about the moment timeGetTime() first answers `reading`, waking
// a little early or, called again that close, just after that moment; returns
// at once when the clock has got there. A caller reads the clock after each
// call and calls again until it sees the reading.
void SleepUntilTime(DWORD reading);

}  // namespace platform
