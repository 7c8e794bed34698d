// ktMusic: the controls of the synthesizer's buffer, sound object 0.
#include "sound/effects.h"
#include "sound/music.h"
#include "sound/music_state.h"
#include "sound/records.h"

namespace ktMusic {
namespace {
// Port sets this to 1 only after the synthesizer accepts slot 0's buffer, and to 0 when another
// port is chosen. Without the test these controls could alter an ordinary effect that was loaded
// into slot 0.
bool Ready() { return MusicRecord().slotZeroBuffer == 1; }
}  // namespace

void ChangeVolume(int32_t decibels) {
  // Duplicate 0 is the only one, as Port gives the slot a mix count of 1.
  if (Ready()) ktSound::ChangeVolume(0, decibels, 0);
}
void PutVolume(int32_t decibels) {
  if (Ready()) ktSound::PutVolume(0, decibels, 0);
}
void ResetVolume() {
  if (Ready()) ktSound::ResetVolume(0, 0);
}
void ChangePan(int32_t units) {
  if (Ready()) ktSound::ChangePan(0, units, 0);
}
void PutPan(int32_t units) {
  if (Ready()) ktSound::PutPan(0, units, 0);
}
void ResetPan() {
  if (Ready()) ktSound::ResetPan(0, 0);
}
void PanLeft() {
  if (Ready()) ktSound::PanLeft(0, 0);
}
void PanRight() {
  if (Ready()) ktSound::PanRight(0, 0);
}
void ChangeFrequency(int32_t hundreds) {
  if (Ready()) ktSound::ChangeFrequency(0, hundreds, 0);
}
void PutFrequency(int32_t hundreds) {
  // Counts from the base frequency that Port read from the new buffer.
  if (Ready()) ktSound::PutFrequency(0, hundreds, 0);
}
void ResetFrequency() {
  if (Ready()) ktSound::ResetFrequency(0, 0);
}

}  // namespace ktMusic
