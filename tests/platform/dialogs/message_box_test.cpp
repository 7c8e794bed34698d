// Message boxes drawn inside the main window: their buttons, default button,
// Esc and close box, answered by keys and the mouse; their loop; their size;
// the host's own box before the window exists; stderr.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs/dialogs.h"
#include "platform/gdi/gdi.h"
#include "platform/window.h"
#include "tests/support/platform_fixture.h"
#include "tests/support/test_window.h"

namespace {

using MessageBoxOutsideTheWindow = testsupport::PlatformTest;

// Packs a colour the way a 16-bit frame stores it, five bits of red, six of green and five of
// blue, by dropping the low bits. RGB(255, 128, 0) gives 31 << 11 | 32 << 5, which is 0xFC00.
// Frame pixels can then be compared with a system colour directly.
uint32_t Rgb565(COLORREF c) {
  return ((GetRValue(c) >> 3) << 11) | ((GetGValue(c) >> 2) << 5) | (GetBValue(c) >> 3);
}

// One step of user input, held as data so that a table row can list what is pressed. Push turns it
// into host events.
struct Act {
  enum Kind { Tap, Down, Up, Click } kind;
  int value;  // a virtual key, or for Click a button id (-1: the close box)
};
Act Tap(int vk) { return {Act::Tap, vk}; }
Act Down(int vk) { return {Act::Down, vk}; }
Act Up(int vk) { return {Act::Up, vk}; }
Act Click(int id) { return {Act::Click, id}; }

class MessageBoxInWindow : public testsupport::PlatformTest {
 protected:
  void SetUp() override { CreateMain(DefWindowProcA); }
  void TearDown() override { DestroyWindow(main_); }
  // Replaces the window made by SetUp when a test needs its own window procedure. The old window
  // is destroyed first, so TearDown has just the latest one to destroy.
  void CreateMain(WNDPROC proc) {
    if (main_) DestroyWindow(main_);
    main_ = testsupport::CreateTestWindow(proc);
    ASSERT_NE(main_, nullptr);
  }

  // Pushes the mouse button down and up at (x, y) of the client area.
  void ClickAt(int x, int y) {
    // Host events count from a different corner than client coordinates, hence the added client
    // offset. The one event is reused with the button state changed, so press and release land on
    // the same point.
    host::Event e;
    e.type = host::EventType::MouseButton;
    e.x = testsupport::kClientLeft + x;
    e.y = testsupport::kClientTop + y;
    e.pressed = true;
    host_.PushEvent(e);
    e.pressed = false;
    host_.PushEvent(e);
  }
  // Looks the box up at the moment of the call, so a Click works only while a box is up, which
  // means from inside the handler given to Ask. If the rectangle can't be had, the ASSERT leaves
  // Push and nothing is clicked.
  void Push(const Act& a) {
    HWND box = platform::ShownMessageBox();
    RECT r{};
    switch (a.kind) {
      case Act::Tap: host_.PushKey(static_cast<uint32_t>(a.value)); break;
      case Act::Down: host_.PushKeyDown(static_cast<uint32_t>(a.value)); break;
      case Act::Up: host_.PushKeyUp(static_cast<uint32_t>(a.value)); break;
      case Act::Click:
        if (a.value < 0)
          ASSERT_TRUE(platform::DialogCloseBoxRect(box, &r));
        else
          ASSERT_TRUE(platform::DialogControlRect(box, a.value, &r));
        // Aims at the middle of the button: edges at 10 and 60 give x = 35.
        ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        break;
    }
  }
  // Shows a box left to the keys and the mouse; `whileUp` runs each time the
  // box's loop waits for input.
  int Ask(const char* text, UINT type, const std::function<void()>& whileUp) {
    // Both calls must come before MessageBoxA, which doesn't return until the box is finished. The
    // answer is queued as "by input" so that the keys and clicks decide it.
    host_.QueueMessageBoxAnswer(host::Host::kAnswerByInput);
    host_.SetIdleHandler(whileUp);
    const int answer = MessageBoxA(main_, text, "確認", type);
    // The handler usually captures locals of the test by reference, so it must not stay installed
    // after the box has gone.
    host_.SetIdleHandler(nullptr);
    return answer;
  }

  // Null until the first CreateMain, which is how that method tells a first window from a
  // replacement.
  HWND main_ = nullptr;
};

// Runs one box per table row and feeds it one round of input at each wait. The number of waits
// matters as much as the answer: it shows which input finished the box.
TEST_F(MessageBoxInWindow, ButtonsDefaultEscAndCloseBoxAsTheTypeHasThem) {
  struct Case {
    const char* what;
    UINT type;
    std::vector<std::vector<Act>> rounds;  // one round each time the box waits
    int answer;
  };
  // Space takes two rounds, so the press alone must leave the box waiting and the release must
  // answer. The plain Yes/No row has three rounds for a similar reason: Esc and the close box each
  // have to bring another wait before the click on No.
  const Case cases[] = {
      {"Return presses OK", MB_OK, {{Tap(VK_RETURN)}}, IDOK},
      {"Esc in an OK box answers OK", MB_OK | MB_ICONWARNING, {{Tap(VK_ESCAPE)}}, IDOK},
      {"the close box of an OK box answers OK", MB_OK, {{Click(-1)}}, IDOK},
      {"Space answers when it comes up", MB_OK, {{Down(VK_SPACE)}, {Up(VK_SPACE)}}, IDOK},
      {"a click on OK", MB_OK | MB_ICONHAND, {{Click(IDOK)}}, IDOK},
      {"Esc answers Cancel", MB_OKCANCEL, {{Tap(VK_ESCAPE)}}, IDCANCEL},
      {"the close box answers Cancel", MB_OKCANCEL, {{Click(-1)}}, IDCANCEL},
      {"Tab moves to Cancel", MB_OKCANCEL, {{Tap(VK_TAB), Tap(VK_RETURN)}}, IDCANCEL},
      {"Return presses Yes", MB_YESNO | MB_ICONQUESTION, {{Tap(VK_RETURN)}}, IDYES},
      {"the second default button", MB_YESNO | MB_DEFBUTTON2, {{Tap(VK_RETURN)}}, IDNO},
      {"Esc and the close box do nothing without Cancel", MB_YESNO,
       {{Tap(VK_ESCAPE)}, {Click(-1)}, {Click(IDNO)}}, IDNO},
      {"Yes, No and Cancel", MB_YESNOCANCEL, {{Click(IDCANCEL)}}, IDCANCEL},
      {"abort, retry, ignore", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {{Tap(VK_RETURN)}}, IDIGNORE},
      {"retry or cancel", MB_RETRYCANCEL | MB_ICONINFORMATION, {{Click(IDRETRY)}}, IDRETRY},
  };
  // A pixel of this colour above the client area is the sign that the box's caption bar has been
  // painted.
  const uint32_t caption = Rgb565(GetSysColor(COLOR_ACTIVECAPTION));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    size_t round = 0;
    bool drawn = false;
    RECT client{};
    const int answer = Ask("よろしいですか？", c.type, [&] {
      HWND box = platform::ShownMessageBox();
      ASSERT_NE(box, nullptr);
      if (round == 0) {
        ASSERT_TRUE(platform::DialogClientRect(box, &client));
        // The point 8 pixels above the client area lies in the caption. It is sampled in the first
        // wait, before any input is pushed, so it proves the box was painted before it began to
        // wait.
        drawn = host_.Frames().back().Pixel(client.left + 60, client.top - 8) == caption;
      }
      if (round < c.rounds.size()) {
        for (const Act& a : c.rounds[round]) Push(a);
      } else {
        // Reached when the listed input did not answer the box. The failure is recorded and the
        // focused button clicked, so the loop can end and the remaining rows still run.
        ADD_FAILURE() << "the box is still up";
        Push(Click(platform::DialogFocusId(box)));
      }
      ++round;
    });
    EXPECT_EQ(answer, c.answer);
    // An answer that comes too early leaves the count short, and one that comes too late makes it
    // larger. In the plain Yes/No row, a box closed by Esc would stop at 1 instead of 3.
    EXPECT_EQ(round, c.rounds.size()) << "answered only by the last round";
    EXPECT_TRUE(drawn) << "drawn in the window while it waits";
    EXPECT_EQ(platform::ShownMessageBox(), nullptr);
    // The rectangle kept from the first wait still tells where the caption was; that spot must be
    // black again.
    EXPECT_EQ(host_.Frames().back().Pixel(client.left + 60, client.top - 8), 0u) << "gone from the picture";
  }
  ASSERT_EQ(host_.MessageBoxes().size(), std::size(cases));
  EXPECT_TRUE(host_.MessageBoxes().back().inWindow);
  EXPECT_EQ(host_.MessageBoxes().back().request.captionUtf8, reinterpret_cast<const char*>(u8"確認"));
}

// Kept outside the fixture because a window procedure is a plain function and can't capture
// anything. The test resets it before use.
int g_userMessages = 0;
LRESULT CountingProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_USER) ++g_userMessages;
  return DefWindowProcA(hwnd, msg, w, l);
}

// The messages left in the queue, taken.
std::vector<UINT> TakeQueued() {
  // Messages are removed but not dispatched, so the window procedure doesn't see them. The null
  // window handle takes messages for any window of the thread.
  std::vector<UINT> left;
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) left.push_back(m.message);
  return left;
}

TEST_F(MessageBoxInWindow, ItsLoopRunsTheWindowProcedureAndTheMainCloseBoxDoesNothing) {
  // Swaps the window from SetUp for one whose procedure counts WM_USER.
  CreateMain(CountingProc);
  g_userMessages = 0;
  ShowCursor(FALSE);
  host_.SetCursorVisible(false);
  // Still in the queue when the box opens, so the box's own loop has to dispatch it.
  PostMessageA(main_, WM_USER, 0, 0);
  int waits = 0;
  bool cursorShown = false;
  bool upAfterTheClose = false;
  const int answer = Ask("x", MB_OK, [&] {
    // The first wait gives the box nothing that answers it: a close of the main window and a
    // posted message. A second wait therefore happens only if the box survived both, and that one
    // sends the Return.
    if (++waits == 1) {
      cursorShown = host_.CursorVisible();
      host_.PushClose();
      PostMessageA(main_, WM_USER, 0, 0);
    } else {
      upAfterTheClose = platform::ShownMessageBox() != nullptr && IsWindow(main_);
      host_.PushKey(VK_RETURN);
    }
  });
  EXPECT_EQ(answer, IDOK) << "answered by the Return after the close box";
  EXPECT_EQ(waits, 2);
  EXPECT_TRUE(upAfterTheClose);
  EXPECT_EQ(g_userMessages, 2) << "posted before and while the box waits";
  EXPECT_TRUE(cursorShown);
  EXPECT_FALSE(host_.CursorVisible()) << "hidden again as the shell had it";
  EXPECT_TRUE(IsWindow(main_));
  const std::vector<UINT> left = TakeQueued();
  EXPECT_EQ(std::count(left.begin(), left.end(), WM_SYSCOMMAND), 0) << "the close box is not kept for later";
  // Balances the ShowCursor(FALSE) above, so the display count is back where it was.
  ShowCursor(TRUE);
}

TEST_F(MessageBoxInWindow, TheSystemsRequestToEndEndsTheBoxUnansweredAndReachesTheProgram) {
  // The request while the box waits, with a Return queued behind it.
  int waits = 0;
  const int answer = Ask("x", MB_OKCANCEL, [&] {
    ++waits;
    // The order matters: the Return comes second, so a box that went on reading input would answer
    // OK instead of 0.
    host_.PushQuitRequest();
    host_.PushKey(VK_RETURN);
  });
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(waits, 1);
  EXPECT_TRUE(platform::QuitRequested());
  EXPECT_EQ(platform::ShownMessageBox(), nullptr);
  // A box after the request ends at once, without waiting for input.
  bool waited = false;
  // The end request stays in force, so a later box returns 0 before its loop has waited once.
  EXPECT_EQ(Ask("y", MB_OK, [&] { waited = true; }), 0);
  EXPECT_FALSE(waited);
  // The request, once, for the program's loop; then the Return, not dropped.
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_ENDSESSION);
  EXPECT_EQ(m.hwnd, main_);
  EXPECT_EQ(m.wParam, static_cast<WPARAM>(TRUE));
  // PushKey makes a key down and a key up, and both are still queued. An exact comparison also
  // shows that WM_ENDSESSION is not there a second time.
  EXPECT_EQ(TakeQueued(), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
}

TEST_F(MessageBoxInWindow, LongTextIsWrappedInsideTheWindow) {
  std::vector<RECT> boxes;
  // The short text comes first to give a height against which the long one is measured.
  for (const char* text : {"短い", "これは長い文章です。ウィンドウの幅に収まるように何行にも折り返して表示されます。"
                                     "それでもボタンは下に並び、押せるままです。"}) {
    RECT client{};
    const int answer = Ask(text, MB_OKCANCEL, [&] {
      HWND box = platform::ShownMessageBox();
      ASSERT_TRUE(platform::DialogClientRect(box, &client));
      host_.PushKey(VK_RETURN);
    });
    EXPECT_EQ(answer, IDOK);
    // The limits 3 and 297 leave at most 294 pixels of width, which is the width the long text
    // must reach below.
    EXPECT_GE(client.left, 3);
    EXPECT_LE(client.right, 297);
    EXPECT_GT(client.top, 21);
    EXPECT_LT(client.bottom, 397);
    boxes.push_back(client);
  }
  EXPECT_GE(boxes[1].bottom - boxes[1].top, boxes[0].bottom - boxes[0].top + 24) << "at least three lines";
  EXPECT_EQ(boxes[1].right - boxes[1].left, 294) << "as wide as the window lets it be";
}

// Order is the point here: the first box must be asked for while no window exists, the second
// after one does, and the third once the host has been told to fail.
TEST_F(MessageBoxOutsideTheWindow, TheHostsOwnBoxBeforeTheWindowAndEveryBoxOnStderr) {
  host_.SetModuleFileName("/opt/games/quillon");
  ::testing::internal::CaptureStderr();
  // The line break at the end of the text is not repeated on stderr, where each box takes one
  // line.
  EXPECT_EQ(MessageBoxA(nullptr, "起動できません\r\n", "エラー発生", MB_OK), IDOK);
  HWND main = testsupport::CreateTestWindow();
  ASSERT_NE(main, nullptr);
  host_.QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(MessageBoxA(main, "続けますか？", "メッセージ", MB_YESNO), IDNO);
  host_.FailMessageBoxes(true);
  EXPECT_EQ(MessageBoxA(main, "見えない箱", "エラー発生", MB_OK), 0);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, reinterpret_cast<const char*>(u8"quillon: [エラー発生] 起動できません\n"
                                               u8"quillon: [メッセージ] 続けますか？\n"
                                               u8"quillon: [エラー発生] 見えない箱\n"));
  // Three boxes were asked for but two are recorded: the failed one returns 0 and leaves just its
  // line on stderr.
  ASSERT_EQ(host_.MessageBoxes().size(), 2u);
  EXPECT_FALSE(host_.MessageBoxes()[0].inWindow);
  EXPECT_TRUE(host_.MessageBoxes()[1].inWindow);
  DestroyWindow(main);
}

}  // namespace
