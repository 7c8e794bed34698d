// sndPlaySoundA: plays a wave file through the mixer and waits for its end.
#include <vector>

#include "platform/audio/dsound.h"
#include "platform/audio/mmio.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sound_buffer.h"
#include "platform/host/host.h"
#include "platform/text_encoding.h"

namespace {

using platform::audio::Mixer;
using platform::audio::Voice;

// The format and samples of a RIFF WAVE file; false when it has none.
bool ReadWave(LPCSTR fileName, std::vector<uint8_t>& format, std::vector<uint8_t>& samples) {
  HMMIO file = mmioOpenA(fileName, nullptr, MMIO_READ | MMIO_ALLOCBUF);
  if (!file) return false;
  bool ok = false;
  MMCKINFO riff{}, chunk{};
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  if (mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) == MMSYSERR_NOERROR) {
    chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    // Less than 16 bytes cannot hold the basic format fields; the upper bound keeps a false size
    // from causing a large allocation.
    if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) == MMSYSERR_NOERROR && chunk.cksize >= 16 &&
        chunk.cksize <= 1024) {
      // A 16-byte format chunk is padded with zeros to the full structure, so its last field reads
      // as 0.
      format.assign(chunk.cksize < sizeof(WAVEFORMATEX) ? sizeof(WAVEFORMATEX) : chunk.cksize, 0);
      if (mmioRead(file, reinterpret_cast<char*>(format.data()), static_cast<LONG>(chunk.cksize)) ==
          static_cast<LONG>(chunk.cksize)) {
        // Back to the first chunk behind the form type (8 + 4 = 12 when the RIFF header is at 0),
        // so the data chunk is found even if it precedes the format.
        mmioSeek(file, static_cast<LONG>(riff.dwDataOffset + 4), 0);
        chunk = MMCKINFO{};
        chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
        if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) == MMSYSERR_NOERROR &&
            uint64_t{chunk.dwDataOffset} + chunk.cksize <= platform::mmioFileSize(file)) {
          // The size was checked against the real file first, so a false header cannot demand more
          // memory than the file's length.
          samples.resize(chunk.cksize);
          ok = mmioRead(file, reinterpret_cast<char*>(samples.data()), static_cast<LONG>(chunk.cksize)) ==
               static_cast<LONG>(chunk.cksize);
        }
      }
    }
  }
  mmioClose(file, 0);
  return ok;
}

}  // namespace

BOOL sndPlaySoundA(LPCSTR fileName, UINT) {
  // Playback waits for its end, so a null name has no sound of this function's own to stop on this
  // thread.
  if (!fileName) return TRUE;
  std::vector<uint8_t> formatBytes, samples;
  if (!ReadWave(fileName, formatBytes, samples)) return FALSE;
  // The whole format chunk as read: an extensible format's sub-format lies past the first 18 bytes.
  const WAVEFORMATEX& format = *reinterpret_cast<const WAVEFORMATEX*>(formatBytes.data());
  // At least one whole frame is required, so the voice is never empty.
  if (!platform::audio::PlayableFormat(format, formatBytes.size()) || samples.size() < format.nBlockAlign)
    return FALSE;
  if (!Mixer::Get().AcquireDevice()) return FALSE;

  auto voice = std::make_shared<Voice>();
  voice->channels = format.nChannels;
  voice->bits = format.wBitsPerSample;
  voice->blockAlign = format.nBlockAlign;
  voice->nominalRate = format.nSamplesPerSec;
  // Counted before the samples are moved away below; an incomplete last frame is left out.
  voice->frames = static_cast<DWORD>(samples.size() / format.nBlockAlign);
  voice->data = std::move(samples);
  DWORD rate = format.nSamplesPerSec;
  voice->frequency = rate < DSBFREQUENCY_MIN ? DSBFREQUENCY_MIN : rate > DSBFREQUENCY_MAX ? DSBFREQUENCY_MAX : rate;
  voice->playing = true;
  Mixer::Get().AddVoice(voice);

  // Waits in steps of a period; bounded by twice the sound's length.
  uint32_t stepMs = static_cast<uint32_t>(Mixer::Get().PeriodFrames() * 1000 / Mixer::Get().DeviceRate()) + 1;
  uint64_t lengthMs = uint64_t{voice->frames} * 1000 / voice->frequency;
  // A sound of 1000 ms with 24 ms steps gets 2200 / 24 + 2 = 93 rounds, so a stalled device cannot
  // block the caller forever.
  uint64_t limit = (2 * lengthMs + 200) / stepMs + 2;
  for (uint64_t i = 0; i < limit; ++i) {
    {
      std::lock_guard<std::mutex> lock(Mixer::Get().Mutex());
      // The audio thread clears this under the same mutex when it runs past the last frame.
      if (!voice->playing) break;
    }
    host::Current().Sleep(stepMs);
  }
  // When the limit ran out the voice is still listed, and would go on sounding if it stayed.
  Mixer::Get().RemoveVoice(voice);
  Mixer::Get().ReleaseDevice();
  return TRUE;
}
