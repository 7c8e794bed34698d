// ReadWaveFile on files written by sox and on hand-made images of what sox
// does not write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/diagnostics.h"
#include "sound/wave.h"
#include "tests/support/wave_fixture.h"
#include "tests/support/library_fixture.h"

namespace {

using WaveReader = testsupport::LibraryTest;

using testwave::Bytes;
using testwave::Chunk;
using testwave::Fmt;
using testwave::Riff;

// The stream-buffer iterators copy raw bytes, whitespace included. A file that can't be opened
// gives an empty result, which the size assertion in ReadsWhatSoxWrites catches.
Bytes Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Holds copies of what the reader returned, so a test can keep it after the reader's own blocks
// are freed.
struct Read {
  int32_t status;
  uint32_t size;
  Bytes format;  // 18 + cbSize bytes
  Bytes data;
};

// Runs the reader once, copies both blocks into vectors and frees them, so callers own nothing.
// The expectations inside are non-fatal: a failed one still reaches the frees and the return.
Read ReadPath(const std::string& path) {
  Read r{};
  WAVEFORMATEX* format = nullptr;
  uint8_t* data = nullptr;
  r.status = ReadWaveFile(path.c_str(), &r.size, &format, &data);
  if (format) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(format);
    // The extra bytes follow the 18-byte structure directly, so a cbSize of 22 makes a copy of 40
    // bytes.
    r.format.assign(p, p + sizeof(WAVEFORMATEX) + format->cbSize);
  }
  if (data) r.data.assign(data, data + r.size);
  // A failed read must leave no block and a zero size behind; every refused case in the tests
  // below is held to this.
  if (r.status != 0) {
    EXPECT_EQ(format, nullptr);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(r.size, 0u);
  }
  FreeWaveBlock(format);
  FreeWaveBlock(data);
  return r;
}

// Cases within one test share one path, and each call replaces the previous image.
Read ReadBytes(const Bytes& image) {
  // One file per test: CTest runs the tests side by side.
  std::string path = std::string(QUILLON_TEST_DATA_DIR) + "/hand_made_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".wav";
  // The stream is a temporary, destroyed at the end of this statement, so the image is flushed and
  // closed before ReadPath opens it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  return ReadPath(path);
}

// A view into r's own bytes: r must outlive the reference and hold at least 18 bytes, so tests
// assert success first.
const WAVEFORMATEX& Format(const Read& r) { return *reinterpret_cast<const WAVEFORMATEX*>(r.format.data()); }

TEST_F(WaveReader, ReadsWhatSoxWrites) {
  struct Case {
    const char* file;
    WORD tag, channels, bits;
    DWORD rate;
    WORD cbSize;
    // 44 is 12 (RIFF header) + 8 + 16 (format chunk) + 8 (data chunk header); 80 is 12 + 8 + 40 +
    // 12 (fact chunk) + 8.
    size_t dataOffset;  // where the samples stand in the file
  } cases[] = {
      {"mono8.wav", 1, 1, 8, 22050, 0, 44},      {"mono16.wav", 1, 1, 16, 44100, 0, 44},
      {"stereo16.wav", 1, 2, 16, 22050, 0, 44},  {"three16pcm.wav", 1, 3, 16, 22050, 0, 44},
      // Extensible: a 40-byte format chunk, then a fact chunk before the data.
      {"three16.wav", 0xFFFE, 3, 16, 22050, 22, 80}, {"stereo24.wav", 0xFFFE, 2, 24, 22050, 22, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string path = std::string(QUILLON_TEST_DATA_DIR) + "/" + c.file;
    Bytes file = Slurp(path);
    // Keeps the fixed-offset reads below inside the file.
    ASSERT_GT(file.size(), c.dataOffset);
    Read r = ReadPath(path);
    ASSERT_EQ(r.status, 0);
    const WAVEFORMATEX& f = Format(r);
    EXPECT_EQ(f.wFormatTag, c.tag);
    EXPECT_EQ(f.nChannels, c.channels);
    EXPECT_EQ(f.wBitsPerSample, c.bits);
    EXPECT_EQ(f.nSamplesPerSec, c.rate);
    EXPECT_EQ(f.nBlockAlign, c.channels * c.bits / 8);
    EXPECT_EQ(f.cbSize, c.cbSize);
    // The format body starts at 12 + 8 = 20. Only 16 bytes are compared because a plain PCM file
    // stores no cbSize; the next bytes there already belong to the data chunk.
    EXPECT_EQ(0, std::memcmp(r.format.data(), file.data() + 20, 16));
    // The extra bytes start 18 into the format body, at 20 + 18 = 38 in the file.
    if (c.cbSize) {
      EXPECT_EQ(0, std::memcmp(r.format.data() + 18, file.data() + 38, c.cbSize));
    }
    uint32_t claimed;
    // The four bytes just before the samples are the data chunk's length field.
    std::memcpy(&claimed, file.data() + c.dataOffset - 4, 4);
    EXPECT_EQ(r.size, claimed);
    EXPECT_EQ(r.data, Bytes(file.begin() + static_cast<std::ptrdiff_t>(c.dataOffset),
                            file.begin() + static_cast<std::ptrdiff_t>(c.dataOffset + claimed)));
  }
}

TEST_F(WaveReader, HandMadeLayouts) {
  const Bytes samples = {1, 2, 3, 4, 5, 6};
  const Bytes pcm = Fmt(1, 1, 8000, 16);
  // The comment's length says 3 for "abc"; the final zero is the pad byte that RIFF puts after an
  // odd-sized chunk and leaves out of the count.
  const Bytes info = Chunk("LIST", Bytes{'I', 'N', 'F', 'O', 'I', 'C', 'M', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0});
  struct Case {
    const char* what;
    Bytes image;
    int32_t status;
    Bytes data;
    WORD cbSize;
  } cases[] = {
      {"canonical", Riff({Chunk("fmt ", pcm), Chunk("data", samples)}), 0, samples, 0},
      {"data before fmt", Riff({Chunk("data", samples), Chunk("fmt ", pcm)}), 0, samples, 0},
      {"LIST before fmt and odd chunk between", Riff({info, Chunk("fmt ", pcm), Chunk("junk", {9, 9, 9}), Chunk("data", samples)}), 0, samples, 0},
      {"non-PCM with two extra bytes", Riff({Chunk("fmt ", Fmt(2, 1, 8000, 4, {0xAB, 0xCD})), Chunk("data", samples)}), 0, samples, 2},
      {"PCM with a trailing count is still PCM", Riff({Chunk("fmt ", Fmt(1, 1, 8000, 16, {}, true)), Chunk("data", samples)}), 0, samples, 0},
      {"empty data chunk", Riff({Chunk("fmt ", pcm), Chunk("data", {})}), 0, {}, 0},
      {"14-byte fmt", Riff({Chunk("fmt ", Bytes(pcm.begin(), pcm.begin() + 14)), Chunk("data", samples)}), 1, {}, 0},
      {"no fmt", Riff({Chunk("data", samples)}), 1, {}, 0},
      {"no data", Riff({Chunk("fmt ", pcm)}), 1, {}, 0},
      {"data claims more than the file holds", Riff({Chunk("fmt ", pcm), Chunk("data", samples, 1000)}), 1, {}, 0},
      {"data claims 4 GB", Riff({Chunk("fmt ", pcm), Chunk("data", samples, 0xFFFFFFF0)}), 1, {}, 0},
      {"non-PCM whose extra bytes are cut", Riff({Chunk("fmt ", Fmt(2, 1, 8000, 4, {1, 2, 3, 4}), 18), Chunk("data", samples)}), 1, {}, 0},
      {"another form type", Riff({Chunk("fmt ", pcm), Chunk("data", samples)}, "AVI "), 1, {}, 0},
      {"not RIFF", Chunk("LIST", Riff({Chunk("fmt ", pcm), Chunk("data", samples)})), 1, {}, 0},
      {"empty file", {}, 1, {}, 0},
      {"a lone header", {'R', 'I', 'F', 'F'}, 1, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Read r = ReadBytes(c.image);
    ASSERT_EQ(r.status, c.status);
    // For refused images ReadPath has already checked the outputs, so the data and cbSize columns
    // are not looked at.
    if (c.status != 0) continue;
    EXPECT_EQ(r.data, c.data);
    EXPECT_EQ(r.size, c.data.size());
    // Fatal, because the header view and the iterator range below need these bytes to exist.
    ASSERT_EQ(r.format.size(), 18u + c.cbSize);
    EXPECT_EQ(Format(r).cbSize, c.cbSize);
    if (c.cbSize == 2) {
      EXPECT_EQ(Bytes(r.format.begin() + 18, r.format.end()), (Bytes{0xAB, 0xCD}));
    }
  }
}

TEST_F(WaveReader, FailsCleanlyWhenFileOrMemoryIsMissing) {
  EXPECT_EQ(ReadPath("/nonexistent/quillon.wav").status, 1);
  // A named pipe or a directory in a wave's place is refused, not waited on.
  std::string pipe = std::string(QUILLON_TEST_DATA_DIR) + "_pipe.wav";
  ::unlink(pipe.c_str());
  // Must succeed, or the next check would pass merely because the path is missing; the unlink
  // before it removes a pipe left by an interrupted run, which would make mkfifo fail.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // The pipe has no writer, so an ordinary blocking open for reading would hang here.
  EXPECT_EQ(ReadPath(pipe).status, 1);
  ::unlink(pipe.c_str());
  EXPECT_EQ(ReadPath("/tmp").status, 1);
  // A well-formed image, so a status of 1 in the loop comes from the injected failure and not from
  // the content.
  Bytes image = Riff({Chunk("fmt ", Fmt(1, 1, 8000, 16)), Chunk("data", {1, 2})});
  for (int skip : {0, 1}) {  // the format block, then the data block
    // With skip 0 the first allocation fails; with skip 1 the first succeeds and the second fails,
    // so a block already obtained has to be given back.
    platform::InjectFailure("GlobalAlloc", skip, 1);
    EXPECT_EQ(ReadBytes(image).status, 1) << skip;  // the sanitizer build checks nothing leaks
    // Cleared in each round so that no injected failure carries over into the next.
    platform::ClearFailures();
  }
}

}  // namespace
