/*
 * Reads a disk file or a memory block through one buffer that callers may also walk directly. All
 * access goes through MmioFile: Fill loads the buffer, MoveTo changes the position, Read drains
 * and refills. The chunk functions are built on those and work with absolute file offsets. Callers
 * using the buffer directly take its pointers with mmioGetInfo, and must hand the read position
 * back through mmioSetInfo or mmioAdvance before other calls can see it.
 */
#include "platform/audio/mmio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/regular_file.h"
#include "platform/text_encoding.h"

// Bytes come from `memory` when it is set, otherwise from `file`. The buffer keeps next <= endRead
// <= buffer.size().
struct MmioFile {
  std::FILE* file = nullptr;
  const uint8_t* memory = nullptr;
  uint64_t size = 0;
  std::vector<char> buffer;
  uint64_t bufferOffset = 0;  // file offset of buffer[0]
  size_t next = 0;            // read position within the buffer
  size_t endRead = 0;         // bytes valid in the buffer

  uint64_t Position() const { return bufferOffset + next; }

  // Refills the buffer from `offset` on; gives the bytes now available.
  size_t Fill(uint64_t offset) {
    // The position is set before anything can fail, so a failed or empty refill leaves an empty
    // buffer at `offset`.
    bufferOffset = offset;
    next = 0;
    endRead = 0;
    if (offset >= size) return 0;
    uint64_t want = size - offset;
    // In a 10000-byte file, a refill at 8192 is cut to the remaining 1808 bytes by the line above
    // and needs no cut here.
    if (want > buffer.size()) want = buffer.size();
    if (memory) {
      std::memcpy(buffer.data(), memory + offset, static_cast<size_t>(want));
      endRead = static_cast<size_t>(want);
    } else {
      if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return 0;
      endRead = std::fread(buffer.data(), 1, static_cast<size_t>(want), file);
    }
    return endRead;
  }

  void MoveTo(uint64_t offset) {
    // A target inside the loaded bytes, or right behind them, keeps the buffer. Any other only
    // records the offset, and the next read does the loading. Offsets past the end are accepted
    // and then read as zero bytes.
    if (offset >= bufferOffset && offset <= bufferOffset + endRead) {
      next = static_cast<size_t>(offset - bufferOffset);
    } else {
      bufferOffset = offset;
      next = endRead = 0;
    }
  }

  // Reads up to `bytes`; gives the count read.
  uint64_t Read(char* out, uint64_t bytes) {
    uint64_t done = 0;
    while (done < bytes) {
      // Refills only once the buffer is drained. No bytes means the end or a read error, and the
      // caller sees a short count.
      if (next == endRead && Fill(Position()) == 0) break;
      size_t chunk = endRead - next;
      if (chunk > bytes - done) chunk = static_cast<size_t>(bytes - done);
      std::memcpy(out + done, buffer.data() + next, chunk);
      next += chunk;
      done += chunk;
    }
    return done;
  }

  bool ReadDword(DWORD& value) {
    char raw[4];
    if (Read(raw, 4) != 4) return false;
    std::memcpy(&value, raw, 4);
    return true;
  }
};

namespace {

HMMIO NewFile() {
  auto* f = new MmioFile();
  f->buffer.resize(MMIO_DEFAULTBUFFER);
  return f;
}

// Positions are handed out as a signed 32-bit LONG, so none may go beyond this.
constexpr uint64_t kMaxOffset = 0x7FFFFFFF;

}  // namespace

HMMIO mmioOpenA(LPCSTR fileName, MMIOINFO*, DWORD mode) {
  // MMIO_READ is zero, so either low mode bit being set means another kind of access, which is
  // refused.
  if (!fileName || (mode & 0x3) != MMIO_READ) return nullptr;
  // Only a regular file, opened without waiting on a pipe or device in its place.
  int fd = platform::OpenRegularFile(platform::Cp932ToUtf8(fileName), O_RDONLY);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || static_cast<uint64_t>(info.st_size) > platform::kMmioMaxFileBytes) {
    ::close(fd);
    return nullptr;
  }
  // From here the stream owns the descriptor, and fclose closes both.
  std::FILE* file = ::fdopen(fd, "rb");
  if (!file) {
    ::close(fd);
    return nullptr;
  }
  uint64_t size = static_cast<uint64_t>(info.st_size);
  HMMIO f = NewFile();
  f->file = file;
  f->size = size;
  return f;
}

namespace platform {

HMMIO mmioOpenMemory(const void* data, DWORD size) {
  // A null block is accepted only with size 0, where Fill returns before touching it.
  if (!data && size) return nullptr;
  HMMIO f = NewFile();
  f->memory = static_cast<const uint8_t*>(data);
  f->size = size;
  return f;
}

uint64_t mmioFileSize(HMMIO file) { return file ? file->size : 0; }

}  // namespace platform

MMRESULT mmioClose(HMMIO file, UINT) {
  if (!file) return MMSYSERR_INVALPARAM;
  // A memory file has no stream, and its block stays with the caller.
  if (file->file) std::fclose(file->file);
  delete file;
  return MMSYSERR_NOERROR;
}

LONG mmioRead(HMMIO file, char* buffer, LONG bytes) {
  if (!file || bytes < 0 || (!buffer && bytes)) return -1;
  return static_cast<LONG>(file->Read(buffer, static_cast<uint64_t>(bytes)));
}

LONG mmioSeek(HMMIO file, LONG offset, int origin) {
  if (!file) return -1;
  int64_t base = origin == 0 ? 0 : origin == 1 ? static_cast<int64_t>(file->Position()) : static_cast<int64_t>(file->size);
  if (origin < 0 || origin > 2) return -1;
  // The sum is made in 64 bits, so a large offset cannot wrap round into the valid range.
  int64_t target = base + offset;
  if (target < 0 || static_cast<uint64_t>(target) > kMaxOffset) return -1;
  file->MoveTo(static_cast<uint64_t>(target));
  return static_cast<LONG>(target);
}

MMRESULT mmioDescend(HMMIO file, MMCKINFO* chunk, const MMCKINFO* parent, UINT flags) {
  if (!file || !chunk) return MMSYSERR_INVALPARAM;
  // `chunk` brings the search keys in and takes the result out; it is overwritten only on a match,
  // so a failed search leaves it as it was.
  const FOURCC wantedId = chunk->ckid;
  const FOURCC wantedType = chunk->fccType;
  // A RIFF chunk's data offset counts from its form type: a header at 0 with size 36 ends at 8 +
  // 36 = 44.
  const uint64_t parentEnd = parent ? uint64_t{parent->dwDataOffset} + parent->cksize : UINT64_MAX;
  for (;;) {
    uint64_t at = file->Position();
    if (at + 8 > parentEnd || at + 8 > file->size) return MMIOERR_CHUNKNOTFOUND;
    MMCKINFO found{};
    if (!file->ReadDword(found.ckid) || !file->ReadDword(found.cksize)) return MMIOERR_CHUNKNOTFOUND;
    uint64_t dataOffset = at + 8;
    if (dataOffset > kMaxOffset) return MMIOERR_CHUNKNOTFOUND;
    found.dwDataOffset = static_cast<DWORD>(dataOffset);
    bool form = found.ckid == FOURCC_RIFF || found.ckid == FOURCC_LIST;
    // Reading the form type leaves the position 12 bytes behind the header's start, while the data
    // offset stays at 8.
    if (form && !file->ReadDword(found.fccType)) return MMIOERR_CHUNKNOTFOUND;
    bool match = true;
    if (flags & MMIO_FINDCHUNK) match = found.ckid == wantedId;
    if (flags & MMIO_FINDRIFF) match = found.ckid == FOURCC_RIFF && found.fccType == wantedType;
    if (flags & MMIO_FINDLIST) match = found.ckid == FOURCC_LIST && found.fccType == wantedType;
    if (match) {
      *chunk = found;
      return MMSYSERR_NOERROR;
    }
    // Chunks are padded to an even length: data at 20 with size 5 continues at 26. A list that
    // does not match is skipped whole, not searched inside.
    uint64_t after = dataOffset + found.cksize + (found.cksize & 1);
    if (after > kMaxOffset) return MMIOERR_CHUNKNOTFOUND;
    file->MoveTo(after);
  }
}

MMRESULT mmioAscend(HMMIO file, MMCKINFO* chunk, UINT) {
  if (!file || !chunk) return MMSYSERR_INVALPARAM;
  uint64_t after = uint64_t{chunk->dwDataOffset} + chunk->cksize + (chunk->cksize & 1);
  if (after > kMaxOffset) return MMIOERR_CANNOTSEEK;
  file->MoveTo(after);
  return MMSYSERR_NOERROR;
}

MMRESULT mmioGetInfo(HMMIO file, MMIOINFO* info, UINT) {
  if (!file || !info) return MMSYSERR_INVALPARAM;
  *info = MMIOINFO{};
  info->dwFlags = MMIO_READ | MMIO_ALLOCBUF;
  info->cchBuffer = static_cast<LONG>(file->buffer.size());
  info->pchBuffer = file->buffer.data();
  info->pchNext = file->buffer.data() + file->next;
  info->pchEndRead = file->buffer.data() + file->endRead;
  info->lBufOffset = static_cast<LONG>(file->bufferOffset > kMaxOffset ? kMaxOffset : file->bufferOffset);
  info->lDiskOffset = static_cast<LONG>(file->Position() > kMaxOffset ? kMaxOffset : file->Position());
  return MMSYSERR_NOERROR;
}

MMRESULT mmioSetInfo(HMMIO file, const MMIOINFO* info, UINT) {
  // Only pchNext is taken over, and only if it points into this file's loaded bytes or right
  // behind them.
  if (!file || !info || info->pchBuffer != file->buffer.data()) return MMSYSERR_INVALPARAM;
  if (info->pchNext < file->buffer.data() || info->pchNext > file->buffer.data() + file->endRead)
    return MMSYSERR_INVALPARAM;
  file->next = static_cast<size_t>(info->pchNext - file->buffer.data());
  return MMSYSERR_NOERROR;
}

MMRESULT mmioAdvance(HMMIO file, MMIOINFO* info, UINT flags) {
  if (!file || !info || flags != MMIO_READ) return MMSYSERR_INVALPARAM;
  // The caller's pchNext is stored first, since the refill starts there. Leaving at byte 8000 of
  // 8192 makes the new buffer begin at 8000, so unread bytes are loaded again and not lost.
  if (mmioSetInfo(file, info, 0) != MMSYSERR_NOERROR) return MMSYSERR_INVALPARAM;
  file->Fill(file->Position());
  return mmioGetInfo(file, info, 0);
}
