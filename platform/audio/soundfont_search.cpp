/*
 * Builds the ordered list of places where a SoundFont may be, then reduces it to the files that
 * exist. SoundFontSearchOrder works only on the strings it is given and never touches the disk;
 * ProcessSoundFontSearch feeds it the executable's directory and the environment.
 * ExistingSoundFonts then checks the result against the file system, and DescribeSoundFontSearch
 * turns the same result into text.
 */
#include "platform/audio/soundfont_search.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace platform::audio {
namespace {

// The usual names under a data directory, the distribution's chosen default first.
constexpr const char* kNamesUnderData[] = {
    "sounds/sf2/default-GM.sf2",  // Debian and Ubuntu: the chosen default
    "soundfonts/default.sf2",     // Fedora, Arch, the BSDs: the chosen default
    "sounds/sf2/FluidR3_GM.sf2",  // Debian, Ubuntu, openSUSE
    "soundfonts/FluidR3_GM.sf2",  // Fedora, Arch
    "sounds/sf2/TimGM6mb.sf2",    // Debian, Ubuntu
    "soundfonts/freepats-general-midi.sf2",
    "sounds/sf2/FluidR3_GS.sf2",
    "sounds/sf3/default-GM.sf3",  // Debian: the compressed default
    "soundfonts/default.sf3",
};
// Folders of a data directory scanned for any other SoundFont.
constexpr const char* kFoldersUnderData[] = {"sounds/sf2", "soundfonts"};
// The fixed places: the data directories every distribution uses.
constexpr const char* kFixedDataDirs[] = {"/usr/share", "/usr/local/share"};

// Keeps the first occurrence, so a repeated place holds its earliest rank.
void AddOnce(std::vector<std::string>& list, std::string item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(std::move(item));
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  // stat follows symbolic links, so a default name that links to a real SoundFont counts as a
  // file.
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

SoundFontSearch SoundFontSearchOrder(const std::string& programDir, const char* soundFont, const char* xdgDataDirs) {
  std::vector<std::string> dataDirs;
  auto addDir = [&](const std::filesystem::path& dir) {
    // Normalizing is purely textual, and the trailing slash is dropped, so that /usr/share/ and
    // /usr/lib/../share both match /usr/share in AddOnce. The root alone keeps its slash.
    std::string path = dir.lexically_normal().string();
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    AddOnce(dataDirs, path);
  };
  if (!programDir.empty()) {
    std::filesystem::path dir(programDir);
    // For a program in /usr/lib/quillon these give /usr/lib/share and then /usr/share.
    addDir(dir / ".." / "share");
    addDir(dir / ".." / ".." / "share");
  }
  std::string xdg = xdgDataDirs && *xdgDataDirs ? xdgDataDirs : "/usr/local/share:/usr/share";
  std::istringstream entries(xdg);
  for (std::string entry; std::getline(entries, entry, ':');)
    if (!entry.empty() && entry[0] == '/') addDir(entry);
  // These add nothing when an earlier step already listed them, as the XDG fallback does.
  for (const char* dir : kFixedDataDirs) addDir(dir);

  SoundFontSearch search;
  if (soundFont && *soundFont) {
    search.named = soundFont;
    // The player's file goes in first and exactly as given, so LoadFirst can compare it with the
    // name it loaded.
    search.files.push_back(soundFont);
  }
  // All names under one directory come before the next directory, so a nearer directory outranks a
  // better name farther away.
  for (const std::string& dir : dataDirs)
    for (const char* name : kNamesUnderData) AddOnce(search.files, dir + "/" + name);
  for (const std::string& dir : dataDirs)
    for (const char* folder : kFoldersUnderData) AddOnce(search.directories, dir + "/" + folder);
  return search;
}

SoundFontSearch ProcessSoundFontSearch() {
  std::error_code ec;
  // If the link cannot be read, the program directory is passed as empty and the prefix places are
  // skipped.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return SoundFontSearchOrder(ec ? std::string() : exe.parent_path().string(), std::getenv("QUILLON_SOUNDFONT"),
                              std::getenv("XDG_DATA_DIRS"));
}

std::vector<std::string> ExistingSoundFonts(const SoundFontSearch& search) {
  std::vector<std::string> out;
  for (const std::string& file : search.files)
    if (IsRegularFile(file)) AddOnce(out, file);
  for (const std::string& dir : search.directories) {
    std::vector<std::string> found;
    std::error_code ec;
    // A folder that cannot be opened sets ec and yields no entries, instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
      std::string path = entry.path().string();
      // The extension must match exactly, so an .sf3 file is found only through the fixed names or
      // the player's choice. Files already listed by name are not added again.
      if (entry.path().extension() == ".sf2" && IsRegularFile(path) &&
          std::find(out.begin(), out.end(), path) == out.end())
        found.push_back(path);
    }
    // Directory iteration has no defined order; sorting within each folder makes the choice
    // repeatable and keeps the folders' own order.
    std::sort(found.begin(), found.end());
    out.insert(out.end(), found.begin(), found.end());
  }
  return out;
}

// Each place begins with a line break, so the text can directly follow the "Looked for:" of the
// message.
std::string DescribeSoundFontSearch(const SoundFontSearch& search) {
  std::string places;
  for (const std::string& file : search.files) places += "\n  " + file;
  for (const std::string& dir : search.directories) places += "\n  any other .sf2 in " + dir;
  return places;
}

}  // namespace platform::audio
