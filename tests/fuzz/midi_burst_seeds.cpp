// Writes the MIDI files that crowd one instant (tests/support/midi_bursts.h)
// into the directory given, as seeds of the MIDI fuzz targets: the largest
// are megabytes, made here rather than kept in the repository.
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/support/midi_bursts.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: midi_burst_seeds DIRECTORY\n");
    return 2;
  }
  for (const testmidi::Burst& burst : testmidi::Bursts()) {
    std::string path = std::string(argv[1]) + "/burst-" + burst.name + ".mid";
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(burst.bytes.data()), static_cast<std::streamsize>(burst.bytes.size()));
    if (!out) {
      std::fprintf(stderr, "midi_burst_seeds: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
