// The library's one reset: after a display session with every layer started,
// nothing stays held and every record is back at its start value; with nothing
// held it touches no service but the clock.
#include <gtest/gtest.h>

#include "app/frame_wait.h"
#include "app/keyboard.h"
#include "app/random.h"
#include "app/shell.h"
#include "app/system_utils.h"
#include "draw/blit.h"
#include "draw/display.h"
#include "draw/library.h"
#include "draw/lookup_tables.h"
#include "draw/objects.h"
#include "draw/present.h"
#include "draw/text.h"
#include "platform/ddraw/ddraw.h"
#include "platform/diagnostics.h"
#include "platform/window.h"
#include "sound/effects_table.h"
#include "sound/music_state.h"
#include "tests/support/library_fixture.h"
#include "tests/support/test_window.h"
#include "tests/support/writable_record.h"

namespace {

using LibraryReset = testsupport::LibraryTest;

TEST_F(LibraryReset, ReleasesWhatTheLayersHoldAndPutsEveryRecordBack) {
  host_.SetDisplayLayout(platform::LayoutRgb565());
  testsupport::Writable(Shell).MainWindow = testsupport::CreateTestWindow();
  testsupport::Writable(Shell).CursorConfinement = 1;
  testsupport::Writable(Shell).MinimiseOnClose = 1;  // CloseScreen would minimise; the reset must not
  ASSERT_EQ(ktDraw::Screen(300, 400, 1), 1);
  ASSERT_GE(ktDraw::CreateObject(16, 16, 2), 2);
  ASSERT_NE(ktDraw::SetFont("MS Gothic", 12, 0, 0, 0, 0), nullptr);
  ktSystem::SetWait(3, 500);
  ktSystem::RequireDepth32();
  quillon::Srand(77);
  ktDraw::StartTransition(ktDraw::kThinningBands, 4, ktDraw::kReveal);
  ASSERT_GT(platform::LiveSurfaceCount(), 0);
  ASSERT_TRUE(host_.CursorConfinement().has_value());
  ASSERT_NE(ktDraw::Tables.ThirdTable[93], 0);
  ASSERT_NE(ktSound::State().available, 0);
  ASSERT_NE(ktMusic::Music().comStarted, 0);

  host_.SetTime(5000);
  ktDraw::ResetLibrary();

  // Released, and without the closing steps of Shutdown.
  EXPECT_EQ(platform::LiveSurfaceCount(), 0);
  EXPECT_FALSE(host_.CursorConfinement().has_value());
  EXPECT_FALSE(host_.WindowMinimized());
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_CLOSE, WM_CLOSE, PM_NOREMOVE));
  EXPECT_EQ(ktSound::State().device, nullptr);
  EXPECT_EQ(ktMusic::Music().performance, nullptr);
  EXPECT_EQ(ktMusic::Music().comStarted, 0);
  EXPECT_EQ(ktDraw::FontRecord(), nullptr);

  // Every record at its start value.
  EXPECT_EQ(ktDraw::Display.DirectDraw, nullptr);
  EXPECT_EQ(ktDraw::Display.DisplayWidth, 0);
  EXPECT_EQ(ktDraw::Objects.DrawObjectTable[2].width, 0);
  EXPECT_EQ(ktDraw::Tables.ThirdTable[93], 0);
  EXPECT_EQ(ktDraw::Tables.SineTable[90], 0);
  EXPECT_FALSE(ktDraw::SixteenBitTablesReady());
  EXPECT_EQ(ktDraw::Presentation.TransitionStep, 0);
  EXPECT_EQ(ktDraw::Presentation.WaitVerticalBlank, 1);
  EXPECT_EQ(ktSound::State().available, 0);
  EXPECT_EQ(ktMusic::Music().portCount, -1);
  EXPECT_EQ(ktSystem::WaitDeadline(3), 0u);
  EXPECT_EQ(ktSystem::Keyboard.CursorConfined, 0);
  EXPECT_EQ(ktSystem::Utilities.FullScreenDepth, 16);
  EXPECT_EQ(quillon::RandomState(), 1u);
  EXPECT_EQ(Shell.MainWindow, nullptr);
  EXPECT_EQ(Shell.CursorConfinement, 0);
  EXPECT_EQ(Shell.MinimiseOnClose, 0);
  EXPECT_EQ(Shell.ClosingState, 0);
  EXPECT_FALSE(Shell.LayersReleased);
  EXPECT_EQ(Shell.LastFrameTime, 5000u);
  EXPECT_EQ(Shell.MusicPollTime, 6000u);
}

// With nothing held there is nothing to release: no logged call (no MCI close,
// no cursor release), and the clock is read twice, LastFrameTime first.
TEST_F(LibraryReset, WithNothingHeldReadsOnlyTheClock) {
  platform::EnableCallLog(true);
  host_.SetTime(200);
  host_.SetClockStepPerRead(7);
  ktDraw::ResetLibrary();
  EXPECT_TRUE(platform::CallLog().empty());
  EXPECT_EQ(host_.ConfineCalls(), 0);
  EXPECT_EQ(Shell.LastFrameTime, 200u);
  EXPECT_EQ(Shell.MusicPollTime, 1207u);
}

}  // namespace
