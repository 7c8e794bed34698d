// The template game: a rocket that collects stars for twenty seconds, built
// against the installed Quillon library only. Copy this folder to start a
// game of your own.
//
// Arrow keys fly, Space blips, Esc quits. The best score is kept in the
// registry key "software\QuillonTemplate" (the registry file under
// $XDG_CONFIG_HOME/quillon/).
#include <cstdint>
#include <cstdio>

#include "app/frame_wait.h"
#include "app/keyboard.h"
#include "app/shell.h"
#include "draw/blit.h"
#include "draw/display.h"
#include "draw/objects.h"
#include "draw/present.h"
#include "draw/text.h"
#include "platform/entry.h"
#include "platform/registry/registry.h"
#include "platform/window.h"
#include "sound/effects.h"
#include "sound/music.h"

// Narrow strings are CP932, as the library reads them: Quillon::kt builds
// this file with -fexec-charset=CP932 ("ロ" is two bytes there, three in UTF-8).
// [cp932]
static_assert(sizeof("ロ") == 3, "narrow strings must be CP932: build with g++ and Quillon::kt");
// [/cp932]

namespace {

constexpr int32_t kWidth = 480;
constexpr int32_t kHeight = 320;
constexpr int32_t kShipSize = 32;
constexpr WaitSlot kFrameWait = 1;
constexpr uint32_t kFrameMs = 20;
constexpr int32_t kPlayFrames = 20 * 1000 / kFrameMs;  // twenty seconds
constexpr SceneId kTitle = 1;
constexpr SceneId kPlay = 2;
constexpr const char* kKeyPath = "software\\QuillonTemplate";

struct TemplateState {
  DrawObjectId ship = 0;
  int32_t blip = 0;
  int32_t x = 0, y = 0;
  int32_t starX = 0, starY = 0;
  int32_t score = 0, best = 0, framesLeft = 0;
};
TemplateState Game;

// [registry]
uint32_t LoadBest() {
  HKEY key = nullptr;
  DWORD best = 0, type = 0, size = sizeof best;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return 0;
  if (RegQueryValueExA(key, "Best", nullptr, &type, reinterpret_cast<BYTE*>(&best), &size) != ERROR_SUCCESS ||
      type != REG_DWORD) {
    best = 0;
  }
  RegCloseKey(key);
  return best;
}

void StoreBest(uint32_t best) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      &key, &disposition) != ERROR_SUCCESS) {
    return;
  }
  RegSetValueExA(key, "Best", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&best), sizeof best);
  RegCloseKey(key);
}
// [/registry]

// [scene-change]
// The next scene starts under a wipe of the last picture of this one.
void ChangeScene(SceneId scene) {
  ktDraw::Capture(1, 0, 0, kWidth, kHeight);
  ktDraw::Presentation.TransitionType = ktDraw::kSplitLeftRight;
  ktDraw::Presentation.TransitionLength = 15;
  ktDraw::Presentation.TransitionStep = 15;
  ktDraw::Presentation.TransitionDirection = ktDraw::kReveal;
  Shell.CurrentScene = scene;
  Shell.PreviousScene = kNoScene;
}
// [/scene-change]

void PlaceStar() {
  Game.starX = 16 + (Game.score * 173 + 61) % (kWidth - 48);
  Game.starY = 40 + (Game.score * 97 + 23) % (kHeight - 88);
}

void Init() {
  ktDraw::Screen(kWidth, kHeight, 1);
  Game.ship = ktDraw::LoadObject("SHIP", 2);       // embedded from pictures/SHIP.bmp
  Game.blip = ktSound::LoadObject("blip.wav", 1);  // the file beside the program
  Game.best = static_cast<int32_t>(LoadBest());
  ktSystem::SetWait(kFrameWait, kFrameMs);
  Shell.CurrentScene = kTitle;
  Shell.PreviousScene = kNoScene;
}

// [frame-end]
// Every frame ends by showing the back buffer, then gives the processor back
// until the frame's 20 ms are over (ktSystem::Wait, not a spin on CheckWait).
void EndFrame() {
  ktDraw::Present();
  ktSystem::Wait(kFrameWait);
  ktSystem::SetWait(kFrameWait, kFrameMs);
}
// [/frame-end]

// [title-frame]
void TitleFrame() {
  KeyPhase space = kKeyUp;
  ktSystem::KeyState(VK_SPACE, space);
  ktDraw::ClearScreen();
  ktDraw::Put(kWidth / 2 - kShipSize / 2, 120, Game.ship, 0, 0, kShipSize, kShipSize);
  ktDraw::SetFont("ＭＳ Ｐゴシック", 20, 0, 700, 0, 0);
  ktDraw::SetTextColors(0xFFFFFF, 0, 1);
  ktDraw::PutText(150, 60, "ほしあつめロケット");
  ktDraw::SetFont("ＭＳ Ｐゴシック", 14, 0, 0, 0, 0);
  ktDraw::PutText(150, 200, "[Space] はじめる   [Esc] おわる");
  char best[32];
  std::snprintf(best, sizeof best, "ベスト %d", Game.best);
  ktDraw::PutText(150, 230, best);
  ktDraw::EndFont();
  if (space == kKeyPressed) {
    Game = {Game.ship, Game.blip, kWidth / 2, kHeight - 64, 0, 0, 0, Game.best, kPlayFrames};
    PlaceStar();
    ChangeScene(kPlay);
  }
  EndFrame();
}
// [/title-frame]

void PlayFrame() {
  if (Shell.SceneChanged) ktMusic::Play("loop.mid", 1);  // loops until Stop
  KeyPhase key = kKeyUp;
  constexpr int32_t kStep = 5;
  ktSystem::KeyState(VK_LEFT, key);
  if (key != kKeyUp && Game.x > 0) Game.x -= kStep;
  ktSystem::KeyState(VK_RIGHT, key);
  if (key != kKeyUp && Game.x < kWidth - kShipSize) Game.x += kStep;
  ktSystem::KeyState(VK_UP, key);
  if (key != kKeyUp && Game.y > 24) Game.y -= kStep;
  ktSystem::KeyState(VK_DOWN, key);
  if (key != kKeyUp && Game.y < kHeight - kShipSize) Game.y += kStep;
  ktSystem::KeyState(VK_SPACE, key);
  if (key == kKeyPressed) ktSound::Play(Game.blip, -1);

  if (Game.x < Game.starX + 16 && Game.starX < Game.x + kShipSize && Game.y < Game.starY + 16 &&
      Game.starY < Game.y + kShipSize) {
    ++Game.score;
    ktSound::Play(Game.blip, -1);
    PlaceStar();
  }

  ktDraw::ClearScreen();
  ktDraw::FillRect(Game.starX, Game.starY, Game.starX + 16, Game.starY + 16, 0xFFE0);  // a raw 5-6-5 pixel: yellow
  ktDraw::Put(Game.x, Game.y, Game.ship, 0, 0, kShipSize, kShipSize);
  char line[64];
  std::snprintf(line, sizeof line, "スコア %d   のこり %d びょう", Game.score,
                static_cast<int>(Game.framesLeft * kFrameMs / 1000));
  ktDraw::SetFont("ＭＳ Ｐゴシック", 14, 0, 0, 0, 0);
  ktDraw::SetTextColors(0xFFFFFF, 0, 1);
  ktDraw::PutText(8, 4, line);
  ktDraw::EndFont();
  if (--Game.framesLeft == 0) {
    ktMusic::Stop();
    if (Game.score > Game.best) StoreBest(static_cast<uint32_t>(Game.best = Game.score));
    ChangeScene(kTitle);
  }
  EndFrame();
}

// [program]
// The program describes itself: its title (CP932), its client size, its
// start-up and its scene table; the shell makes the window from it.
constexpr SceneHandler kScenes[] = {nullptr, TitleFrame, PlayFrame};
const ktSystem::Program kProgram{"ほしあつめロケット", kWidth, kHeight, Init, kScenes, 3};
// [/program]

}  // namespace

// [entry]
int main(int, char**) {
  return platform::RunOnSdlHost([] { return ktSystem::Run(kProgram); });
}
// [/entry]
