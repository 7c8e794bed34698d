/*
 * Loads a RIFF WAVE stream into two separately allocated blocks, one for the format record and one
 * for the samples. ReadWaveFile opens and closes the file around ReadWave, which walks the chunks
 * and leaves the sample copy to CopyThroughBuffer. The out-values are cleared first and filled
 * only after the last step has succeeded, so an early return leaves them empty.
 */
#include "sound/wave.h"

#include <cstring>

#include "platform/system.h"

// A request for 0 bytes becomes 1, so an empty data chunk still gets a real block and null can
// only mean failure.
void* AllocWaveBlock(uint32_t bytes) { return GlobalAlloc(GMEM_FIXED, bytes ? bytes : 1); }

void FreeWaveBlock(void* block) {
  if (block) GlobalFree(block);
}

namespace {

// Copies `size` bytes of the current chunk through the file's I/O buffer,
// refilling it whenever it runs dry. False when the file ends first.
bool CopyThroughBuffer(HMMIO file, uint8_t* out, uint32_t size) {
  MMIOINFO info;
  if (mmioGetInfo(file, &info, 0) != MMSYSERR_NOERROR) return false;
  uint32_t done = 0;
  // With 100 bytes buffered and 250 wanted, the first pass copies 100, then the refill supplies
  // the other 150, over several passes if need be.
  while (done < size) {
    if (info.pchNext == info.pchEndRead) {
      if (mmioAdvance(file, &info, MMIO_READ) != MMSYSERR_NOERROR) return false;
      // An advance at the end of the file can succeed without adding bytes; without this test the
      // loop would copy runs of 0 forever.
      if (info.pchNext == info.pchEndRead) return false;
    }
    uint32_t run = static_cast<uint32_t>(info.pchEndRead - info.pchNext);
    if (run > size - done) run = size - done;
    std::memcpy(out + done, info.pchNext, run);
    info.pchNext += run;
    done += run;
  }
  // The read pointer moved only in the local copy, so the file must be given it back.
  return mmioSetInfo(file, &info, 0) == MMSYSERR_NOERROR;
}

int32_t Fail(WAVEFORMATEX* format, uint8_t* data) {
  FreeWaveBlock(format);
  FreeWaveBlock(data);
  return 1;
}

}  // namespace

int32_t ReadWave(HMMIO file, uint32_t* size, WAVEFORMATEX** format, uint8_t** data) {
  *size = 0;
  *format = nullptr;
  *data = nullptr;
  if (!file) return 1;

  MMCKINFO riff{};
  if (mmioDescend(file, &riff, nullptr, 0) != MMSYSERR_NOERROR) return 1;
  if (riff.ckid != FOURCC_RIFF || riff.fccType != mmioFOURCC('W', 'A', 'V', 'E')) return 1;

  MMCKINFO chunk{};
  chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
  if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return 1;
  if (chunk.cksize < 16) return 1;

  uint8_t pcm[16];
  if (mmioRead(file, reinterpret_cast<char*>(pcm), 16) != 16) return 1;
  WORD tag;
  std::memcpy(&tag, pcm, 2);
  WORD extra = 0;
  // Plain PCM has no extra bytes, so its cbSize becomes 0; other formats state the count right
  // after the 16 common bytes.
  if (tag != WAVE_FORMAT_PCM && mmioRead(file, reinterpret_cast<char*>(&extra), 2) != 2) return 1;

  auto* fmt = static_cast<WAVEFORMATEX*>(AllocWaveBlock(sizeof(WAVEFORMATEX) + extra));
  if (!fmt) return 1;
  std::memcpy(fmt, pcm, 16);
  fmt->cbSize = extra;
  if (extra != 0 &&
      mmioRead(file, reinterpret_cast<char*>(fmt) + sizeof(WAVEFORMATEX), extra) != static_cast<LONG>(extra))
    return Fail(fmt, nullptr);
  if (mmioAscend(file, &chunk, 0) != MMSYSERR_NOERROR) return Fail(fmt, nullptr);

  // The data chunk may stand before or after the format chunk.
  if (mmioSeek(file, static_cast<LONG>(riff.dwDataOffset + 4), 0) == -1) return Fail(fmt, nullptr);
  // The descent into the format chunk filled this record, so it is cleared before the new search.
  chunk = MMCKINFO{};
  chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
  if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return Fail(fmt, nullptr);

  // A chunk that claims more than the file holds cannot be read: refuse it
  // before allocating its claimed size.
  if (uint64_t{chunk.dwDataOffset} + chunk.cksize > platform::mmioFileSize(file)) return Fail(fmt, nullptr);
  auto* samples = static_cast<uint8_t*>(AllocWaveBlock(chunk.cksize));
  if (!samples) return Fail(fmt, nullptr);
  // From here both blocks exist, and a failed copy must free both.
  if (!CopyThroughBuffer(file, samples, chunk.cksize)) return Fail(fmt, samples);

  *size = chunk.cksize;
  *format = fmt;
  *data = samples;
  return 0;
}

int32_t ReadWaveFile(const char* path, uint32_t* size, WAVEFORMATEX** format, uint8_t** data) {
  *size = 0;
  *format = nullptr;
  *data = nullptr;
  HMMIO file = mmioOpenA(path, nullptr, MMIO_READ | MMIO_ALLOCBUF);
  if (!file) return 1;
  int32_t status = ReadWave(file, size, format, data);
  mmioClose(file, 0);
  return status;
}
