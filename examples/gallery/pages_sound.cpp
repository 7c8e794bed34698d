// Sound effects and MIDI music: the project's own waves (0.wav, 1.wav, 2.wav,
// embedded and beside the program) and tunes (bg.mid, go.mid, beside it).
#include <algorithm>
#include <cmath>

#include "draw/primitives.h"
#include "draw/small_text.h"
#include "examples/gallery/gallery.h"
#include "sound/effects.h"
#include "sound/music.h"

namespace gallery {
namespace {

// A script of calls, one every `period` frames, the current one marked.
void ShowScript(const char* const* lines, int32_t count, int32_t current) {
  for (int32_t i = 0; i < count; ++i)
    ktDraw::PrintText(16, 40 + 20 * i, "%s %s", i == current ? ">" : " ", lines[i]);
}

// A bar from the middle of its track: value in -1 .. 1.
void Bar(int32_t y, const char* name, double value, int32_t shown) {
  ktDraw::DrawRect(100, y, 290, y + 14, RGB(32, 32, 64), RGB(128, 128, 160), 1);
  const int32_t middle = 195, end = middle + static_cast<int32_t>(94 * value);
  ktDraw::DrawRect(std::min(middle, end), y + 2, std::max(middle, end) + 1, y + 12, RGB(255, 200, 0), RGB(255, 200, 0),
                   1);
  ktDraw::PrintText(10, y, name, shown);
}

constexpr int32_t kStep = 45;  // frames between two calls of a script

void PlayAndLoop(int32_t frame) {
  static const char* const kLines[] = {"Play(hit, -1)", "Play(speed, -1)", "PlayLoop(life, -1)", "(looping)",
                                       "Stop(life, -1)"};
  const int32_t step = frame / kStep % 5;
  if (frame % kStep == 0) {
    if (step == 0) ktSound::Play(Sounds.hit, -1);
    if (step == 1) ktSound::Play(Sounds.speedUp, -1);
    if (step == 2) ktSound::PlayLoop(Sounds.lifeUp, -1);
    if (step == 4) ktSound::Stop(Sounds.lifeUp, -1);
  }
  ShowScript(kLines, 5, step);
}

// One looping effect, its volume, pan and frequency swept.
void Controls(int32_t frame) {
  if (frame == 0) ktSound::PlayLoop(Sounds.speedUp, -1);
  const double t = frame / 60.0;
  const int32_t volume = static_cast<int32_t>(-15 + 15 * std::cos(t));    // decibels, -30 .. 0
  const int32_t pan = static_cast<int32_t>(100 * std::sin(t * 0.7));      // hundreds, -100 .. 100
  const int32_t frequency = static_cast<int32_t>(80 * std::sin(t * 1.3));  // hundreds of Hz over the wave's own
  ktSound::PutVolume(Sounds.speedUp, volume, -1);
  ktSound::PutPan(Sounds.speedUp, pan, -1);
  ktSound::PutFrequency(Sounds.speedUp, frequency, -1);
  ktDraw::PutSmallText(16, 30, "PlayLoop(speed, -1), then every frame:");
  Bar(70, "PutVolume", (volume + 15) / 15.0, volume);
  Bar(100, "PutPan", pan / 100.0, pan);
  Bar(130, "PutFrequency", frequency / 80.0, frequency);
}

// Four duplicates of one wave, each at its own pitch; Play with -1 takes the
// next in turn, so the four sound one after the other and overlap.
void Duplicates(int32_t frame) {
  if (frame == 0)
    for (int32_t d = 0; d < 4; ++d) ktSound::PutFrequency(Sounds.chord, 30 * d, d);
  const int32_t played = frame / 15;
  if (frame % 15 == 0) ktSound::Play(Sounds.chord, -1);
  ktDraw::PutSmallText(16, 30, "LoadObject(\"2.wav\", 4);");
  ktDraw::PutSmallText(16, 46, "PutFrequency(id, 30 x d, d) for d = 0..3");
  for (int32_t d = 0; d < 4; ++d) {
    const bool last = played % 4 == d;
    ktDraw::DrawRect(20 + 68 * d, 80, 80 + 68 * d, 140, last ? RGB(255, 160, 0) : RGB(40, 40, 80), RGB(255, 255, 255),
                     1);
    ktDraw::PrintText(30 + 68 * d, 150, "dup %d", d);
  }
  ktDraw::PrintText(16, 190, "Play(id, -1) #%d: duplicate %d", played + 1, played % 4);
}

// bg.mid repeating, then go.mid once, then silence, over and over.
void Music(int32_t frame) {
  static const char* const kLines[] = {"ktMusic::Play(\"bg.mid\", 1)", "ktMusic::Play(\"go.mid\", 0)",
                                       "ktMusic::Stop()"};
  const int32_t step = frame / 240 % 3;
  if (frame % 240 == 0) {
    if (step == 0) ktMusic::Play("bg.mid", 1);
    if (step == 1) ktMusic::Play("go.mid", 0);
    if (step == 2) ktMusic::Stop();
  }
  ShowScript(kLines, 3, step);
  ktDraw::PrintText(16, 130, "Playing() %d  Repeat() %d", ktMusic::Playing(), ktMusic::Repeat());
  ktDraw::PrintText(16, 150, "back end: %s", ktMusic::DirectMusicMode() ? "DirectMusic" : "MCI sequencer");
}

// The synthesizer's own buffer, swept as the effect above; the controls act
// only while the default port renders into sound slot 0.
void MusicControls(int32_t frame) {
  if (frame == 0) ktMusic::Play("bg.mid", 1);
  const double t = frame / 60.0;
  const int32_t volume = static_cast<int32_t>(-10 + 10 * std::cos(t));
  const int32_t pan = static_cast<int32_t>(100 * std::sin(t * 0.7));
  ktMusic::PutVolume(volume);
  ktMusic::PutPan(pan);
  ktDraw::PutSmallText(16, 30, "ktMusic::Play(\"bg.mid\", 1), then every frame:");
  Bar(70, "PutVolume", (volume + 10) / 10.0, volume);
  Bar(100, "PutPan", pan / 100.0, pan);
  ktDraw::PutSmallText(16, 140, ktMusic::DirectMusicMode() ? "the synthesizer's buffer: sound slot 0"
                                                             : "MCI sequencer: the controls do nothing");
}

const Page kPages[] = {
    {"ktSound::Play, PlayLoop, Stop", "(id, -1): 0.wav, 1.wav, 2.wav", PlayAndLoop},
    {"ktSound::PutVolume, PutPan, PutFrequency", "(speed, value, -1) on a PlayLoop", Controls},
    {"ktSound duplicates", "LoadObject(\"2.wav\", 4); Play(id, -1)", Duplicates},
    {"ktMusic::Play, Stop", "(\"bg.mid\", 1) repeats; (\"go.mid\", 0) once", Music},
    {"ktMusic::PutVolume, PutPan", "(value) on the synthesizer's buffer", MusicControls},
};

}  // namespace

std::span<const Page> SoundPages() { return kPages; }

void LoadSounds() {
  Sounds.hit = ktSound::LoadObject("0.wav", 1);
  Sounds.speedUp = ktSound::LoadObject("1.wav", 1);
  Sounds.lifeUp = ktSound::LoadObject("2.wav", 1);
  Sounds.chord = ktSound::LoadObject("2.wav", 4);
}

void QuietSounds() {
  ktMusic::Stop();
  ktMusic::ResetVolume();
  ktMusic::ResetPan();
  for (int32_t id : {Sounds.hit, Sounds.speedUp, Sounds.lifeUp, Sounds.chord}) {
    ktSound::Stop(id, -1);
    ktSound::ResetVolume(id, -1);
    ktSound::ResetPan(id, -1);
    ktSound::ResetFrequency(id, -1);
  }
}

}  // namespace gallery
