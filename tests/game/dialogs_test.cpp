// The name-entry and ranking dialogs: the name rule, what OK, the close box
// and Esc do, the input method around a dialog, the ranking rows, and one
// whole session through WinMain with a run that enters the table.
#include <cstring>
#include <functional>

#include "app/keyboard.h"
#include "platform/text_encoding.h"
#include "game/high_scores.h"
#include "tests/game/dialog_helpers.h"
#include "tests/game/game_fixture.h"

namespace gametest {
namespace {

class Dialogs : public GameTest {
 protected:
  static HighScoreEntry Top() {
    HKEY key = nullptr;
    HighScoreEntry e;
    if (OpenHighScoreKey(key)) {
      ReadHighScoreEntry(key, 0, e);
      RegCloseKey(key);
    }
    return e;
  }
  static bool TableExists() {
    HKEY key = nullptr;
    if (!OpenHighScoreKey(key)) return false;
    RegCloseKey(key);
    return true;
  }
  void OpenNameEntry(int32_t frameCount) {
    Game.frameCount = frameCount;
    DialogMode = 2;
    ASSERT_TRUE(OpenDialog(101));
  }
};

TEST_F(Dialogs, NameRuleAtMostTwentyBytes) {
  struct Case {
    const char* what;
    bool tabToEdit;
    const char8_t* typedUtf8;
    bool accepted;
  };
  const Case cases[] = {
      {"Return at once stores the empty name", false, u8"", true},
      {"20 bytes", true, u8"abcdefghijklmnopqrst", true},
      {"ten double-byte characters are 20 bytes", true, u8"あいうえおかきくけこ", true},
      {"half-width katakana are accepted", true, u8"ｸｲﾛﾝ", true},
      {"21 bytes", true, u8"abcdefghijklmnopqrstu", false},
      {"eleven double-byte characters", true, u8"あいうえおかきくけこさ", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseConfigDirectory("NameCase" + std::to_string(n++));
    const size_t boxes = host_.MessageBoxes().size();
    OpenNameEntry(1234);
    if (c.tabToEdit) host_.PushKey(VK_TAB);
    const char* utf8 = reinterpret_cast<const char*>(c.typedUtf8);
    TypeText(host_, utf8);
    host_.PushKey(VK_RETURN);
    PumpDialog();
    const std::string typed = platform::Utf8ToCp932(utf8);
    if (c.accepted) {
      EXPECT_EQ(DialogOpen, 0);
      EXPECT_EQ(AppActive, 1);
      EXPECT_EQ(DialogMode, 0);
      EXPECT_EQ(host_.MessageBoxes().size(), boxes);
      EXPECT_EQ(std::string(Top().name), typed);
      EXPECT_EQ(Top().score, 123u);
    } else {
      ASSERT_EQ(host_.MessageBoxes().size(), boxes + 1);
      const auto& box = host_.MessageBoxes().back().request;
      EXPECT_EQ(box.textUtf8, reinterpret_cast<const char*>(u8"半角20文字以下にしてください。"));
      EXPECT_EQ(box.captionUtf8, reinterpret_cast<const char*>(u8"クイロン!!"));
      EXPECT_EQ(box.style, MB_OK);
      EXPECT_TRUE(box.hasOwner);
      EXPECT_EQ(DialogOpen, 1) << "the dialog stays open for a shorter name";
      EXPECT_EQ(AppActive, 0);
      EXPECT_EQ(DialogMode, 2);
      EXPECT_FALSE(TableExists());
      char text[64];
      GetItemText(1000, text, sizeof text);
      EXPECT_EQ(std::string(text), typed) << "its text unchanged";
      // Shortened, it goes in.
      host_.PushKey(VK_BACK);
      host_.PushKey(VK_RETURN);
      PumpDialog();
      EXPECT_EQ(DialogOpen, 0);
      EXPECT_TRUE(TableExists());
    }
    host_.PushKeyUp(VK_RETURN);
    PumpDialog();
    ASSERT_EQ(DialogOpen, 0);
  }
}

TEST_F(Dialogs, EscClosesNothingAndTheCloseBoxDiscardsTheRun) {
  OpenNameEntry(500);
  host_.PushKey(VK_ESCAPE);
  PumpDialog();
  EXPECT_EQ(DialogOpen, 1);
  EXPECT_EQ(AppActive, 0);
  EXPECT_EQ(ClosingState, 0);

  RECT box{};
  ASSERT_TRUE(platform::DialogCloseBoxRect(DialogWindow, &box));
  int32_t ox = 0, oy = 0;
  host_.ClientOrigin(ox, oy);
  host::Event e;
  e.type = host::EventType::MouseButton;
  e.x = ox + box.left + 4;
  e.y = oy + box.top + 4;
  e.pressed = true;
  host_.PushEvent(e);
  e.pressed = false;
  host_.PushEvent(e);
  host_.PushMouseMove(ox + 150, oy + 300);
  PumpDialog();
  EXPECT_EQ(DialogOpen, 0);
  EXPECT_EQ(AppActive, 1);
  EXPECT_EQ(DialogMode, 2) << "the close box leaves the mode alone";
  EXPECT_FALSE(TableExists()) << "nothing stored";
}

TEST_F(Dialogs, OneDialogAtATimeAndTheInputMethodAroundIt) {
  struct Case {
    int32_t imeBefore;
    bool textInputAfter;
  };
  for (const Case c : {Case{0, false}, Case{1, true}}) {
    SCOPED_TRACE(c.imeBefore);
    ktSystem::EnableIme(c.imeBefore);
    DialogMode = 1;
    const int requests = OpenDialogRequests;
    ASSERT_TRUE(OpenDialog(112));
    EXPECT_TRUE(host_.TextInputEnabled());
    EXPECT_EQ(ktSystem::ImeEnabled, 1);
    HWND first = DialogWindow;
    EXPECT_FALSE(OpenDialog(101));
    EXPECT_EQ(DialogWindow, first);
    EXPECT_EQ(OpenDialogRequests, requests + 2);
    host_.PushKey(VK_RETURN);
    PumpDialog();
    EXPECT_EQ(DialogOpen, 0);
    EXPECT_EQ(DialogMode, 0);
    EXPECT_EQ(host_.TextInputEnabled(), c.textInputAfter);
  }
  // A dialog that cannot be made leaves the game running.
  platform::InjectFailure("CreateDialogParamA");
  EXPECT_FALSE(OpenDialog(112));
  EXPECT_EQ(DialogOpen, 0);
  EXPECT_EQ(AppActive, 1);
}

TEST_F(Dialogs, RankingShowsOnlyEntriesThatPassTheirCheck) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, int32_t>> runs;  // CP932 names
    std::function<void()> edit;
    std::vector<RankingRow> rows;
  };
  const Case cases[] = {
      {"empty registry: no rows", {}, nullptr, {}},
      {"two runs over invisible defaults", {{"alice", 120}, {"bob", 80}}, nullptr,
       {{0, "alice", 120}, {1, "bob", 80}}},
      {"empty name and seven digits", {{"", 1234567}}, nullptr, {{0, "", 1234567}}},
      {"Japanese name", {{"クイロン", 5}}, nullptr, {{0, "クイロン", 5}}},
      {"hand-edited score0 leaves its place empty", {{"alice", 120}, {"bob", 80}},
       [&] { SetHighScoreDword("score0", 999); }, {{1, "bob", 80}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseConfigDirectory("RankingCase" + std::to_string(n++));
    for (const auto& [name, score] : c.runs) {
      std::snprintf(NameBuffer, sizeof NameBuffer, "%s", name.c_str());
      Game.frameCount = score * 10;
      RecordScore();
    }
    if (c.edit) c.edit();
    DialogMode = 1;
    ASSERT_TRUE(OpenDialog(112));
    ktDraw::Present();  // the title frame that opened it
    ExpectRankingRows(host_, c.rows);
    host_.PushKey(VK_RETURN);
    PumpDialog();
    ASSERT_EQ(DialogOpen, 0);
  }
}

// --- One session through WinMain. ---

TEST(DialogFlow, QualifyingRunAsksForANameAndTheTitleShowsIt) {
  host::HeadlessHost host;
  const std::string dir = UseConfigDirectory("DialogFlow");
  host.SetModuleFileName(dir + "/quillon");
  host.SetClockStepPerRead(1);
  host.SetFrameLimit(2);
  platform::FixCalendarSeconds(kCalendarSeconds);

  enum class Step { Title, Play, NameDialog, GameOver, BackOnTitle, Ranking, Done };
  Step step = Step::Title;
  uint64_t stepFrame = 0;  // the frame the step began
  int32_t walkAtOpen = -1, score = -1;
  bool quitting = false, dialogOverPlayFrame = false, framesRanWhileOpen = false, resumedInGameOver = false;
  auto go = [&](Step s) {
    step = s;
    stepFrame = host.FrameCount();
  };
  host.PushActivate();
  // The cursor rests over the playfield: hidden while frames run, shown
  // again once the open dialog takes a message.
  host.SetCursorPosition(400, 300);
  bool hiddenWhenOpened = false, shownByTheDialog = false;
  host.SetPresentHook([&](uint64_t) {
    const uint64_t n = host.FrameCount() - stepFrame;
    if (host.FrameCount() == 20000) {
      ADD_FAILURE() << "the session did not finish";
      host.PushKey(VK_ESCAPE);
    }
    switch (step) {
      case Step::Title:
        if (n == 5) host.PushKeyDown(VK_SPACE);
        if (n == 6) host.PushKeyUp(VK_SPACE);
        if (CurrentScene == 2) go(Step::Play);
        break;
      case Step::Play:
        if (n == 1) Game.lives = 0;  // the first hazard ends the run
        if (DialogOpen) {
          // Presented by the play frame that ended the run, the dialog over it.
          const auto& f = host.Frames().back();
          dialogOverPlayFrame = CurrentScene == 3 && f.Pixel(100, 5) == 0x0010u && f.Pixel(150, 390) != 0u;
          walkAtOpen = Game.walkPhase;
          hiddenWhenOpened = !host.CursorVisible();
          score = Game.frameCount / 10;
          go(Step::NameDialog);
        }
        break;
      case Step::NameDialog:
        if (Game.walkPhase != walkAtOpen && DialogOpen) framesRanWhileOpen = true;
        if (!DialogOpen && CurrentScene == 3) {
          shownByTheDialog = host.CursorVisible();
          go(Step::GameOver);
        }
        break;
      case Step::GameOver:
        if (Game.walkPhase != walkAtOpen) resumedInGameOver = true;
        if (n == 15) host.PushKeyDown(VK_SPACE);
        if (n == 16) host.PushKeyUp(VK_SPACE);
        if (CurrentScene == 1) go(Step::BackOnTitle);
        break;
      case Step::BackOnTitle:
        if (n == 25) host.PushKeyDown(VK_RETURN);  // the title sees it down in its next frame
        if (DialogOpen) {
          host.PushKeyUp(VK_RETURN);
          go(Step::Ranking);
        }
        break;
      case Step::Ranking:
        break;
      case Step::Done:
        if (!DialogOpen && n > 0 && !quitting) {
          quitting = true;
          host.PushKey(VK_ESCAPE);
        }
        break;
    }
  });
  // While a dialog is open the loop waits; the script types into it then.
  host.SetIdleHandler([&] {
    if (step == Step::NameDialog && DialogOpen && AppActive == 0 && host.PendingEvents() == 0) {
      if (platform::DialogFocusId(DialogWindow) == 1005) {
        host.PushKey(VK_ESCAPE);  // closes nothing, quits nothing
        host.PushKey(VK_TAB);
        TypeText(host, "Quill");
      } else {
        host.PushKey(VK_RETURN);
      }
    } else if (step == Step::Ranking && DialogOpen) {
      ExpectRankingRows(host, {{0, "Quill", score}});
      host.PushKey(VK_RETURN);
      go(Step::Done);
    }
  });

  EXPECT_EQ(WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, nullptr, 1), 0);
  platform::FixCalendarSeconds(-1);
  EXPECT_EQ(step, Step::Done);
  EXPECT_TRUE(dialogOverPlayFrame);
  EXPECT_FALSE(framesRanWhileOpen) << "no frames while the dialog is open";
  EXPECT_TRUE(resumedInGameOver);
  EXPECT_TRUE(hiddenWhenOpened);
  EXPECT_TRUE(shownByTheDialog);
  HKEY key = nullptr;
  ASSERT_TRUE(OpenHighScoreKey(key));
  HighScoreEntry top;
  ReadHighScoreEntry(key, 0, top);
  RegCloseKey(key);
  EXPECT_STREQ(top.name, "Quill");
  EXPECT_EQ(static_cast<int32_t>(top.score), score);
}

}  // namespace
}  // namespace gametest
