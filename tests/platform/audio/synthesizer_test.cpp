// The synthesizer seen from the game's thread while another thread renders.
#include "platform/audio/synthesizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>

#include "tests/support/midi_fixture.h"

namespace {

using platform::audio::MidiScore;
using platform::audio::Synthesizer;

std::shared_ptr<const MidiScore> Score(const std::vector<uint8_t>& bytes) {
  auto score = std::make_shared<MidiScore>();
  EXPECT_TRUE(platform::audio::ReadMidiScore(bytes.data(), bytes.size(), *score));
  return score;
}

// A render that has stopped in the middle (as a slow one would) holds up
// none of the game's calls: they only post what they want.
TEST(Synthesizer, GameThreadCallsNeverWaitForARender) {
  std::shared_ptr<Synthesizer> synth = Synthesizer::Make();
  ASSERT_NE(synth, nullptr);
  auto chord = Score(testmidi::Piece(2000, {{0, 1500}, {0, 1500, 64}, {0, 1500, 72}}));
  uint32_t piece = synth->Load(chord, true, nullptr);
  ASSERT_TRUE(synth->Play(piece));

  std::promise<void> inside, release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> first{true};
  synth->SetWriteHookForTest([&] {
    if (first.exchange(false)) {
      inside.set_value();
      released.wait();
    }
  });
  std::thread audio([&] {
    std::vector<float> out(2 * 4096);
    synth->Render(out.data(), 4096);
  });
  inside.get_future().wait();
  auto calls = std::async(std::launch::async, [&] {
    EXPECT_TRUE(synth->IsPlaying(piece));
    synth->Stop(piece);
    EXPECT_FALSE(synth->IsPlaying(piece));
    uint32_t next = synth->Load(chord, false, nullptr);
    EXPECT_TRUE(synth->Play(next));
    synth->Unload(next);
  });
  EXPECT_EQ(calls.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  release.set_value();
  audio.join();
  calls.wait();
  synth->SetWriteHookForTest(nullptr);
}

// A burst of events that cost more than a render's share of time: each
// render sends what its share pays for (checked every few events), the rest
// follows in the next renders, in order; what a repeating pass has not sent
// by its end is dropped and the next pass starts from its first event.
TEST(Synthesizer, EventsBeyondARendersShareOfTimeWaitForTheNext) {
  std::shared_ptr<Synthesizer> synth = Synthesizer::Make();
  ASSERT_NE(synth, nullptr);
  // 2,000 pitch bends 20 µs apart (25,000 ticks per quarter note), each
  // costing 100 µs: 200 ms of work due within the first 40 ms.
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> events;
  for (uint32_t i = 0; i < 2000; ++i) events.push_back({i, {0xE0, static_cast<uint8_t>(i % 128), 64}});
  auto piece = [&](uint32_t lengthTicks) {
    return Score(testmidi::File(0, 1, 25000, {testmidi::Chunk("MTrk", testmidi::Track(events, lengthTicks))}));
  };
  int64_t clockNs = 0;
  std::vector<uint64_t> sent;
  synth->SetCostClockForTest([&] { return clockNs; });
  synth->SetSendHookForTest([&](const platform::audio::MidiEvent& e) {
    clockNs += 100000;
    sent.push_back(e.microseconds);
  });
  const int frames = 1024;
  const size_t share = static_cast<size_t>(platform::audio::kEventShare * frames * 1e9 / platform::audio::kSynthRate / 100000);
  std::vector<float> out(2 * frames);
  auto render = [&] {
    size_t before = sent.size();
    synth->Render(out.data(), frames);
    return sent.size() - before;
  };

  // Three seconds long: every bend is sent, at most a share (and the events
  // between two checks) per render.
  uint32_t whole = synth->Load(piece(150000), false, nullptr);
  ASSERT_TRUE(synth->Play(whole));
  int renders = 0;
  while (sent.size() < 2000 && renders < 200) {
    size_t n = render();
    EXPECT_LE(n, share + platform::audio::kEventsPerCostCheck);
    EXPECT_GT(n, 0u);
    ++renders;
  }
  ASSERT_EQ(sent.size(), 2000u);
  EXPECT_TRUE(std::is_sorted(sent.begin(), sent.end()));
  EXPECT_GE(renders, static_cast<int>(2000 / (share + platform::audio::kEventsPerCostCheck)));

  // 100 ms repeating: the first pass ends with most of the burst unsent, and
  // the second starts from the first bend again.
  sent.clear();
  uint32_t looping = synth->Load(piece(5000), true, nullptr);
  ASSERT_TRUE(synth->Play(looping));
  for (int i = 0; i < 6; ++i) render();
  ASSERT_FALSE(sent.empty());
  EXPECT_LT(sent.size(), 2000u);
  auto restart = std::adjacent_find(sent.begin(), sent.end(), [](uint64_t a, uint64_t b) { return b < a; });
  ASSERT_NE(restart, sent.end());
  EXPECT_EQ(*(restart + 1), 0u);
  synth->SetSendHookForTest(nullptr);
  synth->SetCostClockForTest(nullptr);
}

}  // namespace
