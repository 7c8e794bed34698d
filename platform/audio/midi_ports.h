// The machine's MIDI ports as the stand-in lists them: the software
// synthesizer as the one output port, unless a test sets a list of its own.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"

namespace platform {

struct MidiPortForTest {
  GUID guid;
  DWORD portClass;  // DMUS_PC_OUTPUTCLASS or DMUS_PC_INPUTCLASS
  std::u16string description;
};

// Replaces the listed ports; `defaultPort` is what GetDefaultPort gives (the
// synthesizer's GUID when null). A port with GUID_SoftwareSynthPort is the
// synthesizer; any other opens as a port that sounds nowhere.
void SetMidiPortsForTest(std::vector<MidiPortForTest> ports, const GUID* defaultPort = nullptr);

}  // namespace platform
