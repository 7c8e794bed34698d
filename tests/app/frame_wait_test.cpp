// Frame waits, the frame clock and the error report of a bad slot.
#include <gtest/gtest.h>

#include "app/frame_wait.h"
#include "app/shell.h"
#include "platform/host/headless/headless_host.h"
#include "platform/text_encoding.h"

namespace {

std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

TEST(FrameWait, DeadlinePassesOnlyAfterItsMillisecond) {
  host::HeadlessHost host;
  host.SetTime(1000);
  ASSERT_EQ(ktSystem::SetWait(1, 30), 1);
  EXPECT_EQ(ktSystem::CheckWait(1), 0);
  host.Advance(30);
  EXPECT_EQ(ktSystem::CheckWait(1), 0);  // at exactly 30 ms
  host.Advance(1);
  EXPECT_EQ(ktSystem::CheckWait(1), 1);
}

TEST(FrameWait, SpinningWaitEndsInVirtualTime) {
  host::HeadlessHost host;
  host.SetTime(500);
  host.SetClockStepPerRead(1);
  ktSystem::SetWait(1, 30);
  int reads = 0;
  while (!ktSystem::CheckWait(1)) ++reads;
  EXPECT_GE(host.NowMicroseconds() / 1000, 531u);
  EXPECT_LE(reads, 40);
}

struct BadSlot {
  int slot;
  bool initWait;
  const char8_t* caption;
};

void PrintTo(const BadSlot& c, std::ostream* os) { *os << (c.initWait ? "InitWait" : "SetWait") << c.slot; }

class BadSlotTest : public ::testing::TestWithParam<BadSlot> {};

TEST_P(BadSlotTest, IsReportedAndChangesNothing) {
  host::HeadlessHost host;
  ktSystem::Reset();
  const BadSlot& c = GetParam();
  int result = c.initWait ? ktSystem::InitWait(c.slot) : ktSystem::SetWait(c.slot, 30);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(host.MessageBoxes().size(), 1u);
  const auto& box = host.MessageBoxes()[0].request;
  EXPECT_EQ(box.textUtf8, Utf8(c.caption) + " : " + Utf8(u8"ウェイトNoが範囲外です"));
  EXPECT_EQ(box.captionUtf8, Utf8(u8"エラー発生"));
  EXPECT_EQ(box.style, 0x1030u);
  ASSERT_EQ(host.Beeps().size(), 1u);
  EXPECT_EQ(host.Beeps()[0], 0xFFFFFFFFu);
  for (int slot = 1; slot <= 11; ++slot) EXPECT_EQ(ktSystem::WaitDeadline(slot), ktSystem::IdleDeadline);
}

INSTANTIATE_TEST_SUITE_P(Slots, BadSlotTest,
                         ::testing::Values(BadSlot{0, false, u8"ktSystem::SetWait"},
                                           BadSlot{11, false, u8"ktSystem::SetWait"},
                                           BadSlot{-1, false, u8"ktSystem::SetWait"},
                                           BadSlot{11, true, u8"ktSystem::InitWait"},
                                           BadSlot{0, true, u8"ktSystem::InitWait"}));

TEST(FrameWait, ResetMakesEverySlotIdleUntilTheClockPassesIt) {
  host::HeadlessHost host;
  host.SetTime(1234);
  EXPECT_EQ(ktSystem::Reset(), 1);
  for (int slot = 1; slot <= 11; ++slot) EXPECT_EQ(ktSystem::CheckWait(slot), 0) << slot;
  host.SetTime(999999999);
  EXPECT_EQ(ktSystem::CheckWait(1), 0);
  host.SetTime(1000000000);
  EXPECT_EQ(ktSystem::CheckWait(1), 1);
}

TEST(FrameWait, DeadlineWrapsPastTheClockLimit) {
  host::HeadlessHost host;
  host.SetTime(0xFFFFFFF0u);
  ktSystem::SetWait(2, 0x20);
  EXPECT_EQ(ktSystem::WaitDeadline(2), 0x10u);
  EXPECT_EQ(ktSystem::CheckWait(2), 1);  // a wrapped deadline compares small and ends at once
}

TEST(FrameWait, DelayBlocksThenRestartsTheFrameClock) {
  host::HeadlessHost host;
  host.SetTime(100);
  host.SetClockStepPerRead(1);
  FrameSeconds = 0.5f;
  ktSystem::Delay(50);
  EXPECT_GT(host.NowMicroseconds() / 1000, 150u);
  EXPECT_EQ(FrameSeconds, 0.0f);
}

TEST(FrameWait, FrameTimeCountsFromTheLastReset) {
  host::HeadlessHost host;
  host.SetTime(2000);
  ktSystem::ResetFrameClock();
  host.Advance(45);
  ktSystem::MeasureFrame();
  EXPECT_FLOAT_EQ(FrameSeconds, 0.045f);
  EXPECT_EQ(LastFrameTime, 2045u);
}

}  // namespace
