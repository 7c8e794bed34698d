// Frame waits, the frame clock and the error report of a bad slot.
#include <gtest/gtest.h>

#include <vector>

#include "app/frame_wait.h"
#include "app/shell.h"
#include "platform/text_encoding.h"
#include "platform/window.h"
#include "tests/support/library_fixture.h"
#include "tests/support/writable_record.h"

namespace {

using FrameWait = testsupport::LibraryTest;

std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

TEST_F(FrameWait, DeadlinePassesOnlyAfterItsMillisecond) {
  host_.SetTime(1000);
  ASSERT_EQ(ktSystem::SetWait(1, 30), 1);
  EXPECT_EQ(ktSystem::CheckWait(1), 0);
  host_.Advance(30);
  EXPECT_EQ(ktSystem::CheckWait(1), 0);  // at exactly 30 ms
  host_.Advance(1);
  EXPECT_EQ(ktSystem::CheckWait(1), 1);
}

TEST_F(FrameWait, SpinningWaitEndsInVirtualTime) {
  host_.SetTime(500);
  host_.SetClockStepPerRead(1);
  ktSystem::SetWait(1, 30);
  int reads = 0;
  while (!ktSystem::CheckWait(1)) ++reads;
  EXPECT_GE(host_.NowMicroseconds() / 1000, 531u);
  EXPECT_LE(reads, 40);
}

struct BadSlot {
  int slot;
  bool initWait;
  const char8_t* caption;
};

void PrintTo(const BadSlot& c, std::ostream* os) { *os << (c.initWait ? "InitWait" : "SetWait") << c.slot; }

class BadSlotTest : public testsupport::LibraryTest, public ::testing::WithParamInterface<BadSlot> {};

TEST_P(BadSlotTest, IsReportedAndChangesNothing) {
  ktSystem::Reset();
  const BadSlot& c = GetParam();
  int result = c.initWait ? ktSystem::InitWait(c.slot) : ktSystem::SetWait(c.slot, 30);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(host_.MessageBoxes().size(), 1u);
  const auto& box = host_.MessageBoxes()[0].request;
  EXPECT_EQ(box.textUtf8, Utf8(c.caption) + " : " + Utf8(u8"ウェイトNoが範囲外です"));
  EXPECT_EQ(box.captionUtf8, Utf8(u8"エラー発生"));
  EXPECT_EQ(box.style, 0x1030u);
  ASSERT_EQ(host_.Beeps().size(), 1u);
  EXPECT_EQ(host_.Beeps()[0], 0xFFFFFFFFu);
  for (int slot = 1; slot <= 11; ++slot) EXPECT_EQ(ktSystem::WaitDeadline(slot), ktSystem::IdleDeadline);
}

INSTANTIATE_TEST_SUITE_P(Slots, BadSlotTest,
                         ::testing::Values(BadSlot{0, false, u8"ktSystem::SetWait"},
                                           BadSlot{11, false, u8"ktSystem::SetWait"},
                                           BadSlot{-1, false, u8"ktSystem::SetWait"},
                                           BadSlot{11, true, u8"ktSystem::InitWait"},
                                           BadSlot{0, true, u8"ktSystem::InitWait"}));

TEST_F(FrameWait, ResetMakesEverySlotIdleUntilTheClockPassesIt) {
  host_.SetTime(1234);
  EXPECT_EQ(ktSystem::Reset(), 1);
  for (int slot = 1; slot <= 11; ++slot) EXPECT_EQ(ktSystem::CheckWait(slot), 0) << slot;
  host_.SetTime(999999999);
  EXPECT_EQ(ktSystem::CheckWait(1), 0);
  host_.SetTime(1000000000);
  EXPECT_EQ(ktSystem::CheckWait(1), 1);
}

// Armed at any time around the clock's wrap, a wait answers 0 through its
// deadline's millisecond and 1 from the next one on, and the scene's wait and
// Delay end at that first millisecond (the virtual clock moves only while
// they sleep): no arming time makes a wait last longer than its length.
TEST_F(FrameWait, WaitsArmedAroundTheWrapEndAfterTheirLength) {
  struct Arming {
    uint32_t first, count, length;
  };
  const Arming cases[] = {{0xFFFFFFC0u, 72, 30}, {0xFFFFFF80u, 136, 120}};
  for (const Arming& c : cases) {
    std::vector<uint32_t> wrong;  // arming times whose wait did not end at armed + length + 1
    for (uint32_t i = 0; i < c.count; ++i) {
      const uint32_t at = c.first + i, end = at + c.length + 1;
      host_.SetTime(at);
      ktSystem::SetWait(1, c.length);
      EXPECT_EQ(ktSystem::WaitDeadline(1), at + c.length);
      bool ok = true;
      for (uint32_t elapsed = 0; elapsed <= c.length; ++elapsed) {
        host_.SetTime(at + elapsed);
        ok = ok && ktSystem::CheckWait(1) == 0;
      }
      host_.SetTime(end);
      ok = ok && ktSystem::CheckWait(1) == 1;
      host_.SetTime(at);
      ktSystem::SetWait(1, c.length);
      ktSystem::Wait(1);
      ok = ok && timeGetTime() == end;
      host_.SetTime(at);
      ktSystem::Delay(c.length);
      ok = ok && timeGetTime() == end;
      if (!ok) wrong.push_back(at);
    }
    EXPECT_TRUE(wrong.empty()) << "length " << c.length << ": " << ::testing::PrintToString(wrong);
  }
}

// A deadline left behind by a pause longer than half the clock's range has
// passed: the first wait after the pause ends at once.
TEST_F(FrameWait, AWaitLeftBehindByALongPauseHasPassed) {
  host_.SetTime(1000);
  ktSystem::SetWait(1, 120);
  host_.SetTime(1000 + 0x90000000u);
  EXPECT_EQ(ktSystem::CheckWait(1), 1);
}

TEST_F(FrameWait, DelayBlocksThenRestartsTheFrameClock) {
  host_.SetTime(100);
  host_.SetClockStepPerRead(1);
  testsupport::Writable(Shell).FrameSeconds = 0.5f;
  ktSystem::Delay(50);
  EXPECT_GT(host_.NowMicroseconds() / 1000, 150u);
  EXPECT_EQ(Shell.FrameSeconds, 0.0f);
}

TEST_F(FrameWait, FrameTimeCountsFromTheLastReset) {
  host_.SetTime(2000);
  ktSystem::ResetFrameClock();
  host_.Advance(45);
  ktSystem::MeasureFrame();
  EXPECT_FLOAT_EQ(Shell.FrameSeconds, 0.045f);
  EXPECT_EQ(Shell.LastFrameTime, 2045u);
}

}  // namespace
