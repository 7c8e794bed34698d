// Finding font files for face names with fontconfig, with the program's own
// aliases (fonts.conf beside the executable, else the copy built in) loaded
// over the system's configuration.
#pragma once

#include <string>

namespace platform::gdi {

struct FaceLocation {
  bool found = false;
  std::string file;
  std::string family;  // the matched face's first family name
  int index = 0;
  bool bold = false;    // the file's face is bold
  bool italic = false;  // the file's face is italic or oblique
};

// `familyUtf8` empty: the proportional Gothic face. Results are cached.
FaceLocation MatchFace(const std::string& familyUtf8, bool bold, bool italic);

// The face that supplies glyphs a face lacks (Japanese text in a Latin face).
FaceLocation FallbackFace(bool bold, bool italic);

// Says on stderr, once per face name, that a face resolves to no usable font
// file, so its text will be missing.
void ReportMissingFace(const std::string& familyUtf8);

// Says on stderr, once per face name, that the font file a face resolves to
// lacks the glyph of a character it is asked to draw, and so does the fallback
// face (Japanese text where only Latin fonts are found), so such characters
// will be missing.
void ReportLackingGlyph(const std::string& familyUtf8, const std::string& file, char32_t ch);

// Forgets the configuration, the answers and the faces reported, so that the
// next match reads the configuration afresh (FONTCONFIG_FILE and all).
void ResetFontMatching();

}  // namespace platform::gdi
