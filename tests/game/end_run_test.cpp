// Whether a run asks for the name entry: its score against the stored fifth
// score ("score4"), an equal score not qualifying and a missing table letting
// every run in.
#include <optional>

#include "platform/registry/registry.h"
#include "tests/game/game_fixture.h"

namespace gametest {
namespace {

// Each case builds its own registry state, enters the play scene with a chosen frame count and
// calls EndRun once. The score is a tenth of the frame count, rounded down, so 1009 frames tie
// with a stored 100. Growth of OpenDialogRequests tells whether the name was asked for.
class EndRunTest : public GameTest {};

struct QualifyCase {
  const char* what;
  bool keyExists;
  std::optional<DWORD> score4;
  int32_t frameCount;
  bool asksForName;
};

void StoreTable(bool keyExists, std::optional<DWORD> score4) {
  // No key at all and a key without "score4" are two different states, so the first leaves the
  // registry untouched.
  if (!keyExists) return;
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "software\\Quillon", 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  if (score4) {
    DWORD v = *score4;
    ASSERT_EQ(RegSetValueExA(key, "score4", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v), ERROR_SUCCESS);
  }
  RegCloseKey(key);
}

TEST_F(EndRunTest, QualificationAgainstTheFifthStoredScore) {
  const QualifyCase cases[] = {
      {"no table", false, std::nullopt, 0, true},
      {"key without score4", true, std::nullopt, 0, true},
      {"equal", true, 100, 1009, false},
      {"one more", true, 99, 1000, true},
      {"one less", true, 101, 1009, false},
      {"zero against zero", true, 0, 9, false},
      {"compared unsigned", true, 0xFFFFFFFFu, 99999, false},
  };
  int n = 0;
  for (const QualifyCase& c : cases) {
    SCOPED_TRACE(c.what);
    UseConfigDirectory(std::string("EndRunCase") + std::to_string(n++));
    StoreTable(c.keyExists, c.score4);
    Enter(kPlayScene);
    Dialog.DialogMode = kNoDialogMode;
    // 99999 frames give 9999, which would beat 0xFFFFFFFF if that were read as -1.
    Game.frameCount = c.frameCount;
    const int before = Dialog.OpenDialogRequests;
    EndRun();
    EXPECT_EQ(Dialog.OpenDialogRequests - before, c.asksForName ? 1 : 0);
    // Mode and scene end the same whether or not the run qualifies; only the request count
    // differs.
    EXPECT_EQ(Dialog.DialogMode, kNameEntryMode);
    EXPECT_EQ(Shell.CurrentScene, kGameOverScene);
  }
}

}  // namespace
}  // namespace gametest
