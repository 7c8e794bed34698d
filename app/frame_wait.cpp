#include "app/frame_wait.h"

#include "app/report.h"
#include "app/shell.h"
#include "platform/window.h"

namespace ktSystem {
namespace {
uint32_t g_waitTable[12] = {};  // slots 1..11; slot 0 unused

bool SlotOk(WaitSlot slot) { return slot >= 1 && slot <= 10; }
}  // namespace

int SetWait(WaitSlot slot, uint32_t milliseconds) {
  if (!SlotOk(slot)) return ReportError("ktSystem::SetWait", "ウェイトNoが範囲外です", 0);
  g_waitTable[slot] = timeGetTime() + milliseconds;
  return 1;
}

int InitWait(WaitSlot slot) {
  if (!SlotOk(slot)) return ReportError("ktSystem::InitWait", "ウェイトNoが範囲外です", 0);
  g_waitTable[slot] = IdleDeadline;
  return 1;
}

int CheckWait(WaitSlot slot) {
  // Callers pass 1..11; anything else reads as passed rather than outside the table.
  if (slot < 1 || slot > 11) return 1;
  return g_waitTable[slot] < timeGetTime() ? 1 : 0;
}

void ResetFrameClock() {
  FrameSeconds = 0.0f;
  LastFrameTime = timeGetTime();
}

void MeasureFrame() {
  FrameSeconds = static_cast<float>(static_cast<uint32_t>(timeGetTime() - LastFrameTime) * 0.001);
  LastFrameTime = timeGetTime();
}

void Delay(uint32_t milliseconds) {
  g_waitTable[DelaySlot] = timeGetTime() + milliseconds;
  while (!(timeGetTime() > g_waitTable[DelaySlot])) {
  }
  ResetFrameClock();
}

int Reset() {
  for (int slot = 1; slot <= 11; ++slot) g_waitTable[slot] = IdleDeadline;
  return 1;
}

uint32_t WaitDeadline(WaitSlot slot) { return (slot >= 1 && slot <= 11) ? g_waitTable[slot] : 0; }

}  // namespace ktSystem
