// The music layer with both back ends on the headless host: plays, stops and
// ends of pieces, the shell's end checks and notifications, and the port list.
#include <string>

#include "app/layer_hooks.h"
#include "app/shell.h"
#include "platform/audio/dmusic.h"
#include "platform/audio/mci.h"
#include "platform/audio/midi_ports.h"
#include "platform/window.h"
#include "sound/effects.h"
#include "sound/effects_table.h"
#include "sound/music.h"
#include "sound/music_state.h"
#include "tests/sound/support/sound_env.h"
#include "tests/support/midi_fixture.h"
#include "tests/support/wave_fixture.h"

namespace {

using testenv::U8;
using testmidi::Note;

// The pieces are chosen for what can be heard: bg.mid has one note at the start of each 1000 ms
// pass, so its onsets count the passes, and go.mid has no notes, so whatever sounds after it
// starts is left from the piece before. Start picks the back end, and DeliverMessages stands in
// for the message loop that the MCI one needs to learn of an end.
class Music : public testenv::SoundEnv {
 protected:
  void SetUp() override {
    SoundEnv::SetUp();
    WriteFile("bg.mid", testmidi::Piece(1000, {{0, 300}}));
    WriteFile("go.mid", testmidi::Piece(2000, {}));
    WriteFile("long.mid", testmidi::Piece(10500, {{0, 200}}));
    WriteFile("0.wav", testwave::Level16(44100, 100, 1000));
  }
  // Starts the layers as display setup does; `mci` makes DirectMusic fail.
  void Start(bool mci) {
    // The failure must be set before ktMusic::Init, which then returns 0 and leaves the layer on
    // MCI. The sound layer comes first because the synthesizer takes slot 0 of its table. Clearing
    // the log last leaves each test only the calls of its own plays and stops.
    if (mci) platform::InjectFailure("CoInitialize");
    ASSERT_EQ(ktSound::Init(), 1);
    ktSound::ResetSlots();
    EXPECT_EQ(ktMusic::Init(), mci ? 0 : 1);
    platform::ClearCallLog();
  }
  // The main loop's once-a-second end check of a single DirectMusic piece.
  static void ShellEndCheck() { ktMusic::CheckEnd(); }
  // Takes the posted messages and hands them to the main window procedure.
  static int DeliverMessages() {
    // Every message is handed on, but only the MCI notifications are counted. The loop runs until
    // the queue is empty, so a message posted while another is handled is taken too.
    int n = 0;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == MM_MCINOTIFY) ++n;
      MainWndProc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    }
    return n;
  }
  std::string Open(const char* name) { return "mciSendStringA open \"" + dir_ + name + "\" type sequencer alias midi"; }
  static std::vector<std::string> Mci() { return Logged("mciSendStringA"); }
};

// The second Play must stop and close the first piece before it opens its own, because both use
// the alias midi. The stop cuts off the first play's pending notify, which is answered with 4; a
// normal end gives 1.
TEST_F(Music, McPlayThenPlayStopsTheFirst) {
  Start(true);
  ktMusic::Play("bg.mid", 1);
  ktMusic::Play("go.mid", 0);
  std::vector<std::string> expected = {Open("bg.mid"), "mciSendStringA seek midi to start",
                                       "mciSendStringA play midi notify", "mciSendStringA stop midi",
                                       "mciSendStringA close midi", Open("go.mid"),
                                       "mciSendStringA seek midi to start", "mciSendStringA play midi notify"};
  EXPECT_EQ(Mci(), expected);
  EXPECT_EQ(Logged("MM_MCINOTIFY"), std::vector<std::string>{"MM_MCINOTIFY 4"});  // the first play was aborted
  EXPECT_EQ(ktMusic::Playing(), 1);
  EXPECT_EQ(ktMusic::Repeat(), 0);
}

TEST_F(Music, StopWhenNothingPlaysSendsNothing) {
  Start(true);
  ktMusic::Stop();
  EXPECT_TRUE(Mci().empty());
  ktMusic::Play("bg.mid", 0);
  ktMusic::Stop();
  // The log is cleared after the Stop that really closed the piece, so only the needless second
  // Stop is examined.
  platform::ClearCallLog();
  ktMusic::Stop();
  EXPECT_TRUE(Mci().empty());
}

TEST_F(Music, MciRepeatingPieceRestartsAtEachEnd) {
  Start(true);
  ktMusic::Play("bg.mid", 1);
  // The steps cover 3120 ms, enough for three ends of the 1000 ms piece and so for four passes.
  // The repeat depends on DeliverMessages: the layer starts the next pass only when the window
  // procedure gets the notice. A frame of 30 ms and a period of 23 ms explain the tolerance of 55.
  for (int t = 0; t < 3100; t += 30) {
    host_.Advance(30);
    DeliverMessages();
  }
  EXPECT_EQ(Logged("MM_MCINOTIFY"), (std::vector<std::string>{"MM_MCINOTIFY 1", "MM_MCINOTIFY 1", "MM_MCINOTIFY 1"}));
  EXPECT_EQ(ktMusic::Playing(), 1);
  auto onsets = Onsets(100);
  ASSERT_EQ(onsets.size(), 4u);
  // Each pass starts again within one frame and one period of the end.
  for (size_t i = 1; i < onsets.size(); ++i) EXPECT_NEAR(onsets[i] - onsets[i - 1], 1000, 55) << i;
}

TEST_F(Music, MciSinglePlayIsClosedAtItsEnd) {
  Start(true);
  ktMusic::Play("bg.mid", 0);
  // 900 ms is short of the end at 1000 ms and the next 200 ms pass it, so the single notice must
  // arrive in the second stretch.
  host_.Advance(900);
  EXPECT_EQ(DeliverMessages(), 0);
  host_.Advance(200);
  EXPECT_EQ(DeliverMessages(), 1);
  EXPECT_EQ(ktMusic::Playing(), 0);
  auto mci = Mci();
  ASSERT_GE(mci.size(), 3u);
  // The notice alone is not trusted: the layer asks the device for its mode first and closes the
  // piece only when that shows it has ended.
  EXPECT_EQ(mci[mci.size() - 3], "mciSendStringA status midi mode");
  EXPECT_EQ(mci[mci.size() - 1], "mciSendStringA close midi");
}

TEST_F(Music, MciLeftoverNotificationWhilePlayingChangesNothing) {
  Start(true);
  ktMusic::Play("long.mid", 0);
  // A notice left from an earlier piece can arrive while the 10.5 s one plays. The status query is
  // then the only command sent, and the piece goes on.
  PostMessageA(Shell.MainWindow, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, 1);
  platform::ClearCallLog();
  DeliverMessages();
  EXPECT_EQ(Mci(), std::vector<std::string>{"mciSendStringA status midi mode"});
  EXPECT_EQ(ktMusic::Playing(), 1);
}

TEST_F(Music, MciWithoutSoundFontOpensNothingAndStaysSilent) {
  // With the device never opened no notification can come, so nothing clears the layer's own
  // playing flag.
  platform::InjectFailure("fluid_synth_sfload");
  Start(true);
  ktMusic::Play("bg.mid", 0);
  host_.Advance(2000);
  EXPECT_EQ(DeliverMessages(), 0);
  EXPECT_EQ(ktMusic::Playing(), 1);  // until the next Play or Stop
  EXPECT_EQ(Peak(0, 2000), 0.0);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Music, DirectMusicPlayThenPlayStopsTheFirst) {
  // The note is still held when the next piece starts at 500 ms, so a hard cut would show as a
  // jump between samples.
  WriteFile("held.mid", testmidi::Piece(3000, {{0, 2900}}));
  Start(false);
  ktMusic::Play("held.mid", 1);
  host_.Advance(500);
  EXPECT_GT(Peak(0, 500), 0.01);
  ktMusic::Play("go.mid", 0);
  host_.Advance(500);
  // The 30 ms allowed after the change cover the period already rendered and the fade. go.mid is
  // silent, so anything later would be the old piece.
  EXPECT_EQ(Peak(530, 1000), 0.0);
  EXPECT_LE(BiggestStep(480, 530), BiggestStep(300, 480));  // faded out, not cut
  EXPECT_EQ(ktMusic::IsSegmentPlaying(), S_OK);  // the second piece
}

TEST_F(Music, DirectMusicRepeatLoopsWithoutGap) {
  Start(false);
  ktMusic::Play("bg.mid", 1);
  host_.Advance(3500);
  auto onsets = Onsets(100);
  // The passes start at 0, 1000, 2000 and 3000 ms. The tolerance is 2 ms, against 55 for MCI,
  // because here the loop does not wait for a message or a frame.
  ASSERT_EQ(onsets.size(), 4u);
  for (size_t i = 1; i < onsets.size(); ++i) EXPECT_NEAR(onsets[i] - onsets[i - 1], 1000, 2) << i;
  EXPECT_EQ(ktMusic::IsSegmentPlaying(), S_OK);
}

TEST_F(Music, DirectMusicSinglePlayStopsAtTheFirstCheckAfterItsEnd) {
  Start(false);
  ktMusic::Play("long.mid", 0);
  const uint32_t start = timeGetTime();
  // stoppedAt stays 0 until the piece is stopped, so running into the 13 s limit fails the first
  // check below. checkBefore holds the time of the last check that found the piece still playing.
  uint32_t stoppedAt = 0, checkBefore = 0;
  while (timeGetTime() - start < 13000 && !stoppedAt) {
    host_.Advance(30);
    // ShellEndCheck is called every frame but looks at the piece only when the poll time is due,
    // and then sets a new one. A changed poll time therefore means that a check has run.
    uint32_t due = Shell.MusicPollTime;
    ShellEndCheck();
    if (!ktMusic::Playing())
      stoppedAt = timeGetTime() - start;
    else if (Shell.MusicPollTime != due)
      checkBefore = timeGetTime() - start;
  }
  // Checks from 3 s on, a second apart (each a frame late): the one that
  // stops the piece is the first after its end at 10.5 s, at about 11 s.
  EXPECT_GE(stoppedAt, 10500u);
  EXPECT_LT(checkBefore, 10500u + 50);
  // The two checks are a second apart, give or take one 30 ms frame.
  EXPECT_NEAR(stoppedAt, checkBefore + 1000, 30);
  EXPECT_LT(stoppedAt, 11500u);
}

TEST_F(Music, EndOfPieceDoesNothingInDirectMusicMode) {
  Start(false);
  ktMusic::Play("go.mid", 0);
  // EndOfPiece is the answer to an MCI notice. A DirectMusic piece is ended by CheckEnd, so the
  // call must leave it playing and send no MCI command.
  ktMusic::EndOfPiece();
  EXPECT_EQ(ktMusic::Playing(), 1);
  EXPECT_EQ(ktMusic::IsSegmentPlaying(), S_OK);
  EXPECT_TRUE(Mci().empty());
}

TEST_F(Music, MissingFileLeavesAMutedPlayThatTheFirstCheckEnds) {
  Start(false);
  ktMusic::Play("absent.mid", 0);
  EXPECT_EQ(ktMusic::Playing(), 1);
  EXPECT_NE(ktMusic::IsSegmentPlaying(), S_OK);
  // No segment: the poll time is left as it was, and its check stops the play.
  ktSystem::SetMusicPollTime(timeGetTime() + 1000);
  // At 990 ms the check is not yet due. Ten more bring the clock exactly to the poll time, which
  // already counts as due.
  host_.Advance(990);
  ShellEndCheck();
  EXPECT_EQ(ktMusic::Playing(), 1);
  host_.Advance(10);
  ShellEndCheck();
  EXPECT_EQ(ktMusic::Playing(), 0);
}

// --- Files that cannot be played, and the ends of pieces. ---

TEST_F(Music, RefusedFilesGiveSilenceAndTheGameGoesOn) {
  // bg.mid is overwritten with each damaged file in turn, while this sound piece shows that the
  // layer still works afterwards.
  WriteFile("tune.mid", testmidi::Piece(1000, {{0, 500}}));
  for (bool mci : {false, true}) {
    for (const testmidi::Damaged& d : testmidi::DamagedFiles()) {
      SCOPED_TRACE(std::string(mci ? "MCI, " : "DirectMusic, ") + d.what);
      WriteFile("bg.mid", d.bytes);
      // A failure injected by an earlier MCI pass must not reach this one.
      platform::ClearFailures();
      Start(mci);
      host_.ClearAudioCaptured();
      ktMusic::Play("bg.mid", 1);
      // Frame steps as the shell runs them: nothing waits, nothing sounds.
      for (int frame = 0; frame < 100; ++frame) {
        // 100 frames of 30 ms make the 3000 ms that are then checked for silence, so the healthy
        // piece is looked for from 3000 ms on.
        host_.Advance(30);
        DeliverMessages();
        ShellEndCheck();
      }
      EXPECT_EQ(Peak(0, 3000), 0.0);
      ktMusic::Stop();
      EXPECT_EQ(ktMusic::Playing(), 0);
      // The next piece plays as usual.
      ktMusic::Play("tune.mid", 0);
      host_.Advance(300);
      EXPECT_GT(Peak(3000, 3300), 0.01);
      // The music closes before the sound layer is released, since its synthesizer plays through a
      // buffer in that layer's slot 0. The last DeliverMessages empties the queue, so that the
      // notice of the piece cut off here is not counted in the next pass.
      ktMusic::Close();
      ktSound::Release();
      DeliverMessages();
    }
  }
}

TEST_F(Music, SinglePlayEndsAtItsLengthWithItsNotesRingingOut) {
  // Strings held past the end of the piece: nothing but the end releases them.
  std::vector<uint8_t> held = testmidi::File(
      0, 1, 500,
      {testmidi::Chunk("MTrk", testmidi::Track({{0, {0xC0, 48}}, {0, {0x90, 57, 110}}, {0, {0x90, 64, 110}}}, 1000))});
  // With 500 ticks to a quarter note and the default tempo of 120 beats a minute, a tick is one
  // millisecond and the piece is 1000 ms long. The track has two note-ons and no note-off.
  WriteFile("held.mid", held);
  for (bool mci : {false, true}) {
    SCOPED_TRACE(mci ? "MCI" : "DirectMusic");
    platform::ClearFailures();
    Start(mci);
    host_.ClearAudioCaptured();
    // Notices left from the pass before are taken out first, so that the counts below belong to
    // this piece.
    DeliverMessages();
    ktMusic::Play("held.mid", 0);
    host_.Advance(980);
    EXPECT_EQ(DeliverMessages(), 0);
    if (!mci) {
      EXPECT_EQ(ktMusic::IsSegmentPlaying(), S_OK);
    }
    host_.Advance(50);  // past the end by one period at most
    if (mci) {
      EXPECT_EQ(DeliverMessages(), 1);  // the notice, and the program closes the piece
      EXPECT_EQ(ktMusic::Playing(), 0);
    } else {
      // DirectMusic posts no notice, so the end shows only in the segment's state.
      EXPECT_NE(ktMusic::IsSegmentPlaying(), S_OK);
    }
    host_.Advance(3000);
    // The capture holds two samples a frame: 2 * 4 * 44100 is four seconds, and 980 + 50 + 3000 ms
    // is a little more. Without this the silence asked for at 3800 ms could merely be audio that
    // was never rendered.
    ASSERT_GT(host_.AudioCaptured().size(), 2u * 4 * 44100);
    EXPECT_GT(Peak(900, 1000), 0.05);
    EXPECT_GT(Peak(1010, 1030), 0.01);  // the chord still rings just after the end
    // The steps between samples around the end must not exceed those of the held chord, which
    // rules out a click where the notes are released.
    EXPECT_LE(BiggestStep(950, 1500), BiggestStep(500, 950));
    EXPECT_EQ(Peak(3800, 4000), 0.0);  // and has died away
    ktMusic::Close();
    ktSound::Release();
  }
}

// Repeat is asked for, but a 40 ms piece is not looped: there is one onset in two seconds and the
// segment is over.
TEST_F(Music, AVeryShortRepeatingPiecePlaysOnce) {
  WriteFile("blip.mid", testmidi::Piece(40, {{0, 30}}));
  Start(false);
  ktMusic::Play("blip.mid", 1);
  host_.Advance(2000);
  EXPECT_EQ(Onsets(100).size(), 1u);
  EXPECT_NE(ktMusic::IsSegmentPlaying(), S_OK);
}

// Time code and more tracks than fluidsynth's own player takes.
TEST_F(Music, TimeCodeAndTwoHundredTracksPlayInTime) {
  using testmidi::Chunk;
  using testmidi::Track;
  // The first 199 tracks are empty and only the last has the note, so a reader that gave up early
  // would play silence. Each track lasts 500 ticks, here 500 ms.
  std::vector<std::vector<uint8_t>> tracks;
  for (uint32_t i = 0; i < 200; ++i)
    tracks.push_back(Chunk("MTrk", Track(i == 199 ? std::vector<std::pair<uint32_t, std::vector<uint8_t>>>{
                                                        {0, {0x90, 60, 110}}, {100, {0x80, 60, 0}}}
                                                  : std::vector<std::pair<uint32_t, std::vector<uint8_t>>>{},
                                         500)));
  WriteFile("tracks.mid", testmidi::File(1, 200, 500, tracks));
  // 25 frames of 40 ticks: a tick is a millisecond.
  WriteFile("timecode.mid",
            testmidi::File(0, 1, 0xE728,
                           {Chunk("MTrk", Track({{0, {0x90, 60, 110}}, {100, {0x80, 60, 0}}}, 500))}));
  // In 1700 ms a 500 ms piece starts at 0, 500, 1000 and 1500, so four onsets in time show that
  // the length was read properly as well as the note.
  for (const char* name : {"tracks.mid", "timecode.mid"}) {
    SCOPED_TRACE(name);
    Start(false);
    host_.ClearAudioCaptured();
    ktMusic::Play(name, 1);
    host_.Advance(1700);
    auto onsets = Onsets(100);
    ASSERT_EQ(onsets.size(), 4u);
    for (size_t i = 1; i < onsets.size(); ++i) EXPECT_NEAR(onsets[i] - onsets[i - 1], 500, 2) << i;
    ktMusic::Close();
    ktSound::Release();
  }
}

// --- Ports. ---

GUID PortGuid(uint32_t n) { return GUID{0x7000 + n, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}; }

// The software synthesizer is the first output in each case, so port 0 must be the default and own
// the buffer in slot 0. Its description is made of the letter a, which lets the name check count
// the bytes kept: 40 are cut to 31, and 31 fit whole.
TEST_F(Music, PortListKeepsOutputsOnlyAtMostSixteenWithShortNames) {
  struct Case {
    const char* what;
    int outputs, inputs;
    size_t descriptionBytes;
    int32_t count;
    size_t nameBytes;
  } cases[] = {
      {"two outputs and an input", 2, 1, 10, 2, 10},
      {"seventeen outputs", 17, 0, 10, 16, 10},
      {"a 40-byte description", 1, 0, 40, 1, 31},
      {"a 31-byte description", 1, 0, 31, 1, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<platform::MidiPortForTest> ports;
    // The input port is added first and the resize then keeps it for one input or drops it for
    // none. Standing before the outputs, it would become port 0 if the list did not skip it.
    ports.push_back({PortGuid(99), DMUS_PC_INPUTCLASS, u"input"});
    ports.resize(static_cast<size_t>(c.inputs));
    for (int i = 0; i < c.outputs; ++i)
      ports.push_back({i == 0 ? GUID_SoftwareSynthPort : PortGuid(static_cast<uint32_t>(i)), DMUS_PC_OUTPUTCLASS,
                       std::u16string(c.descriptionBytes, static_cast<char16_t>(u'a' + i % 26))});
    // The ports are listed during ktMusic::Init, so they must be set before Start.
    platform::SetMidiPortsForTest(ports);
    Start(false);
    const ktMusic::State& st = ktMusic::Music();
    EXPECT_EQ(st.portCount, c.count);
    EXPECT_EQ(st.defaultPort, 0);
    EXPECT_EQ(std::string(st.ports[0].name), std::string(c.nameBytes, 'a'));
    EXPECT_EQ(st.slotZeroBuffer, 1);
    ktMusic::Close();
    ktSound::Release();
  }
}

TEST_F(Music, AnotherPortKeepsSlotZeroTakenWithoutItsControls) {
  platform::SetMidiPortsForTest({{GUID_SoftwareSynthPort, DMUS_PC_OUTPUTCLASS, u"synth"},
                                 {PortGuid(1), DMUS_PC_OUTPUTCLASS, u"external"}});
  Start(false);
  EXPECT_EQ(ktMusic::Music().defaultPort, 0);
  // Changing to the external port gives up the synthesizer's buffer but not the slot. Volume
  // changes then leave the slot's record alone, and the first effect still gets id 1, so the
  // effect ids do not depend on the port chosen.
  EXPECT_EQ(ktMusic::Port(1, 2, 22, 8), 1);
  EXPECT_EQ(ktMusic::Music().slotZeroBuffer, 0);
  EXPECT_EQ(ktSound::State().slot[0].used, 1);
  ktMusic::ChangeVolume(-10);
  EXPECT_EQ(ktSound::State().slot[0].dup[0].volume, 0);
  EXPECT_EQ(ktSound::LoadObject("0.wav", 1), 1);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Music, SynthesizerBufferFollowsTheFallbackFormat) {
  // When the port cannot tell its format the layer falls back to 22050 Hz, stereo, 8 bits. The
  // other fields follow: 2 channels of one byte make a block of 2, and 22050 * 2 is 44100 bytes a
  // second.
  platform::InjectFailure("IDirectMusicPort::GetFormat");
  Start(false);
  IDirectSoundBuffer* buffer = ktSound::State().slot[0].dup[0].buffer;
  ASSERT_NE(buffer, nullptr);
  WAVEFORMATEX f{};
  ASSERT_EQ(buffer->GetFormat(&f, sizeof f, nullptr), S_OK);
  EXPECT_EQ(f.wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(f.nChannels, 2);
  EXPECT_EQ(f.nSamplesPerSec, 22050u);
  EXPECT_EQ(f.wBitsPerSample, 8);
  EXPECT_EQ(f.nBlockAlign, 2);
  EXPECT_EQ(f.nAvgBytesPerSec, 44100u);
  LPVOID p1, p2;
  DWORD n1 = 0, n2 = 0;
  // Locking the entire buffer shows its size: 44100 bytes, one second in this format.
  ASSERT_EQ(buffer->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), S_OK);
  EXPECT_EQ(n1, 44100u);
  buffer->Unlock(p1, n1, p2, n2);
  EXPECT_EQ(ktSound::State().slot[0].baseFrequency, 22050u);
  // The synthesizer still plays in time through the slower buffer.
  ktMusic::Play("bg.mid", 1);
  host_.Advance(2500);
  auto onsets = Onsets(100);
  ASSERT_EQ(onsets.size(), 3u);
  EXPECT_NEAR(onsets[2] - onsets[1], 1000, 2);
}

// The music controls work on slot 0 of the effect table in the same units as for effects: -6 dB is
// kept as -600, and -100 frequency steps take 10000 Hz off 44100.
TEST_F(Music, MusicControlsActOnTheSynthesizerBuffer) {
  Start(false);
  ktMusic::PutVolume(-6);
  ktMusic::PanLeft();
  ktMusic::ChangeFrequency(-100);
  const ktSound::Duplicate& d = ktSound::State().slot[0].dup[0];
  EXPECT_EQ(d.volume, -600);
  EXPECT_EQ(d.pan, -10000);
  EXPECT_EQ(d.frequency, 44100u - 10000u);
  ktMusic::Play("bg.mid", 1);
  host_.Advance(500);
  EXPECT_GT(Peak(0, 500, 0), 0.005);
  // Full left puts the right channel 100 dB down, too little to leave even one step of a 16-bit
  // sample.
  EXPECT_EQ(Peak(0, 500, 1), 0.0);
}

TEST_F(Music, PortFailuresAreReportedAndDirectMusicStays) {
  struct Case {
    const char* failure;
    bool noDevice;
  } cases[] = {{"fluid_synth_sfload", false}, {"IDirectMusicPort::Activate", false},
               {"IDirectMusicPerformance::AssignPChannelBlock", false}, {nullptr, true}};
  // Whichever step of opening the port fails, Init still returns 1 and the layer stays with
  // DirectMusic instead of turning to MCI, with exactly one report. Failures are cleared for each
  // case so that they do not add up.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure ? c.failure : "no sound device");
    host_.SetAudioAvailable(!c.noDevice);
    size_t before = Boxes().size();
    platform::ClearFailures();
    if (c.failure) platform::InjectFailure(c.failure);
    ::testing::internal::CaptureStderr();
    // The result is not checked, because Init is expected to fail in the case without a device.
    // That is also why Start is not used.
    ktSound::Init();
    ktSound::ResetSlots();
    EXPECT_EQ(ktMusic::Init(), 1);
    std::string stderrText = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ktMusic::DirectMusicMode(), 1);
    ASSERT_EQ(Boxes().size(), before + 1);
    EXPECT_EQ(Boxes().back(), U8(u8"ktMusic::Port : MIDIポートが使えません"));
    // Without a SoundFont, stderr names every place looked at.
    if (c.failure && std::string(c.failure) == "fluid_synth_sfload") {
      for (const char* place : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/soundfonts/FluidR3_GM.sf2",
                                "any other .sf2 in /usr/share/sounds/sf2"})
        EXPECT_NE(stderrText.find(place), std::string::npos) << place;
    }
    ktMusic::Close();
    ktSound::Release();
  }
}

// Unlike a port that will not open, a port list that cannot be allocated makes the layer give up
// DirectMusic: Init returns 0 and MCI mode is set, after a single report.
TEST_F(Music, PortListAllocationFailureIsReportedAndMciIsUsed) {
  platform::InjectFailure("LocalAlloc");
  ASSERT_EQ(ktSound::Init(), 1);
  ktSound::ResetSlots();
  EXPECT_EQ(ktMusic::Init(), 0);
  EXPECT_EQ(ktMusic::DirectMusicMode(), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{U8(u8"ktMusic::Init : MIDI出力ポート検索ができません")});
}

}  // namespace
