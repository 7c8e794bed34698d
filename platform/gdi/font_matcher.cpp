#include "platform/gdi/font_matcher.h"

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <tuple>

#include "platform/host/host.h"

namespace platform::gdi {

extern const unsigned char kEmbeddedFontsConf[];

namespace {

std::string ExecutableDirectory() {
  std::string path;
  if (host::HasCurrent()) path = host::Current().ModuleFileName();
  if (path.empty()) {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0) path.assign(buffer, static_cast<size_t>(n));
  }
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

FcConfig* Config() {
  static FcConfig* config = [] {
    FcConfig* c = FcInitLoadConfigAndFonts();
    if (!c) return c;
    std::string dir = ExecutableDirectory();
    std::string beside = dir.empty() ? std::string() : dir + "/fonts.conf";
    bool loaded = !beside.empty() && access(beside.c_str(), R_OK) == 0 &&
                  FcConfigParseAndLoad(c, reinterpret_cast<const FcChar8*>(beside.c_str()), FcFalse);
    if (!loaded) FcConfigParseAndLoadFromMemory(c, kEmbeddedFontsConf, FcFalse);
    // Give fontconfig's memory back at exit; it keeps blocks a leak checker
    // cannot see through otherwise.
    std::atexit([] {
      FcConfigDestroy(Config());
      FcFini();
    });
    return c;
  }();
  return config;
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
  static auto* cache = new std::map<std::tuple<std::string, bool, bool>, FaceLocation>;
  const std::string& family = familyUtf8.empty() ? std::string("MS PGothic") : familyUtf8;
  auto key = std::make_tuple(family, bold, italic);
  auto it = cache->find(key);
  if (it != cache->end()) return it->second;
  FaceLocation location = Match(family, bold, italic);
  cache->emplace(key, location);
  return location;
}

FaceLocation FallbackFace(bool bold, bool italic) { return MatchFace("MS PGothic", bold, italic); }

}  // namespace platform::gdi
