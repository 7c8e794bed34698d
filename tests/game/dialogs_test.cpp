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
#include "tests/support/session_script.h"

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
    Dialog.DialogMode = kNameEntryMode;
    ASSERT_TRUE(OpenDialog(kNameEntryDialog));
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
      EXPECT_EQ(Shell.DialogOpen, 0);
      EXPECT_EQ(Shell.AppActive, 1);
      EXPECT_EQ(Dialog.DialogMode, kNoDialogMode);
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
      EXPECT_EQ(Shell.DialogOpen, 1) << "the dialog stays open for a shorter name";
      EXPECT_EQ(Shell.AppActive, 0);
      EXPECT_EQ(Dialog.DialogMode, kNameEntryMode);
      EXPECT_FALSE(TableExists());
      char text[64];
      GetItemText(kNameEdit, text, sizeof text);
      EXPECT_EQ(std::string(text), typed) << "its text unchanged";
      // Shortened, it goes in.
      host_.PushKey(VK_BACK);
      host_.PushKey(VK_RETURN);
      PumpDialog();
      EXPECT_EQ(Shell.DialogOpen, 0);
      EXPECT_TRUE(TableExists());
    }
    host_.PushKeyUp(VK_RETURN);
    PumpDialog();
    ASSERT_EQ(Shell.DialogOpen, 0);
  }
}

TEST_F(Dialogs, TheTooLongNameBoxIsDrawnOverTheDialogAndAnsweredByAClickNotByTheHeldReturn) {
  OpenNameEntry(800);
  host_.PushKey(VK_TAB);
  TypeText(host_, "abcdefghijklmnopqrstu");
  host_.PushKeyDown(VK_RETURN);  // held: the box comes up while Return is down
  host_.QueueMessageBoxAnswer(host::Host::kAnswerByInput);
  int waits = 0;
  bool bothDrawn = false;
  POINT boxCaption{};
  host_.SetIdleHandler([&] {
    HWND box = platform::ShownMessageBox();
    ASSERT_NE(box, nullptr);
    if (++waits == 1) {
      RECT boxClient{};
      ASSERT_TRUE(platform::DialogClientRect(box, &boxClient));
      boxCaption = POINT{boxClient.left + 80, boxClient.top - 8};
      const auto& f = host_.Frames().back();
      bothDrawn = f.Pixel(100, 5) == 0x0010u && f.Pixel(boxCaption.x, boxCaption.y) == 0x0010u;
      host_.PushKeyDown(VK_RETURN);  // its repeats and its release answer nothing
      host_.PushKeyDown(VK_RETURN);
      host_.PushKeyUp(VK_RETURN);
    } else {
      RECT ok{};
      ASSERT_TRUE(platform::DialogControlRect(box, IDOK, &ok));
      host::Event e;
      e.type = host::EventType::MouseButton;
      e.x = Shell.ClientOrigin.x + (ok.left + ok.right) / 2;
      e.y = Shell.ClientOrigin.y + (ok.top + ok.bottom) / 2;
      e.pressed = true;
      host_.PushEvent(e);
      e.pressed = false;
      host_.PushEvent(e);
    }
  });
  PumpDialog();
  host_.SetIdleHandler(nullptr);
  EXPECT_EQ(waits, 2);
  EXPECT_TRUE(bothDrawn) << "the box over the name dialog, over the last frame";
  ASSERT_FALSE(host_.MessageBoxes().empty());
  EXPECT_TRUE(host_.MessageBoxes().back().inWindow);
  EXPECT_EQ(platform::ShownMessageBox(), nullptr);
  EXPECT_EQ(Shell.DialogOpen, 1) << "the name dialog stays for a shorter name";
  EXPECT_NE(host_.Frames().back().Pixel(boxCaption.x, boxCaption.y), 0x0010u) << "the box is gone";
  EXPECT_EQ(host_.Frames().back().Pixel(100, 5), 0x0010u) << "the name dialog is still drawn";
  host_.PushKey(VK_BACK);
  host_.PushKey(VK_RETURN);
  PumpDialog();
  EXPECT_EQ(Shell.DialogOpen, 0);
  EXPECT_EQ(std::string(Top().name), "abcdefghijklmnopqrst");
}

TEST_F(Dialogs, EscClosesNothingAndTheCloseBoxDiscardsTheRun) {
  OpenNameEntry(500);
  host_.PushKey(VK_ESCAPE);
  PumpDialog();
  EXPECT_EQ(Shell.DialogOpen, 1);
  EXPECT_EQ(Shell.AppActive, 0);
  EXPECT_EQ(Shell.ClosingState, 0);

  RECT box{};
  ASSERT_TRUE(platform::DialogCloseBoxRect(Shell.DialogWindow, &box));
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
  EXPECT_EQ(Shell.DialogOpen, 0);
  EXPECT_EQ(Shell.AppActive, 1);
  EXPECT_EQ(Dialog.DialogMode, kNameEntryMode) << "the close box leaves the mode alone";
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
    Dialog.DialogMode = kRankingMode;
    const int requests = Dialog.OpenDialogRequests;
    ASSERT_TRUE(OpenDialog(kRankingDialog));
    EXPECT_TRUE(host_.TextInputEnabled());
    EXPECT_EQ(ktSystem::Keyboard.ImeEnabled, 1);
    HWND first = Shell.DialogWindow;
    EXPECT_FALSE(OpenDialog(kNameEntryDialog));
    EXPECT_EQ(Shell.DialogWindow, first);
    EXPECT_EQ(Dialog.OpenDialogRequests, requests + 2);
    host_.PushKey(VK_RETURN);
    PumpDialog();
    EXPECT_EQ(Shell.DialogOpen, 0);
    EXPECT_EQ(Dialog.DialogMode, kNoDialogMode);
    EXPECT_EQ(host_.TextInputEnabled(), c.textInputAfter);
  }
  // A dialog that cannot be made leaves the game running.
  platform::InjectFailure("CreateDialogParamA");
  EXPECT_FALSE(OpenDialog(kRankingDialog));
  EXPECT_EQ(Shell.DialogOpen, 0);
  EXPECT_EQ(Shell.AppActive, 1);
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
      {"a 20-byte name is cut off at the score", {{"WWWWWWWWWWWWWWWWWWWW", 77}}, nullptr,
       {{0, "WWWWWWWWWWWWWWWWWWWW", 77}}},
      {"hand-edited score0 leaves its place empty", {{"alice", 120}, {"bob", 80}},
       [&] { SetHighScoreDword("score0", 999); }, {{1, "bob", 80}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseConfigDirectory("RankingCase" + std::to_string(n++));
    for (const auto& [name, score] : c.runs) {
      std::snprintf(Dialog.NameBuffer, sizeof Dialog.NameBuffer, "%s", name.c_str());
      Game.frameCount = score * 10;
      RecordScore();
    }
    if (c.edit) c.edit();
    Dialog.DialogMode = kRankingMode;
    ASSERT_TRUE(OpenDialog(kRankingDialog));
    ktDraw::Present();  // the title frame that opened it
    ExpectRankingRows(host_, c.rows);
    host_.PushKey(VK_RETURN);
    PumpDialog();
    ASSERT_EQ(Shell.DialogOpen, 0);
  }
}

TEST_F(Dialogs, RankingScoreColumnReadsWholeWithTheLongestName) {
  // The score column (from x = 200 to the client's right edge, the row's
  // 20 pixels) as one row shows it, for an entry of this name.
  auto scoreColumn = [&](const std::string& name, const std::string& dir) {
    UseConfigDirectory(dir);
    std::snprintf(Dialog.NameBuffer, sizeof Dialog.NameBuffer, "%s", name.c_str());
    Game.frameCount = 4321 * 10;
    RecordScore();
    Dialog.DialogMode = kRankingMode;
    std::vector<uint32_t> pixels;
    EXPECT_TRUE(OpenDialog(kRankingDialog));
    ktDraw::Present();
    RECT client{};
    EXPECT_TRUE(platform::DialogClientRect(Shell.DialogWindow, &client));
    const auto& f = host_.Frames().back();
    for (int32_t y = client.top; y < client.top + 20; ++y)
      for (int32_t x = client.left + 200; x < client.right; ++x) pixels.push_back(f.Pixel(x, y));
    host_.PushKey(VK_RETURN);
    PumpDialog();
    EXPECT_EQ(Shell.DialogOpen, 0);
    return pixels;
  };
  const std::vector<uint32_t> shortName = scoreColumn("AB", "ShortName");
  ASSERT_FALSE(shortName.empty());
  // The widest names the dialog accepts: 20 bytes of wide Latin letters and
  // ten full-width characters.
  for (const char8_t* longName : {u8"ABCDEFGHIJKLMNOPQRST", u8"WWWWWWWWWWWWWWWWWWWW", u8"ＷＷＷＷＷＷＷＷＷＷ"}) {
    const std::string name = platform::Utf8ToCp932(reinterpret_cast<const char*>(longName));
    SCOPED_TRACE(reinterpret_cast<const char*>(longName));
    ASSERT_EQ(name.size(), 20u);
    EXPECT_EQ(scoreColumn(name, "LongName" + std::to_string(name[0] & 0xFF)), shortName);
  }
}

// --- Sessions through WinMain. ---

using DialogFlow = GameRecordsTest;

TEST_F(DialogFlow, QualifyingRunAsksForANameAndTheTitleShowsIt) {
  host::HeadlessHost& host = host_;
  host.SetFrameLimit(2);

  using Step = testsupport::SessionStep;
  testsupport::SessionScript script(host, [] { Game.lives = 0; });
  int32_t walkAtOpen = -1, score = -1;
  bool dialogOverPlayFrame = false, framesRanWhileOpen = false, resumedInGameOver = false;
  host.PushActivate();
  // The cursor rests over the playfield: hidden while frames run, shown
  // again once the open dialog takes a message.
  host.SetCursorPosition(400, 300);
  bool hiddenWhenOpened = false, shownByTheDialog = false;
  host.SetPresentHook([&](uint64_t) {
    const Step before = script.Step();
    if (before == Step::NameDialog && Game.walkPhase != walkAtOpen && Shell.DialogOpen) framesRanWhileOpen = true;
    if (before == Step::GameOver && Game.walkPhase != walkAtOpen) resumedInGameOver = true;
    script.Frame();
    if (before == Step::Play && script.Step() == Step::NameDialog) {
      // Presented by the play frame that ended the run, the dialog over it.
      const auto& f = host.Frames().back();
      dialogOverPlayFrame =
          Shell.CurrentScene == kGameOverScene && f.Pixel(100, 5) == 0x0010u && f.Pixel(150, 390) != 0u;
      walkAtOpen = Game.walkPhase;
      hiddenWhenOpened = !host.CursorVisible();
      score = Game.frameCount / 10;
    }
    if (before == Step::NameDialog && script.Step() == Step::GameOver) shownByTheDialog = host.CursorVisible();
  });
  // While a dialog is open the loop waits; the script types into it then.
  host.SetIdleHandler([&] {
    if (script.Step() == Step::NameDialog && Shell.DialogOpen && Shell.AppActive == 0 && host.PendingEvents() == 0) {
      if (platform::DialogFocusId(Shell.DialogWindow) == kOkButton) {
        host.PushKey(VK_ESCAPE);  // closes nothing, quits nothing
        host.PushKey(VK_TAB);
        TypeText(host, "Quill");
      } else {
        host.PushKey(VK_RETURN);
      }
    } else if (script.Step() == Step::Ranking && Shell.DialogOpen) {
      ExpectRankingRows(host, {{0, "Quill", score}});
      host.PushKey(VK_RETURN);
      script.Go(Step::Done);
    }
  });

  RegisterGame();
  EXPECT_EQ(WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, nullptr, 1), 0);
  EXPECT_FALSE(script.TimedOut()) << "the session did not finish";
  EXPECT_EQ(script.Step(), Step::Done);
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

// The "name too long" box over the name dialog: the main window's close box
// does nothing while it is up (the name stays to be corrected); the system's
// request to end (a termination signal) ends the box and then the program,
// through the shutdown, with nothing stored.
TEST_F(DialogFlow, OverTheBoxTheCloseBoxWaitsAndTheRequestToEndQuits) {
  host::HeadlessHost& host = host_;
  host.SetFrameLimit(2);
  using Step = testsupport::SessionStep;
  testsupport::SessionScript script(host, [] { Game.lives = 0; });
  host.SetPresentHook([&](uint64_t) { script.Frame(); });
  host.PushActivate();

  enum class Phase { Typing, BoxUp, CloseBoxClicked, Answered, BoxAgain, QuitRequested };
  Phase phase = Phase::Typing;
  bool heldAfterTheCloseBox = false, nameKept = false;
  const std::string tooLong = "abcdefghijklmnopqrstu";
  host.SetIdleHandler([&] {
    if (script.Step() != Step::NameDialog || !Shell.DialogOpen || host.PendingEvents() != 0) return;
    const bool boxUp = platform::ShownMessageBox() != nullptr;
    switch (phase) {
      case Phase::Typing:
        if (platform::DialogFocusId(Shell.DialogWindow) == kOkButton) {
          host.PushKey(VK_TAB);
          TypeText(host, tooLong);
        } else {
          host.QueueMessageBoxAnswer(host::Host::kAnswerByInput);
          host.PushKey(VK_RETURN);
          phase = Phase::BoxUp;
        }
        break;
      case Phase::BoxUp:
        ASSERT_TRUE(boxUp);
        host.PushClose();
        phase = Phase::CloseBoxClicked;
        break;
      case Phase::CloseBoxClicked:
        heldAfterTheCloseBox = boxUp && Shell.ClosingState == 0 && host.WindowOpen();
        host.PushKey(VK_RETURN);
        phase = Phase::Answered;
        break;
      case Phase::Answered: {
        ASSERT_FALSE(boxUp);
        char text[64] = "";
        GetItemText(kNameEdit, text, sizeof text);
        nameKept = text == tooLong;
        host.QueueMessageBoxAnswer(host::Host::kAnswerByInput);
        host.PushKey(VK_RETURN);
        phase = Phase::BoxAgain;
        break;
      }
      case Phase::BoxAgain:
        ASSERT_TRUE(boxUp);
        host.PushQuitRequest();
        phase = Phase::QuitRequested;
        break;
      case Phase::QuitRequested:
        ADD_FAILURE() << "still waiting after the request to end";
        host.PushKey(VK_ESCAPE);
        break;
    }
  });

  RegisterGame();
  EXPECT_EQ(WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, nullptr, 1), 0);
  EXPECT_FALSE(script.TimedOut());
  EXPECT_EQ(phase, Phase::QuitRequested);
  EXPECT_TRUE(heldAfterTheCloseBox) << "the box, the dialog and the program stay after the close box";
  EXPECT_TRUE(nameKept) << "the typed name waits to be corrected";
  EXPECT_EQ(platform::ShownMessageBox(), nullptr);
  EXPECT_EQ(Shell.ClosingState, 2);
  EXPECT_TRUE(Shell.LayersReleased);
  EXPECT_EQ(host.ConfineCalls(), 1) << "the shutdown's cursor release, once";
  EXPECT_FALSE(host.WindowOpen());
  EXPECT_EQ(Shell.DialogOpen, 0) << "the name dialog went with the window";
  HKEY key = nullptr;
  EXPECT_FALSE(OpenHighScoreKey(key)) << "nothing stored";
}

// --- Sequences of focus changes, clicks and keys on the ranking, through WinMain. ---

// One step of a sequence: its events are pushed together once the program
// has handled everything before them.
struct Act {
  enum Kind { KeyDown, KeyUp, MouseDown, MouseUp, Deactivate, Activate } kind;
  int value = 0;  // a virtual key, or where the mouse is: a button id, -1 the close box, 0 outside the dialog
};
using Step = std::vector<Act>;
Step Tap(int vk) { return {{Act::KeyDown, vk}, {Act::KeyUp, vk}}; }
Step ClickOn(int where) { return {{Act::MouseDown, where}, {Act::MouseUp, where}}; }
constexpr int kOk = kOkButton, kCloseBox = -1, kOutside = 0;

struct SequenceCase {
  const char* what;
  std::vector<Step> steps;
  bool staysOpen;  // still open (and closable by Return) after the steps
};

TEST_F(DialogFlow, NoSequenceOfFocusClicksAndKeysLeavesADialogThatCannotCloseOrFramesStopped) {
  const Step focusOut = {{Act::Deactivate}}, focusIn = {{Act::Activate}};
  const SequenceCase cases[] = {
      {"a click on OK", {ClickOn(kOk)}, false},
      {"a click on the close box", {ClickOn(kCloseBox)}, false},
      {"Return", {Tap(VK_RETURN)}, false},
      {"Space on OK, down then up", {{{Act::KeyDown, VK_SPACE}}, {{Act::KeyUp, VK_SPACE}}}, false},
      {"a click on OK, the focus lost and regained before any frame",
       {{{Act::MouseDown, kOk}, {Act::MouseUp, kOk}, {Act::Deactivate}, {Act::Activate}}}, false},
      {"a click on OK, then the focus lost and regained", {ClickOn(kOk), focusOut, focusIn}, false},
      {"the focus lost and regained, then a click on OK", {focusOut, focusIn, ClickOn(kOk)}, false},
      {"the focus lost and regained, then Return", {focusOut, focusIn, Tap(VK_RETURN)}, false},
      {"Space down, the focus lost and regained, Space up",
       {{{Act::KeyDown, VK_SPACE}}, focusOut, focusIn, {{Act::KeyUp, VK_SPACE}}}, false},
      {"the mouse down on OK, the focus lost and regained, up on OK",
       {{{Act::MouseDown, kOk}}, focusOut, focusIn, {{Act::MouseUp, kOk}}}, false},
      {"the close box with the focus lost in between",
       {{{Act::MouseDown, kCloseBox}}, focusOut, {{Act::MouseUp, kCloseBox}}, focusIn}, false},
      {"the Return that closed it held over many frames",
       {{{Act::KeyDown, VK_RETURN}}, {{Act::KeyDown, VK_RETURN}}, {{Act::KeyDown, VK_RETURN}},
        {{Act::KeyDown, VK_RETURN}}, {{Act::KeyDown, VK_RETURN}}, {{Act::KeyUp, VK_RETURN}}},
       false},
      {"pressed on OK and released outside", {{{Act::MouseDown, kOk}, {Act::MouseUp, kOutside}}}, true},
      {"Esc", {Tap(VK_ESCAPE)}, true},
      {"the focus lost and regained", {focusOut, focusIn}, true},
      {"Space down, the focus lost, Space up and the focus back",
       {{{Act::KeyDown, VK_SPACE}}, focusOut, {{Act::KeyUp, VK_SPACE}}, focusIn}, false},
  };

  host_.SetFrameLimit(1);
  host_.PushActivate();

  enum class Phase { Title, Opening, Acting, Open, Closed, Quit };
  Phase phase = Phase::Title;
  size_t index = 0, step = 0;
  uint64_t phaseFrame = 0;
  int32_t requests = 0;
  bool checkedPicture = false;
  const uint32_t captionColour = 0x0010u;  // the caption bar, in the frame's RGB565
  auto go = [&](Phase p) {
    phase = p;
    phaseFrame = host_.FrameCount();
  };
  auto push = [&](const Act& a) {
    RECT r{};
    POINT at{150, 300};
    if ((a.kind == Act::MouseDown || a.kind == Act::MouseUp) && a.value != kOutside) {
      if (a.value == kCloseBox)
        EXPECT_TRUE(platform::DialogCloseBoxRect(Shell.DialogWindow, &r));
      else
        EXPECT_TRUE(platform::DialogControlRect(Shell.DialogWindow, a.value, &r));
      at = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    host::Event e;
    switch (a.kind) {
      case Act::KeyDown: host_.PushKeyDown(static_cast<uint32_t>(a.value)); break;
      case Act::KeyUp: host_.PushKeyUp(static_cast<uint32_t>(a.value)); break;
      case Act::Deactivate: host_.PushDeactivate(); break;
      case Act::Activate: host_.PushActivate(); break;
      case Act::MouseDown:
      case Act::MouseUp:
        e.type = host::EventType::MouseButton;
        e.pressed = a.kind == Act::MouseDown;
        e.x = Shell.ClientOrigin.x + at.x;
        e.y = Shell.ClientOrigin.y + at.y;
        host_.PushEvent(e);
        break;
    }
  };
  // Runs whenever the program has handled every event so far: after a
  // presented frame or while its loop waits. (A dialog redrawn while it
  // handles a message is presented too; with the dialog open and frames off
  // that is not a frame, and the loop waits once the message is handled.)
  auto settled = [&](bool waiting) {
    MSG m;
    if (host_.PendingEvents() != 0 || PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE)) return;
    if (!waiting && Shell.DialogOpen == 1 && Shell.AppActive == 0) return;
    const uint64_t frames = host_.FrameCount() - phaseFrame;
    const SequenceCase& c = cases[index];
    const bool dialogDrawn = !host_.Frames().empty() && host_.Frames().back().Pixel(100, 5) == captionColour;
    switch (phase) {
      case Phase::Title:
        if (frames >= 3) {
          requests = Dialog.OpenDialogRequests;
          for (const Act& a : Tap(VK_RETURN)) push(a);
          go(Phase::Opening);
        }
        break;
      case Phase::Opening:
        if (Shell.DialogOpen) {
          EXPECT_EQ(Dialog.OpenDialogRequests, requests + 1);
          requests = Dialog.OpenDialogRequests;
          step = 0;
          go(Phase::Acting);
        } else if (frames >= 20) {
          ADD_FAILURE() << "a tap of Return on the title did not open the ranking";
          host_.PushKey(VK_ESCAPE);
          go(Phase::Quit);
        }
        break;
      case Phase::Acting: {
        SCOPED_TRACE(c.what);
        for (const Act& a : c.steps[step]) push(a);
        if (++step == c.steps.size()) {
          checkedPicture = false;
          go(c.staysOpen ? Phase::Open : Phase::Closed);
        }
        break;
      }
      case Phase::Open: {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Shell.DialogOpen, 1);
        EXPECT_EQ(Shell.AppActive, 0);
        EXPECT_TRUE(dialogDrawn);
        EXPECT_EQ(Shell.ClosingState, 0);
        for (const Act& a : Tap(VK_RETURN)) push(a);
        go(Phase::Closed);
        break;
      }
      case Phase::Closed: {
        SCOPED_TRACE(c.what);
        if (!checkedPicture) {
          EXPECT_EQ(Shell.DialogOpen, 0);
          EXPECT_FALSE(dialogDrawn) << "gone from the picture without further input";
          checkedPicture = true;
        }
        if (waiting) {
          ADD_FAILURE() << "frames stopped with no dialog open";
          host_.PushActivate();
          break;
        }
        if (frames >= 4) {
          EXPECT_EQ(Shell.CurrentScene, kTitleScene) << "no run started";
          EXPECT_EQ(Dialog.OpenDialogRequests, requests) << "the ranking was not opened again";
          EXPECT_FALSE(dialogDrawn);
          if (++index == std::size(cases)) {
            host_.PushKey(VK_ESCAPE);
            go(Phase::Quit);
          } else {
            go(Phase::Title);
          }
        }
        break;
      }
      case Phase::Quit:
        break;
    }
  };
  host_.SetPresentHook([&](uint64_t count) {
    if (count > 100000) {
      ADD_FAILURE() << "the sequences did not finish";
      host_.PushKey(VK_ESCAPE);
      phase = Phase::Quit;
    }
    settled(false);
  });
  host_.SetIdleHandler([&] { settled(true); });

  RegisterGame();
  EXPECT_EQ(WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, nullptr, 1), 0);
  EXPECT_EQ(phase, Phase::Quit);
  EXPECT_EQ(index, std::size(cases));
}

}  // namespace
}  // namespace gametest
