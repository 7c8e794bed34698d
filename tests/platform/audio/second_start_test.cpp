// The audio services of one run of the platform end with it: a run that left
// its sequencer open (so its device open and its synthesizer loaded) leaves
// nothing open on its host and nothing behind for the next run on a new host.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/audio/mci.h"
#include "platform/diagnostics.h"
#include "platform/host/headless/headless_host.h"
#include "tests/support/midi_fixture.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/test_window.h"

namespace {

TEST(SecondStart, OpensItsOwnAudioAndLoadsItsOwnSynthesizer) {
  const std::string path = std::string(QUILLON_TEST_DATA_DIR) + "_second_start.mid";
  const auto bytes = testmidi::Piece(500, {{0, 100}});
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  const std::string open = "open \"" + path + "\" type sequencer alias midi";

  struct Case {
    const char* what;
    bool failSoundFontLoad;
    MCIERROR opened;
    bool audioOpen;
  } cases[] = {
      {"the new host's device opens", false, 0, true},
      {"an injected SoundFont failure takes", true, MCIERR_SEQ_NOMIDIPRESENT, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      host::HeadlessHost first;  // a run that never closes its sequencer or its window
      {
        testsupport::ScopedPlatform run(first);
        ASSERT_EQ(mciSendStringA(open.c_str(), nullptr, 0, nullptr), 0u);
        ASSERT_TRUE(first.AudioOpen());
        ASSERT_NE(testsupport::CreateTestWindow(), nullptr);
        ASSERT_TRUE(first.WindowOpen());
      }
      // Stop closed the host's device and window.
      EXPECT_FALSE(first.AudioOpen());
      EXPECT_FALSE(first.WindowOpen());
    }
    host::HeadlessHost second;
    testsupport::ScopedPlatform run(second);
    if (c.failSoundFontLoad) platform::InjectFailure("fluid_synth_sfload");
    EXPECT_EQ(mciSendStringA(open.c_str(), nullptr, 0, nullptr), c.opened);
    EXPECT_EQ(second.AudioOpen(), c.audioOpen);
  }
}

}  // namespace
