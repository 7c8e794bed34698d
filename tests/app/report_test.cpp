// The error report, the notice and the yes/no question.
#include <gtest/gtest.h>

#include "app/report.h"
#include "app/shell.h"
#include "platform/window.h"
#include "tests/support/library_fixture.h"
#include "tests/support/writable_record.h"

namespace {

using Report = testsupport::LibraryTest;

// In C++20 a u8 literal has its own character type, so the cast lets the same bytes be compared
// with the host's std::string texts.
std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// No window or display is made first, so the report has to work with neither. The first two
// arguments are joined by " : ", while the number 123 does not appear in the text.
TEST_F(Report, BeforeTheDisplayExistsStillShowsTheBox) {
  EXPECT_EQ(ReportError("ktDraw::Screen", "裏画面が生成できません", 123), 0);
  ASSERT_EQ(host_.MessageBoxes().size(), 1u);
  EXPECT_EQ(host_.MessageBoxes()[0].request.textUtf8, Utf8(u8"ktDraw::Screen : 裏画面が生成できません"));
  EXPECT_EQ(host_.Beeps().size(), 1u);
}

TEST_F(Report, AFailingBoxStillGivesZero) {
  host_.FailMessageBoxes(true);
  EXPECT_EQ(ReportError("a", "b", 0), 0);
}

// Each answer is queued just before the call that consumes it. IDCANCEL and 0, which MessageBox
// gives when it fails, count as no.
TEST_F(Report, AskYesNoIsOneOnlyForYes) {
  const int answers[] = {IDYES, IDNO, IDCANCEL, 0};
  const int expected[] = {1, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    host_.QueueMessageBoxAnswer(answers[i]);
    EXPECT_EQ(AskYesNo("%s?", "go"), expected[i]) << answers[i];
  }
  ASSERT_EQ(host_.MessageBoxes().size(), 4u);
  EXPECT_EQ(host_.MessageBoxes()[0].request.textUtf8, "go?\r\n");
  EXPECT_EQ(host_.MessageBoxes()[0].request.captionUtf8, Utf8(u8"メッセージ"));
  EXPECT_EQ(host_.MessageBoxes()[0].request.style, 0x1024u);
}

TEST_F(Report, ShowMessageShowsTheCursorAndFormats) {
  // This takes the display count from 0 to -1, so the 0 expected below means that ShowMessage
  // raised it exactly once.
  ShowCursor(FALSE);
  testsupport::Writable(Shell).CursorShown = 0;  // as the frame step leaves it over the client area
  ShowMessage("%d colours", 256);
  EXPECT_EQ(Shell.CursorShown, 1);
  EXPECT_EQ(platform::CursorDisplayCount(), 0);
  ASSERT_EQ(host_.MessageBoxes().size(), 1u);
  EXPECT_EQ(host_.MessageBoxes()[0].request.textUtf8, "256 colours\r\n");
  EXPECT_EQ(host_.MessageBoxes()[0].request.style, 0x1030u);
}

TEST_F(Report, AnOverlongNoticeIsCutNotOverflowed) {
  std::string big(600, 'x');
  ShowMessage("%s", big.c_str());
  ASSERT_EQ(host_.MessageBoxes().size(), 1u);
  const std::string& text = host_.MessageBoxes()[0].request.textUtf8;
  // Of the 600 characters 253 remain, and the line end fills the last two places: 253 + 2 = 255.
  EXPECT_EQ(text.size(), 255u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

int g_moves = 0;
LRESULT CountingProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_MOVE) ++g_moves;
  return DefWindowProcA(hwnd, msg, w, l);
}

TEST_F(Report, TheWindowProcedureRunsWhileTheBoxIsUp) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = CountingProc;
  wc.lpszClassName = "T";
  RegisterClassA(&wc);
  HWND w = CreateWindowExA(0, "T", "t", WS_CAPTION, 0, 0, 306, 425, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  // Zeroed only after the window exists, because creating it may itself send WM_MOVE and spoil the
  // count.
  g_moves = 0;
  host::Event moved;
  moved.type = host::EventType::Moved;
  moved.x = 5;
  moved.y = 6;
  host::Event key;
  key.type = host::EventType::KeyDown;
  key.virtualKey = VK_SPACE;
  // These events arrive only once the box is open, so the move can reach CountingProc only through
  // the box's own message loop.
  host_.QueueEventsDuringNextBox({moved, key});
  PostMessageA(w, WM_USER, 0, 0);
  ReportError("x", "y", 0);
  EXPECT_EQ(g_moves, 1);
  // Input stays queued for the program; the posted message was handled.
  MSG m;
  // The peek has no filter, so a WM_USER still in the queue could come out here in place of the
  // key.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_KEYDOWN);
}

}  // namespace
