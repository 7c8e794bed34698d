// Where the synthesizer looks for a SoundFont: the player's own file, the
// install prefix, XDG_DATA_DIRS, the fixed places; and what it says when
// none loads.
#include "platform/audio/soundfont_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/synthesizer.h"
#include "platform/diagnostics.h"
#include "platform/host/headless/headless_host.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scoped_platform.h"

namespace {

using platform::audio::SoundFontSearch;
using platform::audio::SoundFontSearchOrder;

// The data directories the search goes through, in order, as its first name
// under each shows them.
std::vector<std::string> DataDirs(const SoundFontSearch& search) {
  // A file ending in this name gives its data directory: "/opt/a/share/sounds/sf2/default-GM.sf2"
  // yields "/opt/a/share". The length is compared first because the subtraction is unsigned: for a
  // shorter path such as "/home/p/mine.sf2" it would wrap, and compare would throw.
  const std::string first = "/sounds/sf2/default-GM.sf2";
  std::vector<std::string> dirs;
  for (const std::string& file : search.files)
    if (file.size() > first.size() && file.compare(file.size() - first.size(), first.size(), first) == 0)
      dirs.push_back(file.substr(0, file.size() - first.size()));
  return dirs;
}

TEST(SoundFontSearch, PlayersFilePrefixXdgDirectoriesThenTheFixedPlaces) {
  // A program directory contributes the share/ beside it and the one a level up, so "/usr/games"
  // gives "/usr/share" and "/share". The fixed places then follow as "/usr/share",
  // "/usr/local/share", while the default for XDG_DATA_DIRS has them the other way round. A
  // directory met twice keeps its first place.
  struct Case {
    const char* what;
    std::string programDir;
    // Null stands for a variable that is not set, as distinct from one set to an empty string.
    const char* soundFont;
    const char* xdgDataDirs;
    std::vector<std::string> dataDirs;
  } cases[] = {
      {"installed under a prefix (lib/quillon), XDG_DATA_DIRS unset", "/opt/q/lib/quillon", nullptr, nullptr,
       {"/opt/q/lib/share", "/opt/q/share", "/usr/local/share", "/usr/share"}},
      {"XDG_DATA_DIRS before the fixed places", "", nullptr, "/opt/a/share:/opt/b/share/",
       {"/opt/a/share", "/opt/b/share", "/usr/share", "/usr/local/share"}},
      {"relative and empty entries are ignored, a repeat is tried once", "", nullptr, "share::/usr/share:/opt/a",
       {"/usr/share", "/opt/a", "/usr/local/share"}},
      {"an empty XDG_DATA_DIRS is the default", "", nullptr, "", {"/usr/local/share", "/usr/share"}},
      {"the player's own file first, the prefix share/ of /usr/games", "/usr/games", "/home/p/mine.sf2", nullptr,
       {"/usr/share", "/share", "/usr/local/share"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SoundFontSearch search = SoundFontSearchOrder(c.programDir, c.soundFont, c.xdgDataDirs);
    EXPECT_EQ(DataDirs(search), c.dataDirs);
    // Each data directory adds two folders, sounds/sf2 before soundfonts, so the four directories
    // of the first case give eight entries in this exact order.
    std::vector<std::string> folders;
    for (const std::string& dir : c.dataDirs) {
      folders.push_back(dir + "/sounds/sf2");
      folders.push_back(dir + "/soundfonts");
    }
    EXPECT_EQ(search.directories, folders);
    // This has to stop the test on an empty list, since the checks below read the first element.
    ASSERT_FALSE(search.files.empty());
    if (c.soundFont) {
      EXPECT_EQ(search.files[0], c.soundFont);
      EXPECT_EQ(search.named, c.soundFont);
    } else {
      EXPECT_EQ(search.files[0], c.dataDirs[0] + "/sounds/sf2/default-GM.sf2");
    }
    // Each data directory's names are tried in the same order.
    EXPECT_NE(std::find(search.files.begin(), search.files.end(), c.dataDirs.back() + "/soundfonts/default.sf3"),
              search.files.end());
  }
}

class SoundFontFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clearing the folder first removes what a run that never reached TearDown may have left,
    // which would otherwise show up in the results.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ + "/share/sounds/sf2");
    // Its name ends in .sf2, so a search that looked at names alone would list it.
    std::filesystem::create_directories(root_ + "/share/soundfonts/default.sf2");  // a folder, not a file
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  // The stream does not create folders, so the parent must exist already. The text written is
  // enough for tests of existence, but no synthesizer can load it.
  void Touch(const std::string& path) { std::ofstream(root_ + path) << "not a SoundFont"; }

  const std::string root_ = std::string(QUILLON_TEST_DATA_DIR) + "_soundfonts";
};

// Named files in the search's order, then the other .sf2 files by name;
// folders and other files are passed over.
TEST_F(SoundFontFiles, ExistingOnesInTheSearchOrder) {
  for (const char* name : {"/share/sounds/sf2/zeta.sf2", "/share/sounds/sf2/alpha.sf2", "/share/sounds/sf2/TimGM6mb.sf2",
                           "/share/sounds/sf2/notes.txt", "/mine.sf2"})
    Touch(name);
  // The program directory root_/bin leads to root_/share beside it, and the XDG entry names a
  // folder that should not exist, so it adds no files.
  SoundFontSearch search =
      SoundFontSearchOrder(root_ + "/bin", (root_ + "/mine.sf2").c_str(), "/nonexistent/share");
  // The fixed places are still searched and may hold the machine's own SoundFonts. Only paths that
  // begin with root_ are compared, with that prefix cut off.
  std::vector<std::string> ours;
  for (const std::string& file : platform::audio::ExistingSoundFonts(search))
    if (file.rfind(root_, 0) == 0) ours.push_back(file.substr(root_.size()));
  EXPECT_EQ(ours, (std::vector<std::string>{"/mine.sf2", "/share/sounds/sf2/TimGM6mb.sf2", "/share/sounds/sf2/alpha.sf2",
                                            "/share/sounds/sf2/zeta.sf2"}));
}

// A player's SoundFont in QUILLON_SOUNDFONT is the one loaded; one that
// cannot be loaded gives way to the others, with a line saying so.
TEST_F(SoundFontFiles, QuillonSoundFontNamesThePlayersOwn) {
  // This test needs one real SoundFont on the machine, both to copy as the player's file and to
  // fall back on when the broken one fails.
  std::vector<std::string> system = platform::audio::ExistingSoundFonts(platform::audio::ProcessSoundFontSearch());
  ASSERT_FALSE(system.empty()) << "no SoundFont installed";
  const std::string mine = root_ + "/mine.sf2";
  std::filesystem::copy_file(system[0], mine);
  {
    // The inner block ends this setting before the same variable is set again for the broken file.
    testsupport::ScopedEnv env("QUILLON_SOUNDFONT", mine);
    auto synth = platform::audio::Synthesizer::Make();
    ASSERT_NE(synth, nullptr);
    EXPECT_EQ(synth->SoundFont(), mine);
  }
  const std::string broken = root_ + "/broken.sf2";
  Touch("/broken.sf2");
  testsupport::ScopedEnv env("QUILLON_SOUNDFONT", broken);
  testing::internal::CaptureStderr();
  auto synth = platform::audio::Synthesizer::Make();
  // The capture is ended before the assertions, so a failing one cannot return with stderr still
  // redirected.
  std::string said = testing::internal::GetCapturedStderr();
  ASSERT_NE(synth, nullptr);
  EXPECT_NE(synth->SoundFont(), broken);
  EXPECT_NE(said.find("QUILLON_SOUNDFONT (" + broken + ") could not be loaded"), std::string::npos) << said;
}

// When none loads, stderr lists every place tried.
TEST_F(SoundFontFiles, NoneLoadsAndEveryPlaceIsListed) {
  host::HeadlessHost host;
  testsupport::ScopedPlatform run(host);
  testsupport::ScopedEnv env("QUILLON_SOUNDFONT", root_ + "/mine.sf2");
  testsupport::ScopedEnv xdg("XDG_DATA_DIRS", root_ + "/share");
  // The failure must hold for every attempt: if a single file loaded, Make would return a
  // synthesizer and print no full list.
  platform::InjectFailure("fluid_synth_sfload");
  testing::internal::CaptureStderr();
  EXPECT_EQ(platform::audio::Synthesizer::Make(), nullptr);
  std::string said = testing::internal::GetCapturedStderr();
  // The search is worked out again while both variables are still set, so it describes the same
  // places that Make went through.
  SoundFontSearch search = platform::audio::ProcessSoundFontSearch();
  ASSERT_EQ(search.files[0], root_ + "/mine.sf2");
  // The line breaks and indent around the name demand a whole line, so a path that is merely part
  // of a longer one does not count.
  for (const std::string& file : search.files) EXPECT_NE(said.find("\n  " + file + "\n"), std::string::npos) << file;
  for (const std::string& dir : search.directories)
    EXPECT_NE(said.find("\n  any other .sf2 in " + dir), std::string::npos) << dir;
}

}  // namespace
