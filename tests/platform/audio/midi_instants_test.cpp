// What is dropped at one instant of a score before it plays: what a reset
// undoes, notes over the polyphony, note-offs that release nothing.
#include "platform/audio/midi_instants.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "tests/support/midi_bursts.h"

namespace {

using platform::audio::DropMootEvents;
using platform::audio::IsSystemReset;
using platform::audio::kPolyphony;
using platform::audio::MidiEvent;
using platform::audio::MidiScore;

// F0 marks a system exclusive for ScoreBuilder, and the other bytes are the message as a score
// stores it, with no length byte and no closing F7.
constexpr std::initializer_list<uint8_t> kReset = {0xF0, 0x7E, 0x7F, 0x09, 0x01};
// A universal message too, but starting with 7F where a reset has 7E, so it must survive a reset
// at its instant.
constexpr std::initializer_list<uint8_t> kTuning = {0xF0, 0x7F, 0x7F, 0x08, 0x02, 0x00, 0x01};

// Builds a score event by event: a channel message, or F0 and the message of
// a system exclusive.
struct ScoreBuilder {
  MidiScore score;
  // Events are appended in call order and not sorted, so callers give the times in ascending
  // order. Returning the builder lets the calls be chained.
  ScoreBuilder& At(uint64_t us, std::initializer_list<uint8_t> bytes) {
    const uint8_t* b = bytes.begin();
    MidiEvent e{us, b[0], 0, 0, 0, 0};
    if (b[0] == 0xF0) {
      // The offset has to be taken before the bytes are appended, while the size still marks where
      // they will start. The length leaves out the F0.
      e.sysexOffset = static_cast<uint32_t>(score.sysex.size());
      e.sysexLength = static_cast<uint32_t>(bytes.size() - 1);
      score.sysex.insert(score.sysex.end(), b + 1, bytes.end());
    } else {
      // Messages with one data byte, such as the program change C0 5, leave data2 at 0.
      e.data1 = bytes.size() > 1 ? b[1] : 0;
      e.data2 = bytes.size() > 2 ? b[2] : 0;
    }
    score.events.push_back(e);
    return *this;
  }
};

// The events kept, as the indices they had.
std::vector<size_t> Kept(MidiScore score) {
  // The score comes in by value, so dropping events does not touch the caller's case. This second
  // copy remembers the order before the drop.
  const std::vector<MidiEvent> all = score.events;
  DropMootEvents(score);
  std::vector<size_t> kept;
  size_t from = 0;
  for (const MidiEvent& e : score.events) {
    // Finds each kept event by going forward through the old list, which works because dropping
    // keeps the order. Of equal events the earliest matches. Repeated resets differ in
    // sysexOffset, so keeping the third of three gives index 2.
    while (from < all.size() && !(all[from].microseconds == e.microseconds && all[from].status == e.status &&
                                  all[from].data1 == e.data1 && all[from].data2 == e.data2 &&
                                  all[from].sysexOffset == e.sysexOffset))
      ++from;
    kept.push_back(from++);
  }
  return kept;
}

// Note-offs are judged within one instant: a second one at time 5 goes, but one at 9 stays
// although the key was already released. A note-on with velocity 0 counts as a note-off. After a
// reset, a release of key 60 struck before it is dropped, while key 61, struck after it, keeps
// both events.
TEST(MidiInstants, DropsWhatCannotBeHeardAtItsInstant) {
  struct Case {
    const char* what;
    ScoreBuilder score;
    std::vector<size_t> kept;
  } cases[] = {
      {"repeated resets are one", ScoreBuilder().At(0, kReset).At(0, kReset).At(0, kReset), {2}},
      {"a reset undoes the channel messages before it",
       ScoreBuilder().At(0, {0xC0, 5}).At(0, {0x90, 60, 100}).At(0, {0xB1, 7, 20}).At(0, kReset).At(0, {0x90, 62, 100}),
       {3, 4}},
      {"other system exclusives before a reset stay", ScoreBuilder().At(0, kTuning).At(0, kReset), {0, 1}},
      {"a reset undoes nothing of an earlier instant", ScoreBuilder().At(0, {0x90, 60, 100}).At(1, kReset), {0, 1}},
      {"a key's second note-off releases nothing",
       ScoreBuilder().At(0, {0x90, 60, 100}).At(0, {0x80, 60, 0}).At(0, {0x90, 60, 0}).At(0, {0x80, 60, 0}),
       {0, 1}},
      {"a note struck again between note-offs is released again",
       ScoreBuilder().At(0, {0x80, 60, 0}).At(0, {0x90, 60, 100}).At(0, {0x80, 60, 0}),
       {0, 1, 2}},
      {"a note-off of a note struck earlier is kept once",
       ScoreBuilder().At(0, {0x90, 60, 100}).At(5, {0x80, 60, 0}).At(5, {0x80, 60, 0}).At(9, {0x80, 60, 0}),
       {0, 1, 3}},
      {"keys are told apart by channel",
       ScoreBuilder().At(0, {0x80, 60, 0}).At(0, {0x81, 60, 0}).At(0, {0x80, 61, 0}),
       {0, 1, 2}},
      {"after the instant's reset only what is struck after it is released",
       ScoreBuilder().At(0, {0x90, 60, 100}).At(0, kReset).At(0, {0x80, 60, 0}).At(0, {0x90, 61, 100}).At(0, {0x80, 61, 0}),
       {1, 3, 4}},
      {"controllers and pitch bend pass", ScoreBuilder().At(0, {0xB0, 64, 127}).At(0, {0xE0, 0, 64}), {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Kept(c.score.score), c.kept);
  }
}

TEST(MidiInstants, NotesOverThePolyphonyAtOneInstantAreDropped) {
  ScoreBuilder score;
  // The remainder keeps the key within the 0 to 127 a data byte allows, so keys may repeat. These
  // are all note-ons, and repeated ones count towards the limit too.
  for (int i = 0; i < kPolyphony + 50; ++i) score.At(0, {0x90, static_cast<uint8_t>(i % 128), 100});
  for (int i = 0; i < 10; ++i) score.At(1, {0x90, static_cast<uint8_t>(i), 100});
  // The first kPolyphony notes stay, the next 50 go, and the ten at time 1 all stay, so kept jumps
  // from index kPolyphony - 1 to kPolyphony + 50.
  std::vector<size_t> kept = Kept(score.score);
  ASSERT_EQ(kept.size(), static_cast<size_t>(kPolyphony) + 10);
  EXPECT_EQ(kept[kPolyphony - 1], static_cast<size_t>(kPolyphony - 1));  // the first ones
  EXPECT_EQ(kept[kPolyphony], static_cast<size_t>(kPolyphony) + 50);     // a new instant counts afresh
}

// The second byte names the device: 7F for all and 00 are accepted, 10 is not. The last byte may
// be 01 or 03, the two forms of System On, but not 02, which is Off. A byte too many is tolerated,
// a byte too few is not.
TEST(MidiInstants, SystemResetsAreGeneralMidiSystemOnToUsOrToAll) {
  struct Case {
    std::vector<uint8_t> message;
    bool reset;
  } cases[] = {
      {{0x7E, 0x7F, 0x09, 0x01}, true},        {{0x7E, 0x00, 0x09, 0x01}, true},
      {{0x7E, 0x7F, 0x09, 0x03}, true},        {{0x7E, 0x7F, 0x09, 0x01, 0x00}, true},
      {{0x7E, 0x10, 0x09, 0x01}, false},       {{0x7E, 0x7F, 0x09, 0x02}, false},
      {{0x7E, 0x7F, 0x09}, false},             {{0x7F, 0x7F, 0x09, 0x01}, false},
      {{0x41, 0x10, 0x42, 0x12, 0x40}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsSystemReset(c.message.data(), static_cast<uint32_t>(c.message.size())), c.reset)
        << testing::PrintToString(c.message);
}

// The files that starved the mix keep what one instant can sound.
TEST(MidiInstants, BurstFilesKeepWhatTheirInstantsCanSound) {
  // Paired with the bursts by position, so both lists must keep the same order.
  struct Case {
    const char* name;
    size_t events;
  } expected[] = {
      {"resets-at-one-instant", 1},
      {"65535-tracks-of-one-note", kPolyphony + 16 * 60},  // the voices at 0, every key released once at 50 ms
      {"running-status-notes", kPolyphony},
      {"resets-one-tick-apart", 8000},  // no two at one instant: left to the synthesizer's time budget
  };
  std::vector<testmidi::Burst> bursts = testmidi::Bursts();
  ASSERT_EQ(bursts.size(), std::size(expected));
  for (size_t i = 0; i < bursts.size(); ++i) {
    SCOPED_TRACE(bursts[i].name);
    MidiScore score;
    std::string why;
    ASSERT_TRUE(platform::audio::ReadMidiScore(bursts[i].bytes.data(), bursts[i].bytes.size(), score, &why)) << why;
    // DropMootEvents is not called here, so the counts also show that ReadMidiScore drops these
    // events itself. In the many-track file, 16 channels of 60 keys leave 960 note-offs besides
    // the kPolyphony notes.
    EXPECT_EQ(score.events.size(), expected[i].events);
    // Dropping events must not shorten the piece: even the burst left with a single reset still
    // lasts at least 100 ms.
    EXPECT_GE(score.lengthMicroseconds, 100000u);
    EXPECT_LE(score.lengthMicroseconds, 125000u);
  }
}

}  // namespace
