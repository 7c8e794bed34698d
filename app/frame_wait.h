// Frame waits and the frame clock of ktSystem.
#pragma once

#include <cstdint>

using WaitSlot = int32_t;

namespace ktSystem {

constexpr uint32_t IdleDeadline = 999999999;
constexpr WaitSlot DelaySlot = 11;

int SetWait(WaitSlot slot, uint32_t milliseconds);
int InitWait(WaitSlot slot);
int CheckWait(WaitSlot slot);
// Blocks until CheckWait(slot) would answer 1, handling no messages: the spin
// of a paced frame, which gives the processor back between clock readings
// and ends at the first millisecond after the deadline, as the spin does.
void Wait(WaitSlot slot);
// The frame clock: FrameSeconds is 0 and the next frame measures from now.
void ResetFrameClock();
// FrameSeconds becomes the seconds since the last reading of the frame clock,
// and a fresh reading is kept for the next frame.
void MeasureFrame();
void Delay(uint32_t milliseconds);
int Reset();

// The deadline of a slot 1..11 (for tests and the library's own use).
uint32_t WaitDeadline(WaitSlot slot);
// The wait table to its start value: every slot armed at 0 with length 0.
void ResetWaits();

}  // namespace ktSystem
