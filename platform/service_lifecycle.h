// How the services' state lives (internal to platform/): each service keeps
// its state in one record of its own, made by platform::Start and freed by
// platform::Stop. The record is held through a plain owning pointer, so
// nothing of it runs at process exit (a forked child's _exit, an exit() while
// the audio thread still runs), and outside Start and Stop a service that
// reaches for its record stops the program with one line. Two kinds of state
// outlive a Start: the diagnostics' test hooks and the resource table (its
// embedded entries are there from static initialisation); Stop clears what a
// test added to them.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace platform {

[[noreturn]] inline void ServicesNotStarted() {
  std::fputs("platform services used without platform::Start\n", stderr);
  std::abort();
}

template <class Record>
class ServiceRecord {
 public:
  constexpr ServiceRecord() = default;
  ServiceRecord(const ServiceRecord&) = delete;
  ServiceRecord& operator=(const ServiceRecord&) = delete;

  Record& operator*() const {
    if (!record_) ServicesNotStarted();
    return *record_;
  }
  Record* operator->() const { return &**this; }
  void Make() { record_ = new Record(); }
  void Free() {
    delete record_;
    record_ = nullptr;
  }

 private:
  Record* record_ = nullptr;
};

// Each service's start and stop, called by platform::Start and Stop in the
// order services.cpp gives. A start reads nothing from the host.
void StartCursor();
void StopCursor();
void StartSystemHooks();
void StopSystemHooks();
void StartKeyState();
void StopKeyState();
void StartMessageQueue();
void StopMessageQueue();
// Stopping the window table drops every window without a message; the
// host's window is closed if it is still open.
void StartWindows();
void StopWindows();
void StartGdi();
void StopGdi();
// Stopping DirectDraw frees the surfaces still alive (their DCs go back to
// the GDI, so it stops before the GDI does).
void StartDirectDraw();
void StopDirectDraw();
// Stopping the dialogs drops them and the message boxes' runs without a message.
void StartDialogs();
void StopDialogs();
void StartRegistry();
void StopRegistry();
void StopResources();
void StopDiagnostics();

// Audio. The device is closed first (the host's CloseAudio returns once the
// callback has ended), so that no other thread runs platform code while the
// sequencer, the synthesizer and the mixer go.
void StartCom();
void StopCom();
void StartMidiPorts();
void StopMidiPorts();
void StartMixer();
void CloseAudioDevice();
void StopMixer();
void StartSynthesizer();
// Begins loading the synthesizer on a thread of its own (the host's
// LoadsAhead); the first use waits for it. Stopping waits for it too.
void LoadSynthesizerAhead();
void StopSynthesizer();
void StartMci();
void StopMci();

}  // namespace platform
