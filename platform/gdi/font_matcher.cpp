#include "platform/gdi/font_matcher.h"

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/gdi/gdi_state.h"
#include "platform/host/host.h"
#include "platform/regular_file.h"

namespace platform::gdi {

extern const unsigned char kEmbeddedFontsConf[];

namespace {

// The face an empty face name asks for, and the one that fills in glyphs.
constexpr const char* kDefaultFamily = "MS PGothic";

// The configuration, read once for the process: fontconfig's start-up is the
// expensive part of matching. Its aliases come from the program directory of
// the host that first asked. The answers given and the faces reported
// missing belong to the GDI's state.
struct Configuration {
  FcConfig* config = nullptr;
  bool tried = false;
};

Configuration& Fontconfig() {
  static auto* configuration = new Configuration;
  return *configuration;
}

// The program's aliases: fonts.conf beside the executable when it is a
// regular file there, else the copy built in.
void LoadAliases(FcConfig* config) {
  std::string path = host::Current().ModuleFileName();
  if (path.empty()) path = host::ExecutablePath();
  const size_t slash = path.find_last_of('/');
  std::vector<uint8_t> text;
  if (slash != std::string::npos &&
      platform::ReadRegularFile(path.substr(0, slash) + "/fonts.conf", 1u << 20, text) == platform::ReadResult::Ok) {
    text.push_back(0);
    if (FcConfigParseAndLoadFromMemory(config, text.data(), FcFalse)) return;
  }
  FcConfigParseAndLoadFromMemory(config, kEmbeddedFontsConf, FcFalse);
}

FcConfig* Config() {
  Configuration& c = Fontconfig();
  if (c.tried) return c.config;
  c.tried = true;
  c.config = FcInitLoadConfigAndFonts();
  if (c.config) LoadAliases(c.config);
  // Our own configuration goes at exit. fontconfig's process-wide state
  // stays (no FcFini): other libraries in the process may still hold its
  // caches (libdecor's title bars through pango, on Wayland), and FcFini
  // aborts then. The leak check's suppressions cover what it keeps.
  static const bool atExit = [] {
    std::atexit([] {
      if (Fontconfig().config) FcConfigDestroy(Fontconfig().config);
      Fontconfig().config = nullptr;
    });
    return true;
  }();
  (void)atExit;
  return c.config;
}

FaceLocation Match(const std::string& family, bool bold, bool italic) {
  FaceLocation location;
  FcConfig* config = Config();
  if (!config) return location;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return location;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
    location.found = true;
    location.file = reinterpret_cast<const char*>(file);
    FcChar8* matched = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch && matched)
      location.family = reinterpret_cast<const char*>(matched);
    int value = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &value) == FcResultMatch) location.index = value;
    // The system's rules may mark a match for synthetic bold or slant
    // (embolden, a shear matrix); that face itself is then regular.
    FcBool embolden = FcFalse;
    FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
    FcMatrix* shear = nullptr;
    bool sheared = FcPatternGetMatrix(match, FC_MATRIX, 0, &shear) == FcResultMatch;
    if (FcPatternGetInteger(match, FC_WEIGHT, 0, &value) == FcResultMatch)
      location.bold = value >= FC_WEIGHT_DEMIBOLD && !embolden;
    if (FcPatternGetInteger(match, FC_SLANT, 0, &value) == FcResultMatch)
      location.italic = value != FC_SLANT_ROMAN && !sheared;
  }
  FcPatternDestroy(match);
  return location;
}

}  // namespace

FaceLocation MatchFace(const std::string& familyUtf8, bool bold, bool italic) {
  auto& answers = State().faceAnswers;
  const std::string family = familyUtf8.empty() ? kDefaultFamily : familyUtf8;
  auto key = std::make_tuple(family, bold, italic);
  auto it = answers.find(key);
  if (it != answers.end()) return it->second;
  FaceLocation location = Match(family, bold, italic);
  answers.emplace(key, location);
  return location;
}

FaceLocation FallbackFace(bool bold, bool italic) { return MatchFace(kDefaultFamily, bold, italic); }

void ReportMissingFace(const std::string& familyUtf8) {
  const std::string family = familyUtf8.empty() ? kDefaultFamily : familyUtf8;
  if (!State().reportedMissing.insert(family).second) return;
  std::fprintf(stderr, "quillon: no font file found for the face \"%s\"; text in it will be missing\n",
               family.c_str());
}

void ResetFontMatching() {
  Configuration& c = Fontconfig();
  if (c.config) FcConfigDestroy(c.config);
  c = Configuration{};
  State().faceAnswers.clear();
  State().reportedMissing.clear();
}

}  // namespace platform::gdi
