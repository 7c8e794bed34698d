// The title scene, with its settling logo and key line.
#include "app/keyboard.h"
#include "draw/blit.h"
#include "draw/effects.h"
#include "draw/present.h"
#include "draw/text.h"
#include "game/dialogs.h"
#include "game/game.h"
#include "game/game_state.h"
#include "platform/window.h"

void TitleFrame() {
  KeyPhase key = kKeyUp;
  ktSystem::KeyState(VK_SPACE, key);
  // There is no return here, so the title is still drawn and presented once more after the change
  // is requested.
  if (key == kKeyPressed) ChangeScene(kPlayScene, ktDraw::kThinningBands, 20);
  ktSystem::KeyState(VK_RETURN, key);
  if (key == kKeyPressed) {
    // The mode is set first so that it is in place when the dialog opens.
    Dialog.DialogMode = kRankingMode;
    OpenDialog(kRankingDialog);
  }

  ktDraw::ClearScreen();
  ktDraw::SetFont("ＭＳ Ｐ明朝", 14, 0, 1, 0, 0);
  ktDraw::SetTextColors(0xFFFFFF, 0, 1);
  ktDraw::PutText(0, 383, "[Space]:Start   [Esc]:Exit   [Return]:Ranking");
  ktDraw::EndFont();

  // The stages run one after the other, one step per frame: the logo jitters alone, then stands
  // still while the key line builds up from blocks, then both are drawn plain. A titleJitter of 30
  // lasts 30 frames.
  if (Game.titleJitter > 0) {
    ktDraw::PutJitter(60, 180, Game.titleJitter, Assets.open1, 0, 0, 165, 36);
    --Game.titleJitter;
  } else if (Game.titleBlocks > 0) {
    ktDraw::Put(60, 180, Assets.open1, 0, 0, 165, 36);
    ktDraw::PutRowBlocks(65, 300, Game.titleBlocks, Assets.open2, 0, 0, 163, 20);
    --Game.titleBlocks;
  } else {
    ktDraw::Put(60, 180, Assets.open1, 0, 0, 165, 36);
    ktDraw::Put(65, 300, Assets.open2, 0, 0, 163, 20);
  }
  ktDraw::Present();
}
