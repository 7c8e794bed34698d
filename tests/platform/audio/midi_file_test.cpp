// Our MIDI reader: what it refuses, and the times it gives what it accepts.
#include "platform/audio/midi_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/support/midi_fixture.h"

namespace {

using platform::audio::MidiScore;
using platform::audio::ReadMidiScore;
using testmidi::Chunk;
using testmidi::File;
using testmidi::TempoEvent;
using testmidi::Track;

// A track with one note on channel 0, ending at the tick of its note-off. Note(100, 200) strikes
// at 100, releases at 300 and ends at 300.
std::vector<uint8_t> Note(uint32_t at, uint32_t length) {
  return Track({{at, {0x90, 60, 100}}, {at + length, {0x80, 60, 0}}}, at + length);
}

// Each case carries one kind of damage in an otherwise small file, and the reader must both refuse
// it and give a reason.
TEST(MidiFile, RefusesWhatCannotBePlayed) {
  std::vector<testmidi::Damaged> cases = testmidi::DamagedFiles();
  // Wraps raw track bytes as a format 0 file with one track and 500 ticks per quarter, so that the
  // damage lies in the track and not in the header.
  auto one = [](std::vector<uint8_t> track) { return File(0, 1, 500, {Chunk("MTrk", track)}); };
  std::vector<uint8_t> truncatedTrack = one(Note(0, 100));
  // Byte 21 is the low byte of the track's length: the header chunk takes 14 bytes, the name MTrk
  // 4 more, and the big-endian length follows at 18 to 21.
  truncatedTrack[21] += 1;  // the track claims a byte more than the file holds
  cases.push_back({"a chunk past the end", truncatedTrack});
  // A delta time, a note-on and its key, with the velocity missing.
  cases.push_back({"an event cut short", one({0x00, 0x90, 60})});
  cases.push_back({"not a MIDI file", {'R', 'I', 'F', 'F', 0, 0, 0, 4, 'W', 'A', 'V', 'E'}});
  cases.push_back({"format 3", File(3, 1, 500, {Chunk("MTrk", Note(0, 100))})});
  cases.push_back({"no tracks declared", File(1, 0, 500, {Chunk("MTrk", Note(0, 100))})});
  cases.push_back({"division 0", File(0, 1, 0, {Chunk("MTrk", Note(0, 100))})});
  // The high byte 0xE9 is -23 as a signed byte, meaning 23 frames per second; the format knows 24,
  // 25, 29 and 30.
  cases.push_back({"23 frames per second", File(0, 1, 0xE950, {Chunk("MTrk", Note(0, 100))})});
  // A tempo takes three data bytes, and this event declares two.
  cases.push_back({"a short tempo event", one(Track({{0, {0xFF, 0x51, 0x02, 0x07, 0xA1}}}, 100))});
  // Data bytes with no status byte before them: running status has nothing to repeat.
  cases.push_back({"running status first", one(Track({{0, {60, 100}}}, 100))});
  cases.push_back({"a data byte over 127", one(Track({{0, {0x90, 0x80, 100}}}, 100))});
  cases.push_back({"a real-time byte", one(Track({{0, {0xF8}}}, 100))});
  // The slowest tempo, about 16.8 seconds a quarter, over 0x0FFFFFFF ticks at 500 a quarter comes
  // to roughly 104 days.
  cases.push_back({"far too long", one(Track({{0, TempoEvent(0xFFFFFF)}}, 0x0FFFFFFF))});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MidiScore score;
    std::string why;
    EXPECT_FALSE(ReadMidiScore(c.bytes.data(), c.bytes.size(), score, &why));
    EXPECT_FALSE(why.empty());
  }
}

// In the tempo change row the first 200 ticks last 1 ms each and the rest 2 ms, so the note-off at
// tick 300 falls at 200 + 100 * 2 = 400 ms. The change counts although it stands in a different
// track from the note.
TEST(MidiFile, LengthAndEventTimesFollowTheTempoMapOrTheTimeCode) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    // Runs to the end of the track, not to the last event: the 25-frame row has its note at 250 ms
    // and a length of 1000 ms. Without an end of track, the last event sets it. At 29.97 frames,
    // 30000 frames of one tick last 1001 seconds.
    uint64_t lengthUs;
    // Tempo changes and track ends get no entry. In the running status row the delta 0x81 0x48 is
    // 1 * 128 + 72 = 200 ticks, and the 0x90 is used again for the second event.
    std::vector<uint64_t> eventUs;
  } cases[] = {
      // 500 ticks per quarter at 120 beats per minute: a tick is a millisecond.
      {"the default tempo", File(0, 1, 500, {Chunk("MTrk", Note(100, 200))}), 300000, {100000, 300000}},
      // Twice as slow from tick 200 on, set in another track.
      {"a tempo change in another track",
       File(1, 2, 500, {Chunk("MTrk", Track({{200, TempoEvent(1000000)}}, 200)), Chunk("MTrk", Note(100, 200))}),
       400000,
       {100000, 400000}},
      // 25 frames of 40 ticks: a tick is a millisecond; tempo events do not count.
      {"25-frame time code", File(0, 1, 0xE728, {Chunk("MTrk", Track({{0, TempoEvent(1)}, {250, {0x90, 60, 1}}}, 1000))}),
       1000000,
       {250000}},
      {"29.97-frame time code", File(0, 1, 0xE301, {Chunk("MTrk", Track({}, 30000))}), 1001000000, {}},
      // Another kind of chunk is skipped; tracks past the declared count are ignored.
      {"an unknown chunk and an extra track",
       File(0, 1, 500, {Chunk("XFIH", {1, 2, 3}), Chunk("MTrk", Note(0, 50)), Chunk("MTrk", Note(0, 900))}),
       50000,
       {0, 50000}},
      {"running status, no end of track",
       File(0, 1, 500, {Chunk("MTrk", {0x00, 0x90, 60, 100, 0x81, 0x48, 60, 0})}),
       200000,
       {0, 200000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MidiScore score;
    std::string why;
    ASSERT_TRUE(ReadMidiScore(c.bytes.data(), c.bytes.size(), score, &why)) << why;
    EXPECT_EQ(score.lengthMicroseconds, c.lengthUs);
    std::vector<uint64_t> times;
    for (const auto& e : score.events) times.push_back(e.microseconds);
    EXPECT_EQ(times, c.eventUs);
  }
}

TEST(MidiFile, ManyTracksAndSystemExclusiveMessagesAreKept) {
  // The reset comes first at its instant: it undoes nothing played at it.
  std::vector<std::vector<uint8_t>> tracks = {Chunk("MTrk", Track({{5, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}}}, 5))};
  // Note i strikes at tick i and is released at i + 10. That makes 400 note events and one reset,
  // 401 in all, with the last release at 199 + 10 = 209 ms. Were the reset sorted after the note
  // struck at tick 5, that note would be dropped.
  for (int i = 0; i < 200; ++i) tracks.push_back(Chunk("MTrk", Note(static_cast<uint32_t>(i), 10)));
  std::vector<uint8_t> bytes = File(1, 201, 500, tracks);
  MidiScore score;
  ASSERT_TRUE(ReadMidiScore(bytes.data(), bytes.size(), score));
  EXPECT_EQ(score.events.size(), 401u);
  EXPECT_EQ(score.lengthMicroseconds, 209000u);
  ASSERT_TRUE(std::is_sorted(score.events.begin(), score.events.end(),
                             [](const auto& a, const auto& b) { return a.microseconds < b.microseconds; }));
  // The event holds only an offset and a length into score.sysex, where the bytes lie without the
  // opening F0 and the closing F7.
  auto sysex = std::find_if(score.events.begin(), score.events.end(), [](const auto& e) { return e.status == 0xF0; });
  ASSERT_NE(sysex, score.events.end());
  EXPECT_EQ(std::vector<uint8_t>(score.sysex.begin() + sysex->sysexOffset,
                                 score.sysex.begin() + sysex->sysexOffset + sysex->sysexLength),
            (std::vector<uint8_t>{0x7E, 0x7F, 0x09, 0x01}));
}

// The missing flag tells an absent file apart from one that exists but is refused: a directory, a
// pipe and an oversized file all leave it false.
TEST(MidiFile, LoadsOnlyRegularFilesOfABoundedSize) {
  std::string base = std::string(QUILLON_TEST_DATA_DIR) + "_load";
  std::filesystem::create_directories(base);
  auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(base + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return base + "/" + name;
  };
  std::vector<uint8_t> good = testmidi::Piece(100, {});
  std::vector<uint8_t> huge = good;
  // One byte over the limit.
  huge.resize(platform::audio::kMaxMidiFileBytes + 1);  // trailing bytes past the tracks are harmless, but too many
  bool missing = false;
  EXPECT_NE(platform::audio::LoadMidiFile(write("good.mid", good), &missing), nullptr);
  EXPECT_EQ(platform::audio::LoadMidiFile(write("huge.mid", huge), &missing), nullptr);
  EXPECT_FALSE(missing);
  EXPECT_EQ(platform::audio::LoadMidiFile(base, &missing), nullptr);  // a directory
  EXPECT_FALSE(missing);
  // Opening a pipe to read normally blocks until someone opens it to write. Nobody does here, so a
  // loader that tried would hang the test.
  ASSERT_EQ(::mkfifo((base + "/pipe.mid").c_str(), 0600), 0);  // refused, not waited on
  EXPECT_EQ(platform::audio::LoadMidiFile(base + "/pipe.mid", &missing), nullptr);
  EXPECT_FALSE(missing);
  EXPECT_EQ(platform::audio::LoadMidiFile(base + "/absent.mid", &missing), nullptr);
  EXPECT_TRUE(missing);
  std::filesystem::remove_all(base);
}

}  // namespace
