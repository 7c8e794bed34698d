// The stand-in's sound device: formats, locks, cursors and what the mixer
// makes of volume, pan, frequency and loud sums.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/audio/dsound.h"
#include "platform/diagnostics.h"
#include "tests/support/platform_fixture.h"

namespace {

// The block size and byte rate are derived from the other fields: 2 channels of 16 bits give 4
// bytes a frame, and 176,400 bytes a second at 44100 Hz. The integer division gives a block of 0
// for the 4-bit mono ADPCM case.
WAVEFORMATEX Pcm(WORD channels, DWORD rate, WORD bits, WORD tag = WAVE_FORMAT_PCM) {
  WAVEFORMATEX f{};
  f.wFormatTag = tag;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = bits;
  f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
  f.nAvgBytesPerSec = f.nBlockAlign * rate;
  return f;
}

// Each test gets a fresh device. Make records the buffers it creates, so a test can leave them for
// TearDown to release, and they go before the device that made them.
class SoundDevice : public testsupport::PlatformTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds_, nullptr), S_OK);
  }
  void TearDown() override {
    for (auto* b : buffers_) b->Release();
    if (ds_) ds_->Release();
  }
  IDirectSoundBuffer* Make(const WAVEFORMATEX& f, DWORD bytes, DWORD flags = 0xE2) {
    DSBUFFERDESC d{};
    d.dwSize = DSBUFFERDESC_SIZE;
    d.dwFlags = flags;
    d.dwBufferBytes = bytes;
    // The address of the caller's format is passed on, not a copy: the extensible cases hand in
    // the head of a longer record, and a copied WAVEFORMATEX would lose the bytes behind it.
    d.lpwfxFormat = const_cast<WAVEFORMATEX*>(&f);
    IDirectSoundBuffer* b = nullptr;
    // A refused creation leaves b null and out of the list, so callers can test the result and
    // TearDown has nothing extra to release.
    if (ds_->CreateSoundBuffer(&d, &b, nullptr) == S_OK) buffers_.push_back(b);
    return b;
  }
  // A 16-bit mono buffer at the device rate holding `frames` of `level`.
  IDirectSoundBuffer* Level(int16_t level, DWORD frames, DWORD rate = 44100) {
    IDirectSoundBuffer* b = Make(Pcm(1, rate, 16), frames * 2);
    LPVOID p1, p2;
    DWORD n1, n2;
    // Locking the entire buffer from offset 0 never wraps, so the first region holds all of it and
    // is the only one filled.
    b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER);
    for (DWORD i = 0; i < n1 / 2; ++i) static_cast<int16_t*>(p1)[i] = level;
    b->Unlock(p1, n1, p2, n2);
    return b;
  }
  // Captured audio is interleaved stereo: frame 100 of channel 1 is element 201. Nothing checks
  // the index, so the host must first have been advanced past that frame.
  int16_t Heard(size_t frame, int channel) const { return host_.AudioCaptured()[2 * frame + channel]; }

  IDirectSound* ds_ = nullptr;
  std::vector<IDirectSoundBuffer*> buffers_;
};

TEST_F(SoundDevice, AcceptsPlainAndExtensiblePcmOnly) {
  using Guid = std::array<uint8_t, 16>;
  Guid pcm;
  std::copy(std::begin(kPcmSubFormat), std::end(kPcmSubFormat), pcm.begin());
  Guid ieeeFloat = pcm, firstWordOnly{}, lastByte = pcm;
  ieeeFloat[0] = 3;
  firstWordOnly[0] = 1;  // the PCM tag, and zeros for the rest
  // Flipping one bit makes the byte differ whatever its value, so a comparison that stops short of
  // all 16 bytes would wrongly accept this format.
  lastByte[15] ^= 1;
  struct Case {
    const char* what;
    WAVEFORMATEX format;
    Guid subFormat;  // for extensible formats
    bool accepted;
  } cases[] = {
      {"8-bit mono", Pcm(1, 11025, 8), {}, true},       {"16-bit stereo", Pcm(2, 48000, 16), {}, true},
      {"odd rate", Pcm(1, 7, 16), {}, true},            {"24-bit", Pcm(2, 44100, 24), {}, false},
      {"3 channels", Pcm(3, 44100, 16), {}, false},     {"ADPCM", Pcm(1, 22050, 4, 2), {}, false},
      {"extensible PCM", Pcm(2, 44100, 16, WAVE_FORMAT_EXTENSIBLE), pcm, true},
      {"extensible float", Pcm(2, 44100, 16, WAVE_FORMAT_EXTENSIBLE), ieeeFloat, false},
      {"PCM in the first word only", Pcm(2, 44100, 16, WAVE_FORMAT_EXTENSIBLE), firstWordOnly, false},
      {"PCM but for the last byte", Pcm(2, 44100, 16, WAVE_FORMAT_EXTENSIBLE), lastByte, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An extensible format has 22 bytes after the WAVEFORMATEX: 2 for the valid bits, 4 for the
    // channel mask and 16 for the subformat, which therefore starts 6 bytes in.
    std::vector<uint8_t> record(sizeof(WAVEFORMATEX) + 22, 0);
    WAVEFORMATEX f = c.format;
    if (f.wFormatTag == WAVE_FORMAT_EXTENSIBLE) f.cbSize = 22;
    std::memcpy(record.data(), &f, sizeof f);
    std::memcpy(record.data() + sizeof f + 6, c.subFormat.data(), c.subFormat.size());
    EXPECT_EQ(Make(*reinterpret_cast<WAVEFORMATEX*>(record.data()), 64) != nullptr, c.accepted);
  }
}

TEST_F(SoundDevice, LockWrapsIntoTwoRegions) {
  IDirectSoundBuffer* b = Make(Pcm(1, 8000, 8), 100);
  LPVOID p1, p2;
  DWORD n1, n2;
  // 80 + 50 runs 30 bytes past the end of 100, so 20 bytes come from the tail and 30 from the
  // start of the buffer.
  ASSERT_EQ(b->Lock(80, 50, &p1, &n1, &p2, &n2, 0), S_OK);
  EXPECT_EQ(n1, 20u);
  EXPECT_EQ(n2, 30u);
  EXPECT_EQ(static_cast<uint8_t*>(p1) - static_cast<uint8_t*>(p2), 80);
  b->Unlock(p1, n1, p2, n2);
  // An offset equal to the size is already outside, and so is a length one byte over the whole
  // buffer.
  EXPECT_NE(b->Lock(100, 1, &p1, &n1, &p2, &n2, 0), S_OK);
  EXPECT_NE(b->Lock(0, 101, &p1, &n1, &p2, &n2, 0), S_OK);
}

TEST_F(SoundDevice, StopKeepsThePositionAndAOneShotEndsAtZero) {
  IDirectSoundBuffer* b = Level(1000, 44100);
  b->Play(0, 0, 0);
  host_.Advance(100);
  b->Stop();
  // The status starts nonzero so that a GetStatus that wrote nothing would fail the check for 0.
  DWORD play = 0, status = 9;
  b->GetCurrentPosition(&play, nullptr);
  EXPECT_GT(play, 0u);
  host_.Advance(100);
  DWORD again = 0;
  b->GetCurrentPosition(&again, nullptr);
  EXPECT_EQ(again, play);
  b->GetStatus(&status);
  EXPECT_EQ(status, 0u);
  b->Play(0, 0, DSBPLAY_LOOPING);
  b->GetStatus(&status);
  EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  // Playing again without the looping flag turns the loop off. The buffer lasts 1000 ms, so 1100
  // ms passes its end from any position.
  b->Play(0, 0, 0);
  host_.Advance(1100);
  b->GetStatus(&status);
  EXPECT_EQ(status, 0u);
  b->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play, 0u);
}

TEST_F(SoundDevice, VolumePanAndSaturationAsHeard) {
  IDirectSoundBuffer* a = Level(16384, 4410);
  IDirectSoundBuffer* b = Level(16384, 4410);
  a->SetVolume(-600);  // 0.501
  a->SetPan(1200);     // left a further 12 dB down: 0.251
  a->Play(0, 0, 0);
  host_.Advance(50);
  EXPECT_NEAR(Heard(100, 0), 16384 * 0.501 * 0.251, 40);
  EXPECT_NEAR(Heard(100, 1), 16384 * 0.501, 40);
  // Three loud buffers together (1.5 of full scale) are held at the
  // limiter's ceiling instead of clipping or wrapping.
  a->SetVolume(0);
  a->SetPan(0);
  IDirectSoundBuffer* c = Level(16384, 4410);
  // Clearing the capture makes frame 0 the start of the three-buffer mix. The first buffer is
  // already half played, with about 2205 frames left, which still covers frames 100 and 1000.
  host_.ClearAudioCaptured();
  for (auto* x : {a, b, c}) x->Play(0, 0, 0);
  host_.Advance(50);
  EXPECT_NEAR(Heard(100, 0), 0.95 * 32768, 2);
  EXPECT_NEAR(Heard(1000, 1), 0.95 * 32768, 2);
  // Each of these values lies one step outside the accepted range.
  EXPECT_NE(a->SetVolume(1), S_OK);
  EXPECT_NE(a->SetPan(10001), S_OK);
  EXPECT_NE(a->SetFrequency(99), S_OK);
  EXPECT_NE(a->SetFrequency(100001), S_OK);
}

TEST_F(SoundDevice, FrequencyIsResampledAndAppliedLive) {
  // 100 ms at 22050 Hz; raised to 44100 Hz it lasts 50 ms.
  IDirectSoundBuffer* b = Level(8000, 2205, 22050);
  DWORD f = 0;
  b->GetFrequency(&f);
  EXPECT_EQ(f, 22050u);
  b->SetFrequency(44100);
  b->Play(0, 0, 0);
  host_.Advance(200);
  // Only exact samples of 8000 count, which leaves out the silence after the end. At the raised
  // rate 2205 source frames fill 2205 output frames; at the old rate they would fill about 4410.
  size_t loud = 0;
  for (size_t i = 0; 2 * i < host_.AudioCaptured().size(); ++i) loud += Heard(i, 0) == 8000;
  EXPECT_NEAR(static_cast<double>(loud), 2205.0, 2);
}

using SoundDeviceCreation = testsupport::PlatformTest;

TEST_F(SoundDeviceCreation, FailsWithoutAudioOrWhenInjected) {
  // A pointer that is not null shows that the failing call itself clears the result.
  IDirectSound* ds = reinterpret_cast<IDirectSound*>(1);
  host_.SetAudioAvailable(false);
  EXPECT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DSERR_NODRIVER);
  EXPECT_EQ(ds, nullptr);
  host_.SetAudioAvailable(true);
  // The arguments let no call through first and then fail one, so the second creation below
  // succeeds without any reset.
  platform::InjectFailure("DirectSoundCreate", 0, 1);
  EXPECT_NE(DirectSoundCreate(nullptr, &ds, nullptr), S_OK);
  ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), S_OK);
  platform::InjectFailure("IDirectSound::CreateSoundBuffer", 0, 1);
  WAVEFORMATEX f = Pcm(1, 8000, 8);
  DSBUFFERDESC d{DSBUFFERDESC_SIZE, DSBCAPS_STATIC, 8, 0, &f, {}};
  IDirectSoundBuffer* b = nullptr;
  EXPECT_NE(ds->CreateSoundBuffer(&d, &b, nullptr), S_OK);
  ds->Release();
  EXPECT_FALSE(host_.AudioOpen());
}

}  // namespace
