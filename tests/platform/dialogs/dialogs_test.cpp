// The dialog stand-in: creation from the templates, keyboard and mouse
// routing through IsDialogMessageA, the edit control, control messages,
// destruction, and the overlay on the presented frames.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ddraw/ddraw.h"
#include "platform/diagnostics.h"
#include "platform/dialogs/dialogs.h"
#include "platform/gdi/gdi.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "tests/support/platform_fixture.h"
#include "tests/support/test_window.h"
#include "tests/support/windowed_primary.h"

namespace {

struct Seen {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};
// Global because a dialog procedure is a plain function with no fixture to write to. It is cleared
// in SetUp, and again by tests that open a dialog per case.
std::vector<Seen> g_seen;

LRESULT RecordingProc(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
  g_seen.push_back({msg, wParam, lParam});
  // TRUE for WM_INITDIALOG lets the dialog set the initial focus itself. FALSE for the rest means
  // "not handled", so a WM_CLOSE is recorded but closes nothing.
  return msg == WM_INITDIALOG ? TRUE : FALSE;
}

uint32_t Rgb565(COLORREF c) {
  // Keeps the top 5, 6 and 5 bits of each channel, as in the captured frames: RGB(255, 255, 0)
  // becomes 0xFFE0.
  return ((GetRValue(c) >> 3) << 11) | ((GetGValue(c) >> 2) << 5) | (GetBValue(c) >> 3);
}

// Input is only queued when a test pushes it to the host. Pump then carries it through the message
// queue to the dialog, RecordingProc notes what the dialog sends, and the tests read that record,
// the focus and the captured frames. A check made before Pump sees the old state.
class DialogStandIn : public testsupport::PlatformTest {
 protected:
  void SetUp() override {
    g_seen.clear();
    main_ = testsupport::CreateTestWindow();
    ASSERT_NE(main_, nullptr);
  }
  void TearDown() override { DestroyWindow(main_); }

  HWND Open(int id) {
    // The 77 must come back as the lParam of WM_INITDIALOG. Creation leaves the dialog hidden,
    // hence the ShowWindow below.
    HWND d = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(static_cast<uintptr_t>(id)), main_, RecordingProc, 77);
    EXPECT_NE(d, nullptr);
    ShowWindow(d, SW_SHOW);
    return d;
  }

  // The shell's loop while a dialog is open: the dialog first, then the window.
  static void Pump(HWND dialog) {
    MSG m;
    // A message the dialog has taken must not be dispatched as well, or it would be handled twice.
    // With a null dialog everything goes to the window procedures, which is how a key gets pressed
    // before any dialog exists.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
      if (!dialog || !IsDialogMessageA(dialog, &m)) DispatchMessageA(&m);
  }

  // Button ids clicked (WM_COMMAND with notification code 0), in order.
  static std::vector<int> Clicks() {
    std::vector<int> ids;
    // The low word of wParam is the control id and the high word the notification code. BN_CLICKED
    // is 0, so the cancel command from Esc is listed here too, as IDCANCEL.
    for (const Seen& s : g_seen)
      if (s.msg == WM_COMMAND && HIWORD(s.wParam) == BN_CLICKED) ids.push_back(LOWORD(s.wParam));
    return ids;
  }
  static int CountSeen(UINT msg) {
    int n = 0;
    for (const Seen& s : g_seen) n += s.msg == msg;
    return n;
  }

  void Type(const std::string& utf8) {
    host::Event e;
    e.type = host::EventType::TextInput;
    e.text = utf8;
    host_.PushEvent(e);
  }
  // The mouse at (x, y) of the main window's client area: its button goes
  // down or up there, or it moves there.
  void Mouse(int x, int y, std::optional<bool> pressed) {
    int32_t ox = 0, oy = 0;
    // Added to the position below, so that callers can pass the client coordinates that
    // DialogControlRect and the other rectangle queries report.
    host_.ClientOrigin(ox, oy);
    host::Event e;
    // Tests whether a value is present, not what it is: an optional holding false is still a
    // button event, the release. Only nullopt means a move.
    e.type = pressed ? host::EventType::MouseButton : host::EventType::MouseMoved;
    e.pressed = pressed.value_or(false);
    e.x = ox + x;
    e.y = oy + y;
    host_.PushEvent(e);
  }
  // A click at (x, y), released at (releaseX, releaseY) when given.
  void Click(int x, int y, int releaseX = -1, int releaseY = -1) {
    Mouse(x, y, true);
    // Only releaseX is tested, so a release point needs both coordinates and an x of 0 or more.
    if (releaseX >= 0) x = releaseX, y = releaseY;
    Mouse(x, y, false);
  }
  static POINT CentreOf(HWND d, int id) {
    RECT r{};
    EXPECT_TRUE(platform::DialogControlRect(d, id, &r));
    // For the OK button of dialog 101, at (144, 61) to (228, 84), this gives (186, 72).
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  void ClickControl(HWND d, int id) {
    const POINT p = CentreOf(d, id);
    Click(p.x, p.y);
  }

  static std::string Text(HWND d, int id) {
    LRESULT n = SendDlgItemMessageA(d, id, WM_GETTEXTLENGTH, 0, 0);
    // WM_GETTEXTLENGTH leaves out the terminator while WM_GETTEXT writes one, so the buffer is a
    // byte longer and is cut back afterwards. The length is in bytes, so a double-byte character
    // counts as two.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    SendDlgItemMessageA(d, id, WM_GETTEXT, s.size(), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(n));
    return s;
  }

  HWND main_ = nullptr;
};

TEST_F(DialogStandIn, BuildsFromTheTemplateAndShowsOnlyWhenAsked) {
  // Created directly, not through Open, which would show the dialog and present a frame before the
  // checks below.
  HWND d = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(101), main_, RecordingProc, 77);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].msg, WM_INITDIALOG);
  EXPECT_EQ(g_seen[0].wParam, 1005u) << "the OK button comes first and takes the focus";
  EXPECT_EQ(g_seen[0].lParam, 77);
  EXPECT_EQ(platform::DialogFocusId(d), 1005);
  EXPECT_EQ(host_.FrameCount(), 0u) << "hidden until shown";

  // Dialog units to pixels: x * 5 / 3, y * 3 / 2; the client below a 3-pixel
  // frame and an 18-pixel caption.
  RECT client{}, ok{};
  ASSERT_TRUE(platform::DialogClientRect(d, &client));
  EXPECT_EQ((std::vector<LONG>{client.left, client.top, client.right, client.bottom}),
            (std::vector<LONG>{3, 21, 3 + 238, 21 + 73}));
  ASSERT_TRUE(platform::DialogControlRect(d, 1005, &ok));
  EXPECT_EQ((std::vector<LONG>{ok.left, ok.top, ok.right, ok.bottom}),
            (std::vector<LONG>{3 + 141, 21 + 40, 3 + 225, 21 + 63}));

  ShowWindow(d, SW_SHOW);
  ASSERT_EQ(host_.FrameCount(), 1u);
  const auto& f = host_.Frames().back();
  EXPECT_EQ(f.width, 300);
  EXPECT_EQ(f.height, 400);
  // Row 5 lies above the client area, which starts at row 21. The next point, (20, 85), is inside
  // the client but left of and below the OK button, so it shows plain background.
  EXPECT_EQ(f.Pixel(100, 5), Rgb565(GetSysColor(COLOR_ACTIVECAPTION))) << "caption bar";
  EXPECT_EQ(f.Pixel(20, 85), Rgb565(GetSysColor(COLOR_BTNFACE))) << "client area";
  EXPECT_EQ(f.Pixel(270, 200), 0u) << "outside the dialog: the frame below (none yet)";

  platform::InjectFailure("CreateDialogParamA");
  EXPECT_EQ(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(101), main_, RecordingProc, 0), nullptr);
  // Cleared before the next two calls, so that their null results come from the templates
  // themselves: 999 is not registered here and 998 is a line that stops after three numbers.
  platform::ClearFailures();
  EXPECT_EQ(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(999), main_, RecordingProc, 0), nullptr);
  const std::string bad = "DIALOG 0 0 10\n";
  platform::RegisterResource(RT_DIALOG, MAKEINTRESOURCEA(998),
                             {reinterpret_cast<const uint8_t*>(bad.data()), bad.size()});
  EXPECT_EQ(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(998), main_, RecordingProc, 0), nullptr);
}

TEST_F(DialogStandIn, KeysAreRoutedToTheFocusAndTheDefaultButton) {
  struct Case {
    const char* what;
    int templateId;
    std::vector<uint32_t> keys;  // each pressed and released; VK_SHIFT held for the next key
    std::vector<int> clicks;
    int focus;
  };
  const Case cases[] = {
      {"Return presses the default button", 101, {VK_RETURN}, {1005}, 1005},
      {"Return in the edit still presses it", 101, {VK_TAB, VK_RETURN}, {1005}, 1000},
      {"Tab skips the static text and wraps", 101, {VK_TAB, VK_TAB}, {}, 1005},
      {"Shift+Tab goes backwards", 101, {VK_SHIFT, VK_TAB}, {}, 1000},
      {"Esc gives the cancel command", 101, {VK_ESCAPE}, {IDCANCEL}, 1005},
      {"Space presses the focused button", 112, {VK_TAB, VK_SPACE}, {1001}, 1001},
      {"Return presses a focused push button", 112, {VK_TAB, VK_RETURN}, {1001}, 1001},
      {"Space in the edit presses nothing", 101, {VK_TAB, VK_SPACE}, {}, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_seen.clear();
    HWND d = Open(c.templateId);
    bool shift = false;
    // Shift goes down, the next key is pressed and released, and only then does Shift come up, so
    // {VK_SHIFT, VK_TAB} arrives as Shift down, Tab down, Tab up, Shift up.
    for (uint32_t k : c.keys) {
      if (k == VK_SHIFT) {
        host_.PushKeyDown(VK_SHIFT);
        shift = true;
        continue;
      }
      host_.PushKey(k);
      if (shift) host_.PushKeyUp(VK_SHIFT), shift = false;
    }
    Pump(d);
    EXPECT_EQ(Clicks(), c.clicks);
    EXPECT_EQ(platform::DialogFocusId(d), c.focus);
    // Each case gets a fresh dialog, so focus always starts from the template's first choice and
    // not from where the previous case left it.
    DestroyWindow(d);
  }
}

// Space and the mouse click a button when they come up over it, drawing it
// pressed meanwhile; Return presses as it goes down. Keys held since before
// the dialog appeared press nothing, and a held key presses once.
TEST_F(DialogStandIn, ButtonsActOnReleaseAndReturnOnPress) {
  enum class Input { Space, Return, Mouse, MouseOffAndBack, MouseOff, SpaceHeldBefore, ReturnHeldBefore };
  struct Case {
    const char* what;
    int templateId;
    int button;
    Input input;
    std::vector<int> clicksAfterPress;
    // Counts from the opening of the dialog, since g_seen is not cleared between press and
    // release. Return therefore has {1005} in both lists: one click in all, and nothing added by
    // the release.
    std::vector<int> clicksAfterRelease;
  };
  const Case cases[] = {
      {"Space on the ranking's OK", 112, 1005, Input::Space, {}, {1005}},
      {"Space on the send button", 112, 1001, Input::Space, {}, {1001}},
      {"Space on the name entry's OK", 101, 1005, Input::Space, {}, {1005}},
      {"Return on the ranking's OK", 112, 1005, Input::Return, {1005}, {1005}},
      {"Return on the focused send button", 112, 1001, Input::Return, {1001}, {1001}},
      {"Return on the name entry's OK", 101, 1005, Input::Return, {1005}, {1005}},
      {"the mouse on the ranking's OK", 112, 1005, Input::Mouse, {}, {1005}},
      {"the mouse on the send button", 112, 1001, Input::Mouse, {}, {1001}},
      {"the mouse on the name entry's OK", 101, 1005, Input::Mouse, {}, {1005}},
      {"the mouse off the button and back before it comes up", 112, 1001, Input::MouseOffAndBack, {}, {1001}},
      {"the mouse comes up off the button", 112, 1005, Input::MouseOff, {}, {}},
      {"Space held since before the dialog", 112, 1005, Input::SpaceHeldBefore, {}, {}},
      {"Return held since before the dialog", 112, 1005, Input::ReturnHeldBefore, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_seen.clear();
    const bool heldBefore = c.input == Input::SpaceHeldBefore || c.input == Input::ReturnHeldBefore;
    const uint32_t key = c.input == Input::Space || c.input == Input::SpaceHeldBefore ? VK_SPACE : VK_RETURN;
    if (heldBefore) {
      // Pumped without a dialog, so the first press is over before the dialog opens. The dialog
      // then sees only the repeats and the release, which must not click.
      host_.PushKeyDown(key);
      Pump(nullptr);
    }
    HWND d = Open(c.templateId);
    // One Tab is enough, since dialog 112 opens on 1005 and 1001 comes next. Mouse cases do this
    // too, so the click itself moves no focus and the idle picture can be compared again at the
    // end.
    if (c.button != platform::DialogFocusId(d)) {
      host_.PushKey(VK_TAB);
      Pump(d);
      ASSERT_EQ(platform::DialogFocusId(d), c.button);
    }
    // A copy of the pixels, not a reference, so it stays as the unpressed picture while new frames
    // arrive.
    const auto idle = host_.Frames().back().pixels;
    const POINT at = CentreOf(d, c.button);
    const bool mouse = c.input == Input::Mouse || c.input == Input::MouseOffAndBack || c.input == Input::MouseOff;
    if (mouse) {
      Mouse(at.x, at.y, true);
      // Row 5 is in the caption bar, off every button. nullopt sends a move, so the mouse button
      // stays down on the way out and back.
      if (c.input != Input::Mouse) Mouse(at.x, 5, std::nullopt);
      if (c.input == Input::MouseOffAndBack) Mouse(at.x, at.y, std::nullopt);
    } else {
      host_.PushKeyDown(key);
      host_.PushKeyDown(key);  // held long enough to repeat
    }
    Pump(d);
    EXPECT_EQ(Clicks(), c.clicksAfterPress) << "while held";
    // MouseOff is left out because the pointer is away from the button at this moment. Return and
    // the keys held from before are left out as well, since they don't hold a button down.
    if (c.input == Input::Space || c.input == Input::Mouse || c.input == Input::MouseOffAndBack) {
      EXPECT_NE(host_.Frames().back().pixels, idle) << "drawn pressed";
    }
    if (mouse) {
      Mouse(at.x, c.input == Input::MouseOff ? 5 : at.y, false);
    } else {
      host_.PushKeyUp(key);
    }
    Pump(d);
    EXPECT_EQ(Clicks(), c.clicksAfterRelease) << "after the release";
    EXPECT_EQ(host_.Frames().back().pixels, idle) << "drawn raised again";
    DestroyWindow(d);
  }
}

TEST_F(DialogStandIn, TypedTextGoesIntoTheFocusedEditWhole) {
  HWND d = Open(101);
  Type("x");  // the OK button has the focus: nothing is typed anywhere
  // Events are handled in the order they were pushed, so the "x" meets the OK button and only the
  // text after this Tab reaches the edit.
  host_.PushKey(VK_TAB);
  Type("ab c");
  Type(reinterpret_cast<const char*>(u8"あ"));
  Pump(d);
  // The character went in as UTF-8, but the control's text is compared with a plain literal, which
  // is in the program's narrow encoding.
  EXPECT_EQ(Text(d, 1000), "ab cあ");
  const uint64_t frames = host_.FrameCount();
  host_.PushKey(VK_BACK);  // takes the double-byte character whole
  Pump(d);
  EXPECT_EQ(Text(d, 1000), "ab c");
  EXPECT_GT(host_.FrameCount(), frames) << "each change is shown";
  // From "ab c", Home and Delete leave "b c". End and Left then put the caret before the "c", so
  // the typed "-" gives "b -c".
  host_.PushKey(VK_HOME);
  host_.PushKey(VK_DELETE);
  host_.PushKey(VK_END);
  host_.PushKey(VK_LEFT);
  Type("-");
  Pump(d);
  EXPECT_EQ(Text(d, 1000), "b -c");

  // WM_GETTEXT fills at most the buffer it is given.
  char small[3] = {'?', '?', '?'};
  // The size includes the terminator, so 3 bytes hold two characters, and the result counts only
  // those two.
  EXPECT_EQ(SendDlgItemMessageA(d, 1000, WM_GETTEXT, sizeof small, reinterpret_cast<LPARAM>(small)), 2);
  EXPECT_STREQ(small, "b ");

  // The edit holds kEditTextLimit bytes and no more; a double-byte character
  // that does not fit whole stays out.
  SendDlgItemMessageA(d, 1000, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(std::string(kEditTextLimit - 1, 'x').c_str()));
  Type(reinterpret_cast<const char*>(u8"あ"));
  Type("yz");
  Pump(d);
  EXPECT_EQ(Text(d, 1000), std::string(kEditTextLimit - 1, 'x') + "y");
  // WM_SETTEXT is held to the same limit as typing: the 2000 bytes are cut, not refused.
  SendDlgItemMessageA(d, 1000, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(std::string(2000, 'q').c_str()));
  EXPECT_EQ(SendDlgItemMessageA(d, 1000, WM_GETTEXTLENGTH, 0, 0), static_cast<LRESULT>(kEditTextLimit));
}

TEST_F(DialogStandIn, ClicksPressButtonsAndTheCloseBoxSendsClose) {
  HWND d = Open(112);
  ClickControl(d, 1001);
  Pump(d);
  EXPECT_EQ(Clicks(), (std::vector<int>{1001}));
  // The click moved the focus as well, since this dialog opens on 1005.
  EXPECT_EQ(platform::DialogFocusId(d), 1001);

  // Pressed on OK, released elsewhere: no click.
  RECT ok{};
  ASSERT_TRUE(platform::DialogControlRect(d, 1005, &ok));
  Click(ok.left + 2, ok.top + 2, 150, 60);
  Pump(d);
  // g_seen still holds the first click, so an unchanged list means that the second press added
  // none.
  EXPECT_EQ(Clicks(), (std::vector<int>{1001}));

  RECT box{};
  ASSERT_TRUE(platform::DialogCloseBoxRect(d, &box));
  EXPECT_GT(box.left, 250);
  Click(box.left + 3, box.top + 3);
  Pump(d);
  EXPECT_EQ(CountSeen(WM_CLOSE), 1);
  EXPECT_TRUE(IsWindow(d)) << "the procedure decides what WM_CLOSE does";
}

TEST_F(DialogStandIn, ControlMessagesAndTheThinOperationsUnderneath) {
  HWND d = Open(112);
  EXPECT_EQ(Text(d, 1001), "送信");
  SendDlgItemMessageA(d, 1001, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Go"));
  EXPECT_EQ(Text(d, 1001), "Go");
  SendDlgItemMessageA(d, 1005, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(SendDlgItemMessageA(d, 1005, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  // Checks 1001 and clears the other controls in the id range 1001 to 1005, which takes away the
  // check just set on 1005.
  CheckRadioButton(d, 1001, 1005, 1001);
  EXPECT_EQ(SendDlgItemMessageA(d, 1005, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
  EXPECT_EQ(SendDlgItemMessageA(d, 1001, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  // No list or combo box class: LB_ERR / CB_ERR from a control, 0 without one.
  EXPECT_EQ(SendDlgItemMessageA(d, 1005, LB_GETCOUNT, 0, 0), LB_ERR);
  EXPECT_EQ(SendDlgItemMessageA(d, 1005, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendDlgItemMessageA(d, 4242, WM_GETTEXTLENGTH, 0, 0), 0);
  EXPECT_EQ(SendDlgItemMessageA(main_, 1005, WM_GETTEXTLENGTH, 0, 0), 0);
}

TEST_F(DialogStandIn, DestroyedDialogTakesNothingAndLeavesThePlainFrame) {
  HWND d = Open(101);
  DestroyWindow(d);
  // The opening WM_INITDIALOG plus the two destruction messages make at least three, which also
  // keeps the size() - 2 index below in range.
  ASSERT_GE(g_seen.size(), 3u);
  EXPECT_EQ(g_seen[g_seen.size() - 2].msg, WM_DESTROY);
  EXPECT_EQ(g_seen.back().msg, WM_NCDESTROY);
  EXPECT_FALSE(IsWindow(d));
  MSG m{};
  m.hwnd = main_;
  m.message = WM_KEYDOWN;
  m.wParam = VK_RETURN;
  // The handle is stale by now. The call has to return FALSE so that a loop like Pump still
  // dispatches the key to the main window.
  EXPECT_FALSE(IsDialogMessageA(d, &m));
  EXPECT_FALSE(IsDialogMessageA(nullptr, &m));
  EXPECT_EQ(SendDlgItemMessageA(d, 1000, WM_GETTEXTLENGTH, 0, 0), 0);
  EXPECT_EQ(platform::DialogFocusId(d), 0);
  // Messages for the main window are not the dialog's either.
  HWND other = Open(112);
  m.message = WM_CLOSE;
  EXPECT_FALSE(IsDialogMessageA(other, &m));
}

// The dialog over the frames of a primary surface: the last frame when it
// opens, each later frame while it is shown, the plain frame once it is gone.
TEST_F(DialogStandIn, OverlayRidesOnThePresentedFrames) {
  IDirectDraw* dd = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
  IDirectDrawSurface* primary = testsupport::MakeWindowedPrimary(dd, main_);
  ASSERT_NE(primary, nullptr);
  auto fill = [&](uint32_t colour) {
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = colour;
    // The window's client area within the primary, 300x400 like the frames, so a frame pixel (x,
    // y) is surface pixel (x + 100, y + 50).
    RECT client{100, 50, 400, 450};
    ASSERT_EQ(primary->Blt(&client, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
  };
  fill(0xF800);
  // Taken after the first fill, so the counts below are exact: showing the dialog adds one frame
  // without a new blit, and the next fill adds one more.
  const uint64_t before = host_.FrameCount();

  HWND d = Open(101);
  EXPECT_EQ(host_.FrameCount(), before + 1);
  EXPECT_EQ(host_.Frames().back().Pixel(100, 5), Rgb565(GetSysColor(COLOR_ACTIVECAPTION)));
  EXPECT_EQ(host_.Frames().back().Pixel(270, 300), 0xF800u) << "the last frame around the dialog";

  fill(0x07E0);  // a frame presented while the dialog is shown
  EXPECT_EQ(host_.FrameCount(), before + 2);
  EXPECT_EQ(host_.Frames().back().Pixel(100, 5), Rgb565(GetSysColor(COLOR_ACTIVECAPTION)));
  EXPECT_EQ(host_.Frames().back().Pixel(270, 300), 0x07E0u);

  // Text drawn through the dialog's own DC lands in its client area.
  HDC dc = GetDC(d);
  SetBkColor(dc, RGB(255, 255, 0));
  TextOutA(dc, 0, 0, "W", 1);
  ReleaseDC(d, dc);
  // The yellow is looked for in the newest frame after the Tab has been handled, so text drawn
  // through the DC has to survive the focus change.
  host_.PushKey(VK_TAB);
  Pump(d);
  RECT client{};
  platform::DialogClientRect(d, &client);
  // One pixel in from the corner falls in the background around the "W", not on its strokes, so
  // the background colour is expected.
  EXPECT_EQ(host_.Frames().back().Pixel(client.left + 1, client.top + 1), Rgb565(RGB(255, 255, 0)));

  DestroyWindow(d);
  // No fill happens in between, so destroying the dialog has to present the last green frame again
  // by itself, with the caption gone.
  EXPECT_EQ(host_.Frames().back().Pixel(100, 5), 0x07E0u) << "the plain frame again";
  fill(0x001F);
  EXPECT_EQ(host_.Frames().back().Pixel(100, 5), 0x001Fu);

  primary->Release();
  dd->Release();
}

}  // namespace
