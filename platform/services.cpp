// The composition root of platform/: which service starts when, and the order
// they stop in.
#include "platform/services.h"

#include <cstdio>
#include <cstdlib>

#include "platform/host/host.h"
#include "platform/service_lifecycle.h"

namespace platform {

void Start(host::Host& host) {
  if (host::HasCurrent()) {
    std::fputs("platform::Start called again before platform::Stop\n", stderr);
    std::abort();
  }
  host::SetCurrent(&host);
  StartCursor();
  StartSystemHooks();
  StartKeyState();
  StartMessageQueue();
  StartWindows();
  StartGdi();
  StartDirectDraw();
  StartDialogs();
  StartRegistry();
  StartCom();
  StartMidiPorts();
  StartMixer();
  StartSynthesizer();
  StartMci();
  if (host.LoadsAhead()) LoadSynthesizerAhead();
}

void Stop() {
  if (!host::HasCurrent()) ServicesNotStarted();
  // The audio thread first: once the device is closed only this thread runs
  // platform code.
  CloseAudioDevice();
  StopMci();
  StopSynthesizer();
  StopMixer();
  StopMidiPorts();
  StopCom();
  // Dialogs and windows go without a message: their procedures belong to a
  // program that has finished.
  StopDialogs();
  StopWindows();
  StopMessageQueue();
  StopDirectDraw();
  StopGdi();
  StopRegistry();
  StopResources();
  StopKeyState();
  StopSystemHooks();
  StopCursor();
  StopDiagnostics();
  host::SetCurrent(nullptr);
}

}  // namespace platform
