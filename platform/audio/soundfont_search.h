// Where the synthesizer looks for a General MIDI SoundFont, in order:
// 1. the file QUILLON_SOUNDFONT names (a player's own SoundFont);
// 2. the install prefix's share/ beside the program: <program dir>/../share
//    and <program dir>/../../share (the program lives in <prefix>/lib/quillon);
// 3. each data directory of XDG_DATA_DIRS (/usr/local/share:/usr/share when
//    it is unset or empty; relative entries are ignored, as the XDG base
//    directory rules say);
// 4. the distributions' fixed places.
// Under each directory of 2 and 3 the usual names are tried in sounds/sf2,
// sounds/sf3 and soundfonts; after every named file, any other .sf2 of those
// folders, by name. A place is tried once, where it first comes.
#pragma once

#include <string>
#include <vector>

namespace platform::audio {

struct SoundFontSearch {
  std::string named;                     // QUILLON_SOUNDFONT's file, when set
  std::vector<std::string> files;        // tried in this order
  std::vector<std::string> directories;  // then any other .sf2 in each, by name
};

// The search for a program in programDir (empty: no prefix), with the values
// of QUILLON_SOUNDFONT and XDG_DATA_DIRS (null when unset).
SoundFontSearch SoundFontSearchOrder(const std::string& programDir, const char* soundFont, const char* xdgDataDirs);

// The search for this process: its executable's directory and its environment.
SoundFontSearch ProcessSoundFontSearch();

// The SoundFont files that exist, in the search's order: its files, then the
// other .sf2 files of its directories.
std::vector<std::string> ExistingSoundFonts(const SoundFontSearch& search);

// The places of the search, one a line, for the message that none loaded.
std::string DescribeSoundFontSearch(const SoundFontSearch& search);

}  // namespace platform::audio
