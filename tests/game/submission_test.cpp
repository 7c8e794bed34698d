// The send button: the name's encoding, the URL built from the top entry, and
// the cases that send nothing.
#include <functional>

#include "game/high_scores.h"
#include "game/score_submission.h"
#include "tests/game/dialog_helpers.h"
#include "tests/game/game_fixture.h"

namespace gametest {
namespace {

using Submission = GameRecordsTest;

// Works byte by byte: ASCII letters and digits pass, other bytes become % and two capital hex
// digits. So the two-byte character 83 41 comes out as "%83A", and even "-", "_", "." and "~",
// which URLs allow as they are, get escaped.
TEST_F(Submission, NameEncoding) {
  const std::pair<const char*, const char*> cases[] = {
      {"a b", "a%20b"},
      {"\x83\x41", "%83A"},  // the trail byte is the letter A
      {"Az09", "Az09"},
      {"-_.~%&=", "%2D%5F%2E%7E%25%26%3D"},
      {"\xFF", "%FF"},
      {"", ""},
  };
  for (const auto& [name, encoded] : cases) EXPECT_EQ(EncodeName(name), encoded) << name;
}

class SubmitScoreTest : public GameTest {
 protected:
  // The leading :: is needed because the alias above takes the name Submission inside this
  // namespace. The base SetUp runs first, then the server address is set.
  void SetUp() override {
    GameTest::SetUp();
    ::Submission.ScoreServerBase = "https://scores.example";
  }
  // Goes through the game's own RecordScore, so the entry gets a genuine check value. The score is
  // derived from the frame count, ten frames a point: 300 is set up as 3000 frames.
  static void Record(const char* name, int32_t score) {
    std::snprintf(Dialog.NameBuffer, sizeof Dialog.NameBuffer, "%s", name);
    Game.frameCount = score * 10;
    RecordScore();
  }
  // Reads entry 0 back from the registry. EXPECT is used because ASSERT cannot return from a
  // function that has a result.
  static HighScoreEntry Top() {
    HKEY key = nullptr;
    HighScoreEntry e;
    EXPECT_TRUE(OpenHighScoreKey(key));
    ReadHighScoreEntry(key, 0, e);
    RegCloseKey(key);
    return e;
  }
  static std::string Url(const char* encoded, int32_t score, int32_t check) {
    return std::string("https://scores.example/~orwin/cgi-bin/hiscore/hiscore.cgi?name=") + encoded +
           "&score=" + std::to_string(score) + "&check=" + std::to_string(check) + "&data=0&type=c";
  }
};

TEST_F(SubmitScoreTest, SendsTheTopEntryAsStored) {
  Record("a b", 300);
  // Read before the second run is recorded. It still holds afterwards, because 100 ranks below 300
  // and leaves entry 0 alone.
  const int32_t check = Top().check;
  Record("\x83\x41", 100);  // a later run placed lower: entry 0 is still sent
  SubmitScore();
  ASSERT_EQ(host_.OpenedUrls().size(), 1u);
  EXPECT_EQ(host_.OpenedUrls()[0], Url("a%20b", 300, check));

  // Through the ranking dialog: the send button, pressed twice, the dialog open throughout.
  Dialog.DialogMode = kRankingMode;
  ASSERT_TRUE(OpenDialog(kRankingDialog));
  // The keys are queued first and handled together by PumpDialog: Tab moves the focus to the send
  // button, then Space and Return each press it.
  host_.PushKey(VK_TAB);
  host_.PushKey(VK_SPACE);
  host_.PushKey(VK_RETURN);  // the focused send button again
  PumpDialog();
  // One URL from the direct SubmitScore call and two from the key presses; the list is not cleared
  // in between.
  EXPECT_EQ(host_.OpenedUrls().size(), 3u);
  EXPECT_EQ(Shell.DialogOpen, 1);
  EXPECT_EQ(Dialog.DialogMode, kRankingMode);
}

TEST_F(SubmitScoreTest, NothingIsSentWithoutAValidTopEntryOrAServer) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
  };
  // The edited rows change one stored value after a valid 50 was recorded, so score and check no
  // longer agree.
  const Case cases[] = {
      {"empty registry", [] {}},
      {"hand-edited score0", [&] { Record("alice", 50), SetHighScoreDword("score0", 51); }},
      {"hand-edited check0", [&] { Record("alice", 50), SetHighScoreDword("check0", 7); }},
      {"top entry with score 0", [&] { Record("alice", 0); }},
      {"no server address", [&] { Record("alice", 50), ::Submission.ScoreServerBase = ""; }},
      {"a URL that would not fit", [&] {
         // Static because ScoreServerBase keeps only the pointer, which SubmitScore reads after
         // this lambda has returned. The base alone is 8 characters longer than kMaxSubmissionUrl.
         static const std::string longBase = "https://" + std::string(kMaxSubmissionUrl, 'h');
         Record("alice", 50), ::Submission.ScoreServerBase = longBase.c_str();
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A directory per case, SubmitCase0 onwards, keeps one case's scores out of the next. The
    // server address is set again too, before prepare, because some cases replace it.
    UseConfigDirectory("SubmitCase" + std::to_string(n++));
    ::Submission.ScoreServerBase = "https://scores.example";
    c.prepare();
    SubmitScore();
    EXPECT_TRUE(host_.OpenedUrls().empty());
  }
}

}  // namespace
}  // namespace gametest
