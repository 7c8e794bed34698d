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
void ResetFrameClock();
void MeasureFrame();
void Delay(uint32_t milliseconds);
int Reset();

// The deadline of a slot 1..11 (for tests and the library's own use).
uint32_t WaitDeadline(WaitSlot slot);

}  // namespace ktSystem
