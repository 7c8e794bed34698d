// ktSystem's frame waits, the joystick and the reports.
#include "app/frame_wait.h"
#include "app/joystick.h"
#include "app/keyboard.h"
#include "app/report.h"
#include "app/shell.h"
#include "draw/primitives.h"
#include "draw/small_text.h"
#include "examples/gallery/gallery.h"
#include "platform/joystick.h"
#include "platform/window.h"

namespace gallery {
namespace {

// Three beats of their own, each counted when its wait has passed and armed
// again; the page itself runs 20 frames a second on a fourth slot.
struct WaitPage {
  int32_t ticks[3] = {};
  KeyPhase space = kKeyUp, enter = kKeyUp;
  int32_t answer = -1;
};
WaitPage g_waits;

constexpr WaitSlot kBeatSlots[3] = {2, 3, 4};
constexpr uint32_t kBeatMs[3] = {250, 500, 1000};
constexpr WaitSlot kPageSlot = 5;

void Waits(int32_t frame) {
  if (frame == 0) {
    g_waits = WaitPage{};
    for (int i = 0; i < 3; ++i) ktSystem::SetWait(kBeatSlots[i], kBeatMs[i]);
    ktSystem::SetWait(kPageSlot, 50);
  }
  for (int i = 0; i < 3; ++i) {
    const bool due = ktSystem::CheckWait(kBeatSlots[i]) != 0;
    if (due) {
      ++g_waits.ticks[i];
      ktSystem::SetWait(kBeatSlots[i], kBeatMs[i]);
    }
    ktDraw::DrawRect(20, 40 + 40 * i, 50, 70 + 40 * i, due ? RGB(255, 255, 0) : RGB(40, 40, 80), RGB(255, 255, 255), 1);
    ktDraw::PrintText(60, 48 + 40 * i, "SetWait(%d, %u): %d beats", kBeatSlots[i], kBeatMs[i], g_waits.ticks[i]);
  }
  ktDraw::PrintText(20, 180, "Wait(%d): this frame took %.3f s", kPageSlot, Shell.FrameSeconds);
  // Gives the processor back until 50 ms after the last frame's wait.
  ktSystem::Wait(kPageSlot);
  ktSystem::SetWait(kPageSlot, 50);
}

// What is attached: each joystick's position, direction and buttons, or a
// line that says none is.
void Joystick(int32_t) {
  int32_t shown = 0;
  for (int32_t j = 0; j < 2; ++j) {
    JOYINFOEX info{};
    info.dwSize = sizeof info;
    info.dwFlags = JOY_RETURNALL;
    if (joyGetPosEx(static_cast<UINT>(j), &info) != JOYERR_NOERROR) continue;
    const int32_t y = 40 + 110 * shown++;
    int32_t x = 0, py = 0, dx = 0, dy = 0, b[4] = {};
    ktSystem::JoyPosition(j, x, py);
    ktSystem::JoyDirection(j, dx, dy);
    ktSystem::JoyButtons(j, b[0], b[1], b[2], b[3]);
    ktDraw::PrintText(16, y, "joystick %d", j);
    ktDraw::PrintText(16, y + 20, "JoyPosition %d, %d", x, py);
    ktDraw::PrintText(16, y + 40, "JoyDirection %d, %d", dx, dy);
    for (int i = 0; i < 4; ++i)
      ktDraw::DrawRect(16 + 30 * i, y + 62, 40 + 30 * i, y + 86, b[i] ? RGB(255, 80, 80) : RGB(40, 40, 80),
                       RGB(255, 255, 255), 1);
  }
  if (shown == 0) {
    ktDraw::PutSmallText(16, 60, "no joystick attached");
    ktDraw::PutSmallText(16, 80, "(joyGetPosEx fails for joysticks 0 and 1)");
  }
}

// Space shows an error report, Return asks a question; the answer stays.
void Reports(int32_t frame) {
  if (frame == 0) g_waits = WaitPage{};
  ktSystem::KeyState(VK_SPACE, g_waits.space);
  ktSystem::KeyState(VK_RETURN, g_waits.enter);
  if (g_waits.space == kKeyPressed) ReportError("gallery::Reports", "エラー報告の例です", 0);
  if (g_waits.enter == kKeyPressed) g_waits.answer = AskYesNo("%s", "はい、か、いいえ？");
  ktDraw::PutSmallText(16, 40, "Space: ReportError(caption, message, 0)");
  ktDraw::PutSmallText(16, 60, "Return: AskYesNo(\"%s\", question)");
  if (g_waits.answer >= 0) ktDraw::PrintText(16, 100, "AskYesNo gave %d", g_waits.answer);
}

const Page kPages[] = {
    {"ktSystem::SetWait, CheckWait, Wait", "(slot, ms): beats of 250, 500, 1000 ms", Waits},
    {"ktSystem::JoyPosition, JoyDirection", "(j, x, y); JoyButtons(j, b1..b4)", Joystick},
    {"ReportError, AskYesNo", "Space: the error box; Return: a question", Reports},
};

}  // namespace

std::span<const Page> SystemPages() { return kPages; }

void ResetSystemPages() { g_waits = WaitPage{}; }

}  // namespace gallery
