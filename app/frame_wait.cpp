#include "app/frame_wait.h"

#include "app/records.h"
#include "app/report.h"
#include "app/shell.h"
#include "platform/clock.h"
#include "platform/window.h"

namespace ktSystem {
namespace {

// A slot holds the clock reading it was armed at and its length; its deadline
// is the sum, wrapping at 2^32. A wait has passed once more than its length
// has elapsed since it was armed, counted as the unsigned difference of two
// readings, so a deadline past the clock's wrap ends on time instead of
// never. An idle slot is armed at 0 with IdleDeadline, so it passes once the
// clock itself is past that value.
struct WaitEntry {
  uint32_t armedAt = 0;
  uint32_t length = 0;
  uint32_t Deadline() const { return armedAt + length; }
  bool PassedAt(uint32_t now) const { return static_cast<uint32_t>(now - armedAt) > length; }
};

// The wait table: slots 1..11 (slot 0 unused), all passed from the start.
struct WaitTable {
  WaitEntry slots[12];
};
WaitTable g_table;

bool SlotOk(WaitSlot slot) { return slot >= 1 && slot <= 10; }

// Until the slot's wait has passed: reads the clock, and between readings
// sleeps until about the first millisecond after the deadline.
void Block(const WaitEntry& wait) {
  while (!wait.PassedAt(timeGetTime())) platform::SleepUntilTime(wait.Deadline() + 1);
}

}  // namespace

int SetWait(WaitSlot slot, uint32_t milliseconds) {
  if (!SlotOk(slot)) return ReportError("ktSystem::SetWait", "ウェイトNoが範囲外です", 0);
  g_table.slots[slot] = WaitEntry{timeGetTime(), milliseconds};
  return 1;
}

int InitWait(WaitSlot slot) {
  if (!SlotOk(slot)) return ReportError("ktSystem::InitWait", "ウェイトNoが範囲外です", 0);
  g_table.slots[slot] = WaitEntry{0, IdleDeadline};
  return 1;
}

int CheckWait(WaitSlot slot) {
  // Callers pass 1..11; anything else reads as passed rather than outside the table.
  if (slot < 1 || slot > 11) return 1;
  return g_table.slots[slot].PassedAt(timeGetTime()) ? 1 : 0;
}

void Wait(WaitSlot slot) {
  if (slot >= 1 && slot <= 11) Block(g_table.slots[slot]);
}

void ResetFrameClock() {
  ShellRecord.FrameSeconds = 0.0f;
  ShellRecord.LastFrameTime = timeGetTime();
}

void MeasureFrame() {
  ShellRecord.FrameSeconds = static_cast<float>(static_cast<uint32_t>(timeGetTime() - ShellRecord.LastFrameTime) * 0.001);
  ShellRecord.LastFrameTime = timeGetTime();
}

void Delay(uint32_t milliseconds) {
  WaitEntry& wait = g_table.slots[DelaySlot];
  wait = WaitEntry{timeGetTime(), milliseconds};
  Block(wait);
  ResetFrameClock();
}

int Reset() {
  for (int slot = 1; slot <= 11; ++slot) g_table.slots[slot] = WaitEntry{0, IdleDeadline};
  return 1;
}

void ResetWaits() { g_table = WaitTable{}; }

uint32_t WaitDeadline(WaitSlot slot) { return (slot >= 1 && slot <= 11) ? g_table.slots[slot].Deadline() : 0; }

}  // namespace ktSystem
