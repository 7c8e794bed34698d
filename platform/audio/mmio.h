// Buffered multimedia file I/O of the stand-in, the part that RIFF readers
// use: open for reading with a buffer of the stand-in's own, chunk descent and
// ascent, reads, seeks, and direct access to the I/O buffer.
#pragma once

#include "platform/win_types.h"

struct MmioFile;
using HMMIO = MmioFile*;
using FOURCC = DWORD;
using MMRESULT = UINT;

constexpr FOURCC mmioFOURCC(char a, char b, char c, char d) {
  return static_cast<FOURCC>(static_cast<uint8_t>(a)) | (static_cast<FOURCC>(static_cast<uint8_t>(b)) << 8) |
         (static_cast<FOURCC>(static_cast<uint8_t>(c)) << 16) | (static_cast<FOURCC>(static_cast<uint8_t>(d)) << 24);
}
constexpr FOURCC FOURCC_RIFF = mmioFOURCC('R', 'I', 'F', 'F');
constexpr FOURCC FOURCC_LIST = mmioFOURCC('L', 'I', 'S', 'T');

constexpr DWORD MMIO_READ = 0x00000000;
constexpr DWORD MMIO_ALLOCBUF = 0x00010000;
constexpr UINT MMIO_FINDCHUNK = 0x0010;
constexpr UINT MMIO_FINDRIFF = 0x0020;
constexpr UINT MMIO_FINDLIST = 0x0040;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT MMIOERR_CANNOTSEEK = 264;
constexpr MMRESULT MMIOERR_CHUNKNOTFOUND = 265;

// The buffer size the stand-in allocates with MMIO_ALLOCBUF.
constexpr LONG MMIO_DEFAULTBUFFER = 8192;

struct MMCKINFO {
  FOURCC ckid;
  DWORD cksize;
  FOURCC fccType;
  DWORD dwDataOffset;
  DWORD dwFlags;
};

// The part of the I/O state that mmioGetInfo hands out: the caller reads
// from pchNext up to pchEndRead, calls mmioAdvance when it gets there, and
// hands pchNext back with mmioSetInfo.
struct MMIOINFO {
  DWORD dwFlags;
  LONG cchBuffer;
  char* pchBuffer;
  char* pchNext;
  char* pchEndRead;
  LONG lBufOffset;  // file offset of the buffer's first byte
  LONG lDiskOffset;
};

// mode is MMIO_READ, optionally with MMIO_ALLOCBUF; null when the file cannot
// be opened, is not a regular file (a pipe or device is refused, not waited
// on) or is larger than platform::kMmioMaxFileBytes.
HMMIO mmioOpenA(LPCSTR fileName, MMIOINFO* info, DWORD mode);
MMRESULT mmioClose(HMMIO file, UINT flags);
LONG mmioRead(HMMIO file, char* buffer, LONG bytes);
// origin 0 from the start, 1 from the current position, 2 from the end. Gives
// the new position, or -1.
LONG mmioSeek(HMMIO file, LONG offset, int origin);
// Reads the chunk header at the current position into `chunk` (and a RIFF or
// LIST form type); with MMIO_FINDCHUNK / MMIO_FINDRIFF / MMIO_FINDLIST it
// skips chunks until chunk->ckid (or the form type chunk->fccType) matches.
// The search stays inside `parent` when one is given. On success the file is
// positioned at the chunk's data (behind the form type for RIFF and LIST).
MMRESULT mmioDescend(HMMIO file, MMCKINFO* chunk, const MMCKINFO* parent, UINT flags);
// Moves behind the chunk (its padding byte included).
MMRESULT mmioAscend(HMMIO file, MMCKINFO* chunk, UINT flags);
MMRESULT mmioGetInfo(HMMIO file, MMIOINFO* info, UINT flags);
MMRESULT mmioSetInfo(HMMIO file, const MMIOINFO* info, UINT flags);
// Refills the I/O buffer from info->pchNext on; afterwards pchNext ==
// pchEndRead means the file has ended.
MMRESULT mmioAdvance(HMMIO file, MMIOINFO* info, UINT flags);

namespace platform {
// The largest file mmioOpenA opens: sound files are far smaller.
constexpr uint64_t kMmioMaxFileBytes = 256u << 20;
// Opens a block of memory as a read-only file (the memory-file form of the
// platform's buffered I/O). The block must outlive the handle.
HMMIO mmioOpenMemory(const void* data, DWORD size);
// The size of the opened file in bytes.
uint64_t mmioFileSize(HMMIO file);
}  // namespace platform
