// ktSound: plays (one-shot and looping), stop, pause and the two echoes.
#include "app/random.h"
#include "app/shell.h"
#include "sound/effects_table.h"
#include "sound/records.h"

namespace ktSound {
namespace {

// DirectSound's Stop keeps the position, and Play on a running buffer does not start it over, so
// both the stop and the rewind are needed.
void Restart(Duplicate& d, DWORD flags) {
  if (!d.buffer) return;
  d.buffer->Stop();
  d.buffer->SetCurrentPosition(0);
  d.buffer->Play(0, 0, flags);
}

void Start(int32_t id, int32_t dup, int32_t loop) {
  Slot* s = SlotFor(id);
  if (!TableRecord().available || !s) return;
  DWORD flags = loop ? DSBPLAY_LOOPING : 0;
  if (dup >= 0) {
    // A named duplicate plays without moving the rotation or touching the echo.
    if (dup >= s->mixCount) return;
    Restart(s->dup[dup], flags);
    s->looping = loop;
    return;
  }
  // LoadInto leaves echoState at -1 for a mix of 1 or less, so those objects just play. Otherwise
  // all duplicates are reset first, or volume and pan left by an earlier echo would be heard
  // again.
  if (dup == -2 && s->echoState >= 0) {
    ResetFrequency(id, -1);
    ResetPan(id, -1);
    ResetVolume(id, -1);
    s->echoState = 1;
    s->echoTimer = 0.0f;
    s->echoLoops = loop;
    s->echoPan = static_cast<float>(s->dup[s->nextDup].pan);
    // A remainder of 0 gives -1 and 1 gives 1, so a sweep starts toward a random side.
    s->echoDirection = 2 * (quillon::Rand() % 2) - 1;
  }
  int32_t n = s->nextDup;
  Restart(s->dup[n], flags);
  s->nextDup = n + 1 == s->mixCount ? 0 : n + 1;
  s->looping = loop;
}

void StopOne(Duplicate& d) {
  if (!d.buffer) return;
  d.buffer->Stop();
  d.buffer->SetCurrentPosition(0);
}

// A toggle: a playing buffer is stopped and its position kept; one that is not playing starts from
// the kept position.
void PauseOne(Duplicate& d, int32_t looping) {
  if (!d.buffer) return;
  DWORD status = 0;
  d.buffer->GetStatus(&status);
  if (status & DSBSTATUS_PLAYING) {
    DWORD play = 0, write = 0;
    d.buffer->GetCurrentPosition(&play, &write);
    d.savedPosition = play;
    d.buffer->Stop();
  } else {
    d.buffer->SetCurrentPosition(d.savedPosition);
    d.buffer->Play(0, 0, looping ? DSBPLAY_LOOPING : 0);
  }
}

// Adds one frame's time per call, so it has to be called once each frame; a 0.02 s frame adds 20
// ms. Nothing happens until a play with dup -2 has set echoState to 1.
void EchoStep(int32_t id, int32_t intervalMs, int32_t repeats, int32_t stepDecibels, const float* sweepSpeed) {
  Slot* s = SlotFor(id);
  if (!TableRecord().available || !s || s->echoState < 1 || repeats < 1) return;
  s->echoTimer += Shell.FrameSeconds * 1000.0f;
  if (s->echoTimer < static_cast<float>(intervalMs)) return;
  if (sweepSpeed) {
    // Only the frame in which the echo fires counts: speed 5 in a 0.02 s frame moves the pan 10
    // units, stored by PutPan as 1000.
    s->echoPan += static_cast<float>(s->echoDirection) * *sweepSpeed * Shell.FrameSeconds * 100.0f;
    if (s->echoPan < -30.0f) {
      s->echoPan = -30.0f;
      s->echoDirection = -s->echoDirection;
    } else if (s->echoPan > 30.0f) {
      s->echoPan = 30.0f;
      s->echoDirection = -s->echoDirection;
    }
    PutPan(id, static_cast<int32_t>(s->echoPan), -2);
  }
  // Each echo is quieter than the last: with a step of 6 the volumes are -6, -12 and -18 dB. This
  // must precede Start, which moves the rotation on.
  PutVolume(id, -(s->echoState * stepDecibels), -2);
  s->echoTimer = 0.0f;
  // -3 plays the next duplicate in rotation; -2 would begin the echo anew.
  Start(id, -3, s->echoLoops);
  // With 3 repeats, echoes sound at states 1, 2 and 3; state 4 then becomes 0, idle.
  if (++s->echoState > repeats) s->echoState = 0;
}

}  // namespace

void Play(int32_t id, int32_t dup) { Start(id, dup, 0); }

void PlayLoop(int32_t id, int32_t dup) { Start(id, dup, 1); }

void Stop(int32_t id, int32_t dup) {
  Slot* s = SlotFor(id);
  if (!TableRecord().available || !s) return;
  if (dup >= 0) {
    if (dup < s->mixCount) StopOne(s->dup[dup]);
    return;
  }
  // Cancels echoes still to come. -1 is kept because it marks an object that may not echo.
  if (s->echoState != -1) s->echoState = 0;
  for (int32_t j = 0; j < s->mixCount; ++j) StopOne(s->dup[j]);
}

void Pause(int32_t id, int32_t dup) {
  Slot* s = SlotFor(id);
  if (!TableRecord().available || !s) return;
  if (dup >= 0) {
    if (dup < s->mixCount) PauseOne(s->dup[dup], s->looping);
    return;
  }
  for (int32_t j = 0; j < s->mixCount; ++j) PauseOne(s->dup[j], s->looping);
}

void Echo(int32_t id, int32_t intervalMs, int32_t repeats, int32_t stepDecibels) {
  EchoStep(id, intervalMs, repeats, stepDecibels, nullptr);
}

void EchoSweep(int32_t id, int32_t intervalMs, int32_t repeats, int32_t stepDecibels, float sweepSpeed) {
  EchoStep(id, intervalMs, repeats, stepDecibels, &sweepSpeed);
}

}  // namespace ktSound
