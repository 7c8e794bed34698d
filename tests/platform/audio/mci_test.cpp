// The MCI sequencer stand-in: its commands, replies and notifications.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/mci.h"
#include "platform/diagnostics.h"
#include "platform/window.h"
#include "tests/support/midi_fixture.h"
#include "tests/support/platform_fixture.h"

namespace {

class Mci : public testsupport::PlatformTest {
 protected:
  // Writes the piece that the tests open. It lasts about half a second: the play test finds it
  // running at 450 ms and over at 550 ms.
  void SetUp() override {
    // One file per test: CTest runs the tests side by side.
    path_ = std::string(QUILLON_TEST_DATA_DIR) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".mid";
    auto bytes = testmidi::Piece(500, {{0, 100}});
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  MCIERROR Send(const std::string& command, char* reply = nullptr, UINT size = 0) {
    return mciSendStringA(command.c_str(), reply, size, window_);
  }
  // The notifications posted so far, as their wParam values.
  std::vector<WPARAM> Notifications() {
    // PM_REMOVE empties the queue, so a second call returns just what was posted since the first.
    // Messages of other kinds are taken out and dropped.
    std::vector<WPARAM> out;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
      if (msg.message == MM_MCINOTIFY) out.push_back(msg.wParam);
    return out;
  }
  std::string Mode() {
    // The "?" shows up in a failed comparison if the command leaves the reply untouched.
    char reply[32] = "?";
    Send("status midi mode", reply, sizeof reply);
    return reply;
  }

  // Stays null in these tests. PeekMessageA with a null window does not filter by window, so the
  // notifications are still found.
  HWND window_ = nullptr;
  std::string path_;
};

TEST_F(Mci, PlayNotifiesSuccessAtTheEndOfThePiece) {
  ASSERT_EQ(Send("open \"" + path_ + "\" type sequencer alias midi"), 0u);
  EXPECT_EQ(Send("seek midi to start"), 0u);
  EXPECT_EQ(Send("play midi notify"), 0u);
  EXPECT_EQ(Mode(), "playing");
  // Time moves only in these steps: 450 ms is short of the end, and the next 100 ms carry it past.
  host_.Advance(450);
  EXPECT_TRUE(Notifications().empty());
  host_.Advance(100);
  EXPECT_EQ(Notifications(), std::vector<WPARAM>{MCI_NOTIFY_SUCCESSFUL});
  EXPECT_EQ(Mode(), "stopped");
  // Played again from the start, it ends again a piece later.
  Send("seek midi to start");
  // A fresh notify is asked for, since the first was used up by the end of the first run.
  Send("play midi notify");
  host_.Advance(550);
  EXPECT_EQ(Notifications(), std::vector<WPARAM>{MCI_NOTIFY_SUCCESSFUL});
  EXPECT_EQ(Send("close midi"), 0u);
}

// Each play with notify gets one answer. The second play supersedes the first, stop aborts the
// second, and close aborts the third.
TEST_F(Mci, PendingNotificationsAreSupersededOrAborted) {
  Send("open \"" + path_ + "\" type sequencer alias midi");
  Send("play midi notify");
  Send("play midi notify");
  EXPECT_EQ(Notifications(), std::vector<WPARAM>{MCI_NOTIFY_SUPERSEDED});
  Send("stop midi");
  EXPECT_EQ(Notifications(), std::vector<WPARAM>{MCI_NOTIFY_ABORTED});
  EXPECT_EQ(Mode(), "stopped");
  Send("play midi notify");
  Send("close midi");
  EXPECT_EQ(Notifications(), std::vector<WPARAM>{MCI_NOTIFY_ABORTED});
  // Longer than the piece: a sequencer still running after close would post its success here.
  host_.Advance(1000);
  EXPECT_TRUE(Notifications().empty());
}

TEST_F(Mci, RefusesWhatItCannotOpenOrDoes) {
  // Filled beforehand, so the empty string below proves that a failing command clears the reply.
  char reply[8] = "x";
  EXPECT_EQ(Send("status midi mode", reply, sizeof reply), MCIERR_INVALID_DEVICE_NAME);
  EXPECT_STREQ(reply, "");
  EXPECT_EQ(Send("open \"/nonexistent.mid\" type sequencer alias midi"), MCIERR_FILE_NOT_FOUND);
  std::string junk = std::string(QUILLON_TEST_DATA_DIR) + "_junk.mid";
  std::ofstream(junk) << "not a MIDI file";
  EXPECT_EQ(Send("open \"" + junk + "\" type sequencer alias midi"), MCIERR_INVALID_FILE);
  // Makes loading the sound font fail, which the open reports as no MIDI device present. It has to
  // be cleared before the open that should succeed.
  platform::InjectFailure("fluid_synth_sfload");
  EXPECT_EQ(Send("open \"" + path_ + "\" type sequencer alias midi"), MCIERR_SEQ_NOMIDIPRESENT);
  platform::ClearFailures();
  // Three opens have failed under the same alias by now, and none of them may leave it taken. The
  // next line opens it again on purpose and is refused.
  ASSERT_EQ(Send("open \"" + path_ + "\" type sequencer alias midi"), 0u);
  EXPECT_EQ(Send("open \"" + path_ + "\" type sequencer alias midi"), MCIERR_DEVICE_OPEN);
  EXPECT_EQ(Send("rewind midi"), MCIERR_UNRECOGNIZED_COMMAND);
  EXPECT_EQ(Send("play other"), MCIERR_INVALID_DEVICE_NAME);
  // Three bytes hold two letters of "stopped" and the closing zero.
  char tiny[3];
  Send("status midi mode", tiny, sizeof tiny);
  EXPECT_STREQ(tiny, "st");  // a short reply buffer gets what fits
  Send("close midi");
}

}  // namespace
