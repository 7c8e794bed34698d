// The synthesizer seen from the game's thread while another thread renders.
#include "platform/audio/synthesizer.h"

#include <gtest/gtest.h>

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

}  // namespace
