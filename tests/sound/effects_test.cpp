// The sound-effect table on the headless host: ids and reports, the rotation,
// the controls and the echo, checked by what is heard.
#include <cstring>
#include <string>

#include "app/shell.h"
#include "platform/audio/dsound.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "sound/effects.h"
#include "sound/effects_table.h"
#include "sound/music.h"
#include "tests/sound/support/sound_env.h"
#include "tests/support/wave_fixture.h"
#include "tests/support/writable_record.h"

namespace {

using testenv::U8;

constexpr int16_t kHalf = 16384;  // a level of 0.5

// Each test calls Start itself, so it can first change what the layer will find, such as a missing
// device or a removed wave file. ktMusic is left out of Start: a test that wants the synthesizer
// in slot 0 calls ktMusic::Init before it loads any effect.
class Effects : public testenv::SoundEnv {
 protected:
  void SetUp() override {
    SoundEnv::SetUp();
    // 20 ms of a steady level at the device's rate.
    for (const char* name : {"0.wav", "1.wav", "2.wav"}) WriteFile(name, testwave::Level16(44100, 882, kHalf));
    // 2205 frames at 22050 Hz last 100 ms. The rate is half the device's, so the tests of
    // frequency, pan and pause have a longer sound whose speed can be changed noticeably.
    WriteFile("slow.wav", testwave::Level16(22050, 2205, kHalf));
  }
  void Start() {
    ASSERT_EQ(ktSound::Init(), 1);
    ktSound::ResetSlots();
  }
  std::string Report(const char8_t* message) { return "ktSound::LoadObject : " + U8(message); }
};

// ktMusic::Init is not called here, so slot 0 is free and the first effect takes it. The ids are
// plain slot numbers, given in order of loading.
TEST_F(Effects, IdsFollowTheSynthesizerInSlotZero) {
  Start();
  EXPECT_EQ(ktSound::LoadObject("0.wav", 1), 0);
  EXPECT_EQ(ktSound::LoadObject("1.wav", 1), 1);
  EXPECT_EQ(ktSound::LoadObject("2.wav", 1), 2);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Effects, IdsStartAtOneWhenTheSynthesizerHoldsSlotZero) {
  Start();
  // The synthesizer must claim slot 0 after ResetSlots and before the first load; the effects then
  // count from 1.
  ASSERT_EQ(ktMusic::Init(), 1);
  EXPECT_STREQ(ktSound::State().slot[0].name, "DirectMusic");
  EXPECT_EQ(ktSound::LoadObject("0.wav", 1), 1);
  EXPECT_EQ(ktSound::LoadObject("1.wav", 1), 2);
  EXPECT_EQ(ktSound::LoadObject("2.wav", 1), 3);
  EXPECT_TRUE(Boxes().empty());
  ktMusic::Close();
}

TEST_F(Effects, LoadReportsAndMixRules) {
  Start();
  // The file exists under its 31-character name, so the refusal expected below comes from the
  // length and not from a failed search.
  WriteFile(std::string(31, 'n'), testwave::Level16(44100, 100, kHalf));
  // The wave itself is well formed: 60 bytes are ten frames of three 16-bit channels. The load
  // therefore gets as far as creating the buffer, and fails there.
  WriteFile("three.wav", testwave::Riff({testwave::Chunk("fmt ", testwave::Fmt(1, 3, 22050, 16)),
                                         testwave::Chunk("data", testwave::Bytes(60, 0))}));
  // The magnitude of the mix count gives the number of duplicates and a negative sign turns the
  // echo off, so -3 gives three duplicates and echo state -1. A count of 0 still gives one
  // duplicate. One duplicate cannot echo (-1), while 2 leaves the echo ready but idle (0). Both 11
  // and -11 are over the limit.
  struct Case {
    std::string name;
    int32_t mix;
    const char8_t* report;  // null: loads
    int32_t dups;
    int32_t echo;
  } cases[] = {
      {"0.wav", 11, u8"ミックス数が多過ぎます", 0, 0},
      {"0.wav", -11, u8"ミックス数が多過ぎます", 0, 0},
      {"missing.wav", 1, u8"WAVEリソースが見つかりません", 0, 0},
      {std::string(31, 'n'), 1, u8"ファイル名またはリソース名が長すぎます", 0, 0},
      {"three.wav", 1, u8"サウンドバッファが生成できません", 0, 0},
      {"0.wav", -3, nullptr, 3, -1},
      {"1.wav", 0, nullptr, 1, -1},
      {"2.wav", 2, nullptr, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " mix " + std::to_string(c.mix));
    // The boxes add up over the cases, so each case compares with the count before its own load.
    size_t before = Boxes().size();
    int id = ktSound::LoadObject(c.name.c_str(), c.mix);
    // A refused load returns 0, which is also the id of the first object. Only the message box
    // tells the two apart.
    if (c.report) {
      EXPECT_EQ(id, 0);
      ASSERT_EQ(Boxes().size(), before + 1);
      EXPECT_EQ(Boxes().back(), Report(c.report));
      continue;
    }
    EXPECT_EQ(Boxes().size(), before);
    const ktSound::Slot& s = ktSound::State().slot[id];
    EXPECT_EQ(s.mixCount, c.dups);
    EXPECT_EQ(s.echoState, c.echo);
    EXPECT_STREQ(s.name, c.name.c_str());
    for (int j = 0; j < c.dups; ++j) EXPECT_NE(s.dup[j].buffer, nullptr);
  }
  // The refused loads took no slot: the three that loaded hold 0, 1 and 2.
  // (The 3-channel wave's failed buffer left slot 0 free with its mix count set.)
  EXPECT_EQ(ktSound::State().slot[3].used, 0);
}

TEST_F(Effects, TheSeventyFirstLoadFindsNoSlot) {
  Start();
  // With no synthesizer the 70 slots hold ids 0 to 69. The next load returns 0, the id of a live
  // object, so the report is the real sign of failure.
  for (int i = 0; i < 70; ++i) ASSERT_EQ(ktSound::LoadObject("0.wav", 1), i);
  EXPECT_EQ(ktSound::LoadObject("0.wav", 1), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes().back(), Report(u8"オブジェクト数が多過ぎます"));
}

// Start cannot be used because it insists that Init succeeds. Without a device a load returns 0
// with no message box and a play is ignored, so the game can run on without sound.
TEST_F(Effects, NoDeviceMeansSilentAndUnreported) {
  host_.SetAudioAvailable(false);
  EXPECT_EQ(ktSound::Init(), 0);
  ktSound::ResetSlots();
  EXPECT_EQ(ktSound::LoadObject("0.wav", 1), 0);
  ktSound::Play(0, -1);
  EXPECT_TRUE(Boxes().empty());
}

// The three duplicates get different volumes so that the level heard tells which one played: -6 dB
// is a factor of 10^(-6/20) = 0.501, -12 dB gives 0.251 and -18 dB gives 0.126.
TEST_F(Effects, PlaysRotateThroughTheDuplicates) {
  Start();
  int id = ktSound::LoadObject("0.wav", 3);
  ktSound::PutVolume(id, -6, 0);
  ktSound::PutVolume(id, -12, 1);
  ktSound::PutVolume(id, -18, 2);
  const double gain[] = {0.501, 0.251, 0.126};
  // Each play 100 ms after the one before; dup 1 named directly in the middle.
  struct Step {
    int32_t dup;
    int heard;
  } steps[] = {{-1, 0}, {-1, 1}, {1, 1}, {-1, 2}, {-1, 0}, {-1, 1}};
  // A dup of -1 takes the next duplicate in turn. After 0 and 1 the next is 2, and naming dup 1 in
  // between leaves it so; after 2 the turn wraps to 0. The sound lasts 20 ms, so plays 100 ms
  // apart never overlap.
  for (const Step& s : steps) {
    ktSound::Play(id, s.dup);
    host_.Advance(100);
  }
  // A play sounds from the start of the first period not yet rendered, which
  // may begin up to one period before the play's clock time.
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    // The window opens 25 ms early because a period of 1024 frames is about 23.2 ms. It closes at
    // 70 ms, before the next play could be heard at about 77 ms.
    EXPECT_NEAR(Peak(i * 100.0 - 25, i * 100.0 + 70), 0.5 * gain[steps[i].heard], 0.003);
  }
  // Out-of-range ids and duplicates play nothing.
  host_.ClearAudioCaptured();
  // 70 is one past the last slot, -1 is below the first, dup 3 is one past the three loaded, and
  // id + 1 is a slot with nothing in it.
  for (auto [i, d] : {std::pair{70, 0}, {-1, 0}, {id, 3}, {id + 1, 0}}) ktSound::Play(i, d);
  host_.Advance(100);
  EXPECT_EQ(Peak(0, 100), 0.0);
}

TEST_F(Effects, ControlsClampAndReachTheBuffer) {
  Start();
  int id = ktSound::LoadObject("slow.wav", 1);
  // A reference into the live table, so each case below sees what its control has just written.
  const ktSound::Duplicate& d = ktSound::State().slot[id].dup[0];
  ASSERT_EQ(ktSound::State().slot[id].baseFrequency, 22050u);
  // The cases run in order on one object and each starts from the state the last one left:
  // ChangePan 50 moves the full left -10000 to -5000. Volume and pan are given in decibels and
  // kept in hundredths, so -150 would be -15000 and stops at -10000. Frequency steps are 100 Hz:
  // -300 from 22050 would fall below zero and stops at 100.
  struct Case {
    const char* what;
    void (*apply)(int32_t);
    LONG volume, pan;
    DWORD frequency;
  } cases[] = {
      {"ChangeVolume 5 from 0", [](int32_t i) { ktSound::ChangeVolume(i, 5, -1); }, 0, 0, 22050},
      {"PutVolume -150", [](int32_t i) { ktSound::PutVolume(i, -150, -1); }, -10000, 0, 22050},
      {"ResetVolume", [](int32_t i) { ktSound::ResetVolume(i, -1); }, 0, 0, 22050},
      {"ChangeFrequency -300", [](int32_t i) { ktSound::ChangeFrequency(i, -300, -1); }, 0, 0, 100},
      {"PutFrequency 1000", [](int32_t i) { ktSound::PutFrequency(i, 1000, -1); }, 0, 0, 100000},
      {"ResetFrequency", [](int32_t i) { ktSound::ResetFrequency(i, -1); }, 0, 0, 22050},
      {"PanLeft", [](int32_t i) { ktSound::PanLeft(i, -1); }, 0, -10000, 22050},
      {"then ChangePan 50", [](int32_t i) { ktSound::ChangePan(i, 50, -1); }, 0, -5000, 22050},
      {"PutPan 200", [](int32_t i) { ktSound::PutPan(i, 200, -1); }, 0, 10000, 22050},
      {"PanRight then ResetPan", [](int32_t i) { ktSound::PanRight(i, -1), ktSound::ResetPan(i, -1); }, 0, 0, 22050},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.apply(id);
    EXPECT_EQ(d.volume, c.volume);
    EXPECT_EQ(d.pan, c.pan);
    EXPECT_EQ(d.frequency, c.frequency);
    // No case expects these starting values, so a getter that wrote nothing would fail the
    // comparison. The buffer is asked as well as the table, since the two must agree.
    LONG volume = 1, pan = 1;
    DWORD frequency = 0;
    d.buffer->GetVolume(&volume);
    d.buffer->GetPan(&pan);
    d.buffer->GetFrequency(&frequency);
    EXPECT_EQ(volume, c.volume);
    EXPECT_EQ(pan, c.pan);
    EXPECT_EQ(frequency, c.frequency);
  }
}

TEST_F(Effects, PanAndFrequencyAreHeard) {
  Start();
  int id = ktSound::LoadObject("slow.wav", 1);  // 100 ms at 22050 Hz
  ktSound::PutPan(id, -50, -1);                 // right channel 50 dB down
  ktSound::Play(id, -1);
  host_.Advance(150);
  EXPECT_NEAR(Peak(0, 100, 0), 0.5, 0.002);
  // 50 dB down is a factor of 10^(-50/20) = 0.00316, so the right channel peaks near 0.0016.
  EXPECT_NEAR(Peak(0, 100, 1), 0.5 * 0.00316, 0.0005);
  host_.ClearAudioCaptured();
  ktSound::ResetPan(id, -1);
  // The step counts from the wave's own rate: 22050 / 100 is 220 in whole numbers, which gives
  // 22050 + 22000 = 44050 Hz. The 2205 frames then last just over 50 ms, hence the extra
  // millisecond in the silence check.
  ktSound::PutFrequency(id, 22050 / 100, -1);  // 44100 Hz: twice as fast
  const uint64_t start = host_.AudioFramesRendered();
  ktSound::Play(id, -1);
  host_.Advance(150);
  // The play starts on a period boundary, so the length is measured from the onset found and not
  // from the call.
  auto onsets = Onsets();
  ASSERT_EQ(onsets.size(), 1u);
  EXPECT_GT(Peak(onsets[0], onsets[0] + 45), 0.49);
  EXPECT_EQ(Peak(onsets[0] + 50 + 1, 150), 0.0);  // over after 50 ms
  (void)start;
}

TEST_F(Effects, EchoesSoundAtTheirIntervalEachQuieter) {
  Start();
  int id = ktSound::LoadObject("0.wav", 2);
  // Echo gathers its time from the shell's frame time, while Advance moves the audio clock. Both
  // must say 30 ms here or the echoes would not fall where they are expected.
  testsupport::Writable(Shell).FrameSeconds = 0.03f;
  // A dup of -2 plays the sound and starts its echo; the Echo call in each frame then does the
  // repeats: every 200 ms, three times, 6 dB quieter each time.
  ktSound::Play(id, -2);
  EXPECT_EQ(ktSound::State().slot[id].echoState, 1);
  // 40 frames reach 1200 ms, far past the third echo at 630 ms, so one echo too many would show up
  // as a fifth onset.
  for (int frame = 0; frame < 40; ++frame) {
    host_.Advance(30);
    ktSound::Echo(id, 200, 3, 6);
  }
  EXPECT_EQ(ktSound::State().slot[id].echoState, 0);
  auto onsets = Onsets();
  ASSERT_EQ(onsets.size(), 4u);
  // The first echo comes on the seventh frame (210 ms gathered), and so on.
  const double expectedAt[] = {0, 210, 420, 630};
  const double level[] = {0.5, 0.5 * 0.501, 0.5 * 0.251, 0.5 * 0.126};
  const double periodMs = 1024 * 1000.0 / 44100;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(onsets[i], expectedAt[i], periodMs);
    // 19 ms stays inside the 20 ms wave.
    EXPECT_NEAR(Peak(onsets[i], onsets[i] + 19), level[i], 0.003);
  }
}

TEST_F(Effects, EchoNeedsTwoDuplicatesAndStopsWithStop) {
  Start();
  int single = ktSound::LoadObject("0.wav", 1);
  int pair = ktSound::LoadObject("1.wav", 2);
  testsupport::Writable(Shell).FrameSeconds = 0.03f;
  ktSound::Play(single, -2);
  EXPECT_EQ(ktSound::State().slot[single].echoState, -1);
  ktSound::Play(pair, -2);
  // The pair is stopped before any audio is rendered. Only the single object should be heard, at
  // 0.5; both together would be louder.
  ktSound::Stop(pair, -1);
  EXPECT_EQ(ktSound::State().slot[pair].echoState, 0);
  host_.Advance(30);
  EXPECT_NEAR(Peak(0, 30), 0.5, 0.002);  // the single object still played once
  host_.ClearAudioCaptured();
  // 900 ms is several echo intervals, so an echo that was still active on either object would
  // sound.
  for (int frame = 0; frame < 30; ++frame) {
    host_.Advance(30);
    ktSound::Echo(single, 200, 3, 6);
    ktSound::Echo(pair, 200, 3, 6);
  }
  EXPECT_EQ(Peak(0, 900), 0.0);
}

TEST_F(Effects, PauseResumesWhereItStopped) {
  Start();
  int id = ktSound::LoadObject("slow.wav", 1);
  // Pause works as a switch: the first call stops the loop about halfway through and saves the
  // position, the second plays it again. The loop flag must survive, or the sound would end after
  // one pass.
  ktSound::PlayLoop(id, 0);
  host_.Advance(50);
  ktSound::Pause(id, -1);
  const ktSound::Duplicate& d = ktSound::State().slot[id].dup[0];
  EXPECT_GT(d.savedPosition, 0u);
  DWORD status = 0;
  d.buffer->GetStatus(&status);
  EXPECT_EQ(status, 0u);
  ktSound::Pause(id, -1);
  d.buffer->GetStatus(&status);
  EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
}

TEST_F(Effects, RebuildAndPlayFileKeepEveryObject) {
  Start();
  int a = ktSound::LoadObject("0.wav", 1);
  int b = ktSound::LoadObject("1.wav", 2);
  ktSound::PutVolume(b, -6, 1);
  // The freed slot must stay empty when PlayFile rebuilds the table, while the other object comes
  // back with its two duplicates and the volume set on one of them.
  ktSound::FreeObject(a);
  EXPECT_EQ(ktSound::State().slot[a].used, 0);
  const uint32_t before = timeGetTime();
  // PlayFile is given a full path, unlike LoadObject, and returns only when the sound is over.
  ktSound::PlayFile((dir_ + "slow.wav").c_str());
  EXPECT_GE(timeGetTime() - before, 100u);  // it waited for the 100 ms sound
  EXPECT_EQ(ktSound::State().slot[a].used, 0);
  ASSERT_EQ(ktSound::State().slot[b].used, 1);
  EXPECT_EQ(ktSound::State().slot[b].mixCount, 2);
  LONG volume = 0;
  // The buffer is fetched from the table again after the rebuild; a pointer kept from before might
  // no longer be the one in use.
  ktSound::State().slot[b].dup[1].buffer->GetVolume(&volume);
  EXPECT_EQ(volume, -600);
  host_.ClearAudioCaptured();
  ktSound::Play(b, 1);
  host_.Advance(50);
  EXPECT_NEAR(Peak(0, 50), 0.5 * 0.501, 0.003);
  EXPECT_TRUE(Boxes().empty());
}

// An extensible format's sub-format lies past the first 18 bytes of its
// record: it is read where the file put it (the sanitizer build checks).
TEST_F(Effects, PlayFilePlaysAnExtensibleWave) {
  // Two bytes of valid bits, four of channel mask and the 16-byte GUID make 22 bytes, which follow
  // the 18 of a plain WAVEFORMATEX.
  testwave::Bytes extra;
  testwave::Put16(extra, 16);          // valid bits
  testwave::Put32(extra, 3);           // channel mask: front left and right
  extra.insert(extra.end(), std::begin(kPcmSubFormat), std::end(kPcmSubFormat));  // the sub-format GUID
  testwave::Bytes samples;
  // 4410 frames at 44100 Hz last 100 ms. The right channel has half the level of the left, so
  // swapped or merged channels would be noticed.
  for (int i = 0; i < 4410; ++i) {
    testwave::Put16(samples, static_cast<uint16_t>(kHalf));
    testwave::Put16(samples, static_cast<uint16_t>(kHalf / 2));
  }
  WriteFile("wide.wav", testwave::Riff({testwave::Chunk("fmt ", testwave::Fmt(WAVE_FORMAT_EXTENSIBLE, 2, 44100, 16, extra)),
                                        testwave::Chunk("data", samples)}));
  Start();
  const uint32_t before = timeGetTime();
  ktSound::PlayFile((dir_ + "wide.wav").c_str());
  EXPECT_GE(timeGetTime() - before, 100u);
  EXPECT_NEAR(Peak(0, 100, 0), 0.5, 0.002);
  EXPECT_NEAR(Peak(0, 100, 1), 0.25, 0.002);
}

}  // namespace

namespace {

// Without files beside the program the waves come from the program's own
// WAVE resources; a damaged one is refused like a missing one.
TEST_F(Effects, MissingFilesFallBackToTheWaveResources) {
  // A file is looked for before a resource, so these must be gone before the loads below.
  std::filesystem::remove(dir_ + "0.wav");
  std::filesystem::remove(dir_ + "2.wav");
  Start();
  // The id may be 0 whether the load worked or not, so the slot and its buffer are checked too.
  int hit = ktSound::LoadObject("0.wav", 1);
  EXPECT_TRUE(Boxes().empty());
  const ktSound::Slot& s = ktSound::State().slot[hit];
  ASSERT_EQ(s.used, 1);
  ASSERT_NE(s.dup[0].buffer, nullptr);
  ktSound::Play(hit, -1);
  host_.Advance(200);
  EXPECT_GT(Peak(0, 200), 0.05);

  // Bytes 40 and 41 are the low half of the data chunk's size in a plain 44-byte header. The size
  // becomes 0xFFFF, or 65535 bytes, against the 100 frames that are there.
  std::vector<uint8_t> damaged = testwave::Level16(22050, 100, kHalf);
  damaged[40] = 0xFF;  // claims more samples than the image holds
  damaged[41] = 0xFF;
  platform::RegisterResource("WAVE", "2.wav", damaged);
  EXPECT_EQ(ktSound::LoadObject("2.wav", 1), 0);
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back(), Report(u8"WAVEリソースが見つかりません"));
}

}  // namespace
