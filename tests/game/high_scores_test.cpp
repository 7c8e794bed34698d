// The high-score table: check values, the insertion of runs into the stored
// table, its layout in the registry, unreadable entries, and a table that
// cannot be written.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/high_scores.h"
#include "game/score_digest.h"
#include "tests/game/dialog_helpers.h"
#include "tests/game/game_fixture.h"
#include "tests/game/random_model.h"

namespace gametest {
namespace {

using Table = std::vector<std::pair<std::string, uint32_t>>;

// Drives the table without a window: Record sends a run through the game's own RecordScore, while
// Stored and StoredEntry read the result back from the registry. SetValue goes around RecordScore
// to plant values the game would not write itself.
class HighScores : public GameRecordsTest {
 protected:
  // MakeCheck draws from the generator, so a fixed state makes the check values repeat from run to
  // run.
  void SetUp() override { quillon::SetRandomState(12345); }

  // RecordScore takes its input from globals, the name buffer and the frame count. The extra 9
  // frames must vanish in the division by ten: score 42 becomes 429 frames and is stored as 42.
  static void Record(const std::string& name, int32_t score) {
    std::snprintf(Dialog.NameBuffer, sizeof Dialog.NameBuffer, "%s", name.c_str());
    Game.frameCount = score * 10 + 9;
    RecordScore();
  }

  static Table Stored() {
    Table t;
    HKEY key = nullptr;
    // Without a key the result is an empty table, which differs from five default entries.
    if (!OpenHighScoreKey(key)) return t;
    for (int i = 0; i < 5; ++i) {
      HighScoreEntry e;
      EXPECT_TRUE(ReadHighScoreEntry(key, i, e));
      t.emplace_back(e.name, e.score);
    }
    RegCloseKey(key);
    return t;
  }

  static HighScoreEntry StoredEntry(int i) {
    HKEY key = nullptr;
    HighScoreEntry e;
    EXPECT_TRUE(OpenHighScoreKey(key));
    // The result of the read is not checked here, because some tests fetch entries whose values
    // were damaged on purpose.
    ReadHighScoreEntry(key, i, e);
    RegCloseKey(key);
    return e;
  }

  // Creates the key if needed and writes exactly `size` bytes of the given type. No terminator is
  // added, so a test can store names without a zero byte.
  static void SetValue(const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "software\\Quillon", 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
  }
};

TEST_F(HighScores, CheckValueCarriesTheDigestAboveARandomPart) {
  // "ab" with score 5: (97 + 53) + (98 + 53) + 5; bytes of 0x80 and above count negative.
  EXPECT_EQ(score_digest::Digest("ab", 5), 306u);
  // 0x83 is -125 as a signed char, so the sum is -72, wrapped to 32 bits.
  EXPECT_EQ(score_digest::Digest("\x83", 0), static_cast<uint32_t>(-125 + 53));
  EXPECT_EQ(score_digest::Digest("", 0), 0u);

  const uint32_t before = quillon::RandomState();
  const int32_t a = MakeCheck("ab", 5);
  EXPECT_EQ(quillon::RandomState(), StepForward(before, 1)) << "one draw per call";
  const int32_t b = MakeCheck("ab", 5);
  // The check is the digest times kFactor plus a random part below kFactor, so the division drops
  // the random part and two different checks give the same 306.
  EXPECT_EQ(static_cast<uint32_t>(a) / score_digest::kFactor, 306u);
  EXPECT_EQ(static_cast<uint32_t>(b) / score_digest::kFactor, 306u);

  EXPECT_TRUE(PassesCheck("ab", 5, a));
  EXPECT_FALSE(PassesCheck("ab", 6, a)) << "score edited";
  // 'B' is 32 below 'b', so the digest falls from 306 to 274 and no longer matches.
  EXPECT_FALSE(PassesCheck("aB", 5, a)) << "name edited";
  // The check itself is right here; the zero score alone makes it fail. This is what keeps the
  // default entries invisible.
  EXPECT_FALSE(PassesCheck("noname", 0, MakeCheck("noname", 0))) << "score 0 never passes";
  // The product wraps without losing the digest's low bits: still comparable.
  const int32_t big = MakeCheck("x", 0x7FFFFFFF);
  EXPECT_TRUE(PassesCheck("x", 0x7FFFFFFF, big));
}

TEST_F(HighScores, FirstNameCreatesTheKeyWithFourInvisibleDefaults) {
  Record("alice", 42);
  EXPECT_EQ(Stored(), (Table{{"alice", 42}, {"noname", 0}, {"noname", 0}, {"noname", 0}, {"noname", 0}}));
  HighScoreEntry top = StoredEntry(0);
  EXPECT_TRUE(PassesCheck(top.name, top.score, top.check));
  // The defaults share one check value, that of ("noname", 0).
  const int32_t c1 = StoredEntry(1).check;
  // One MakeCheck result serves all four defaults. A call for each would draw a new random part
  // each time.
  for (int i = 2; i < 5; ++i) EXPECT_EQ(StoredEntry(i).check, c1);
  EXPECT_EQ(static_cast<uint32_t>(c1) / score_digest::kFactor, score_digest::Digest("noname", 0));

  // Names are REG_MULTI_SZ values of exactly 255 bytes: name, two zero bytes, padding.
  HKEY key = nullptr;
  ASSERT_TRUE(OpenHighScoreKey(key));
  // Larger than the expected 255 bytes, so a value of the wrong length shows up in `size` and not
  // as a failed query.
  BYTE raw[400];
  DWORD type = 0, size = sizeof raw;
  ASSERT_EQ(RegQueryValueExA(key, "name0", nullptr, &type, raw, &size), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(type, REG_MULTI_SZ);
  EXPECT_EQ(size, 255u);
  // The length 7 is given explicitly, since a plain C string comparison would stop after "alice"
  // and miss the second zero byte.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(raw), 7), std::string("alice\0\0", 7));
}

struct RunsCase {
  const char* what;
  // Name and score of each run, in the order played.
  std::vector<std::pair<std::string, int32_t>> runs;
  Table expected;
};

// A repeated name keeps one entry with its higher score. In those cases the expected table also
// holds a "naname" of score 0, ahead of the "noname" defaults.
TEST_F(HighScores, RunsEnterRaiseOrLeaveTheTable) {
  const RunsCase cases[] = {
      {"same name higher raises in place", {{"a", 10}, {"b", 20}, {"a", 30}},
       {{"a", 30}, {"b", 20}, {"naname", 0}, {"noname", 0}, {"noname", 0}}},
      {"same name lower keeps", {{"a", 20}, {"a", 10}}, {{"a", 20}, {"naname", 0}, {"noname", 0}, {"noname", 0}, {"noname", 0}}},
      {"same name equal keeps", {{"a", 20}, {"a", 20}}, {{"a", 20}, {"naname", 0}, {"noname", 0}, {"noname", 0}, {"noname", 0}}},
      {"letter case makes another name", {{"a", 10}, {"A", 5}}, {{"a", 10}, {"A", 5}, {"noname", 0}, {"noname", 0}, {"noname", 0}}},
      {"equal score goes before the older entry", {{"a", 10}, {"b", 10}}, {{"b", 10}, {"a", 10}, {"noname", 0}, {"noname", 0}, {"noname", 0}}},
      {"empty name is stored", {{"", 7}}, {{"", 7}, {"noname", 0}, {"noname", 0}, {"noname", 0}, {"noname", 0}}},
      {"the lowest of six drops out", {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}, {"f", 6}},
       {{"f", 6}, {"e", 5}, {"d", 4}, {"c", 3}, {"b", 2}}},
      {"a run below the fifth changes no score", {{"a", 5}, {"b", 6}, {"c", 7}, {"d", 8}, {"e", 9}, {"z", 1}},
       {{"e", 9}, {"d", 8}, {"c", 7}, {"b", 6}, {"a", 5}}},
  };
  int n = 0;
  for (const RunsCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts without a key; entries left by the case before would otherwise compete with
    // its runs.
    UseConfigDirectory("RunsCase" + std::to_string(n++));
    for (const auto& [name, score] : c.runs) Record(name, score);
    EXPECT_EQ(Stored(), c.expected);
  }
}

TEST_F(HighScores, HandEditedEntriesAreKeptAndOversizedNamesNeverOverflow) {
  Record("a", 10);
  // A score edited by hand: RecordScore does not test checks, it sorts by the stored score.
  DWORD edited = 50;
  // Slot 0 holds "a" with 10. Only the score changes to 50, so the stored check still belongs to
  // 10.
  SetValue("score0", REG_DWORD, &edited, sizeof edited);
  // A name longer than any reader's buffer, without a zero byte.
  std::string longName(300, 'x');
  SetValue("name1", REG_MULTI_SZ, longName.data(), static_cast<DWORD>(longName.size()));
  HighScoreEntry e = StoredEntry(1);
  EXPECT_STREQ(e.name, "") << "a value longer than the buffer is not taken";

  // 256 bytes without a zero byte still end inside the buffer.
  std::string exact(256, 'y');
  SetValue("name2", REG_MULTI_SZ, exact.data(), 256);
  e = StoredEntry(2);
  // The last of the 256 bytes gives way to the terminator.
  EXPECT_EQ(std::strlen(e.name), 255u);

  // A stored score of 2^31 or more still sorts as the highest (unsigned).
  DWORD huge = 0x80000000u;
  SetValue("score3", REG_DWORD, &huge, sizeof huge);

  // This run makes RecordScore read, sort and rewrite the whole damaged table. Six entries compete
  // for five places: 0x80000000, 50, 20 and three of score 0, of which one drops out.
  Record("b", 20);
  const Table got = Stored();
  // Only the score of slot 3 was planted, so the name is still the default. Read as signed, the
  // score would be negative and sort last.
  EXPECT_EQ(got[0], (Table::value_type{"noname", 0x80000000u}));
  EXPECT_EQ(got[1], (Table::value_type{"a", 50}));
  EXPECT_EQ(got[2], (Table::value_type{"b", 20}));
  HighScoreEntry edited1 = StoredEntry(1);
  // The rewrite keeps the old check for an entry it only moves; a fresh one would make the edited
  // score pass.
  EXPECT_FALSE(PassesCheck(edited1.name, edited1.score, edited1.check));
  // The 255-byte name was cut to 253 bytes so both zero bytes fit its value.
  bool sawCut = false;
  // Searched by name, as its place among the entries of score 0 is not what is tested.
  for (const auto& [name, score] : got)
    if (name == std::string(253, 'y')) sawCut = true;
  EXPECT_TRUE(sawCut);
}

// The registry file of the current configuration directory.
std::string RegistryFile() { return std::string(std::getenv("XDG_CONFIG_HOME")) + "/quillon/registry"; }

// Reads in binary so that two readings compare byte for byte. A file that cannot be opened gives
// an empty string.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Deletes a value from the stored file by hand: its line goes, so the value
// is missing (the file's names are hex).
void RemoveStoredValue(const std::string& name) {
  static const char kHex[] = "0123456789abcdef";
  std::string prefix;
  // 'n' is 0x6e and becomes "6e". The unsigned type keeps the index into kHex from going negative
  // for bytes of 0x80 and above.
  for (unsigned char c : name) prefix += {kHex[c >> 4], kHex[c & 15]};
  // With the '=' the whole name has to match, not just the start of a longer one.
  prefix += '=';
  std::istringstream in(ReadText(RegistryFile()));
  std::string line, kept;
  int removed = 0;
  while (std::getline(in, line)) {
    if (line.rfind(prefix, 0) == 0) {
      ++removed;
      continue;
    }
    kept += line + '\n';
  }
  // Checked before the file is written: if the name was not found exactly once, the file stays as
  // it was and the test fails.
  ASSERT_EQ(removed, 1) << name;
  std::ofstream(RegistryFile(), std::ios::binary) << kept;
}

TEST_F(HighScores, AnEntryWithAMissingValueCountsAsScoreZeroWithoutAName) {
  // "b" has the second highest score and so sits in slot 1, whose three values are removed in
  // turn, each in a fresh directory.
  for (const char* missing : {"name1", "score1", "check1"}) {
    SCOPED_TRACE(missing);
    UseConfigDirectory(std::string("Missing") + missing);
    Record("a", 50);
    Record("b", 48);
    Record("c", 40);
    RemoveStoredValue(missing);
    Record("d", 10);
    // "b" is neither kept nameless nor without its check: it drops out.
    EXPECT_EQ(Stored(), (Table{{"a", 50}, {"c", 40}, {"d", 10}, {"noname", 0}, {"noname", 0}}));
    // Stops after the three played runs, because the defaults have score 0 and never pass.
    for (int i = 0; i < 3; ++i) {
      const HighScoreEntry e = StoredEntry(i);
      EXPECT_TRUE(PassesCheck(e.name, e.score, e.check)) << i;
    }
  }
}

TEST_F(HighScores, AStoredRunAndAReadingOfTheTableEachReadTheFileOnce) {
  // Makes the file exist before counting starts, so the counts belong to an ordinary later run.
  Record("a", 5);
  platform::EnableCallLog(true);
  platform::ClearCallLog();
  Record("b", 6);
  EXPECT_EQ(CountLogLines("registry file read"), 1);
  // Five entries of three values each go out in a single replacement of the file.
  EXPECT_EQ(CountLogLines("registry file replaced"), 1);
  platform::ClearCallLog();
  HighScoreEntry entries[5];
  bool readable[5];
  EXPECT_TRUE(ReadHighScores(entries, readable, 5));
  EXPECT_EQ(CountLogLines("registry file read"), 1);
}

// Builds on GameTest because the name dialog and the message box need the main window as owner.
class UnsavedScore : public GameTest {
 protected:
  // Confirms a run of score 123 in the name dialog, as the player does.
  void ConfirmName(const char* utf8Name) {
    Game.frameCount = 1230;
    // Set directly, so the dialog opens in name entry without a run going through EndRun first.
    Dialog.DialogMode = kNameEntryMode;
    ASSERT_TRUE(OpenDialog(kNameEntryDialog));
    host_.PushKey(VK_TAB);
    TypeText(host_, utf8Name);
    host_.PushKey(VK_RETURN);
    PumpDialog();
  }
  void ExpectOneSaveBox(size_t boxesBefore) {
    // Must stop the test on a mismatch, since back() on an empty list is undefined.
    ASSERT_EQ(host_.MessageBoxes().size(), boxesBefore + 1);
    const auto& box = host_.MessageBoxes().back().request;
    EXPECT_EQ(box.textUtf8, reinterpret_cast<const char*>(u8"スコアを保存できませんでした。"));
    EXPECT_EQ(box.captionUtf8, reinterpret_cast<const char*>(u8"クイロン!!"));
    EXPECT_EQ(box.style, MB_OK);
    EXPECT_TRUE(box.hasOwner);
    // The game goes on: the dialog closes and frames run again.
    EXPECT_EQ(Shell.DialogOpen, 0);
    EXPECT_EQ(Shell.AppActive, 1);
    EXPECT_EQ(Dialog.DialogMode, kNoDialogMode);
  }
};

TEST_F(UnsavedScore, AFailedWriteShowsOneBoxNamesTheFileAndTheReasonAndStoresNothing) {
  struct Case {
    const char* failure;
    const char* reason;
  };
  const Case cases[] = {
      {"registry.read", "cannot read it: injected failure"},
      {"registry.rename", "cannot replace it: injected failure"},
      {"RegCreateKeyExA", "the key cannot be created"},
      {"RegSetValueExA", "a value cannot be written"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure);
    UseConfigDirectory("Unsaved" + std::to_string(n++));
    std::snprintf(Dialog.NameBuffer, sizeof Dialog.NameBuffer, "old");
    Game.frameCount = 70;
    // Stores "old" with score 7 while writing still works, so there is a real table that the
    // failed save could damage.
    RecordScore();
    const std::string before = ReadText(RegistryFile());
    const size_t boxes = host_.MessageBoxes().size();

    platform::InjectFailure(c.failure);
    ::testing::internal::CaptureStderr();
    ConfirmName("new");
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Cleared before the next case, whose first RecordScore has to succeed.
    platform::ClearFailures();

    ExpectOneSaveBox(boxes);
    EXPECT_NE(err.find(RegistryFile() + ": "), std::string::npos) << err;
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    EXPECT_EQ(ReadText(RegistryFile()), before) << "the table changed";
  }
}

// The same with real permissions, as a user they apply to: a test run as root
// makes its attempt as "nobody" (and skips without such a user).
TEST_F(UnsavedScore, AFolderOrFileThePlayerCannotWriteShowsTheBoxToo) {
  // Null when the system has no such user; it is used only when running as root, after the skip
  // below has ruled null out.
  const passwd* nobody = getpwnam("nobody");
  if (geteuid() == 0 && !nobody) GTEST_SKIP() << "no unprivileged user to run as";
  // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the X's.
  char pattern[] = "/tmp/quillon-unsaved-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string root = pattern;
  // mkdtemp makes the directory with mode 0700, which "nobody" could not pass through.
  chmod(root.c_str(), 0755);
  struct Case {
    const char* what;
    // In 0555 the folder can be entered but no file created or replaced in it. In 0000 the folder
    // is writable but the table cannot be read. The lock file is open to everyone in both cases,
    // so it is not the obstacle.
    mode_t folder, file, lock;
  };
  const Case cases[] = {
      {"read-only folder", 0555, 0644, 0666},
      {"unreadable file", 0777, 0000, 0666},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string home = root + "/" + std::to_string(n++);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    std::snprintf(Dialog.NameBuffer, sizeof Dialog.NameBuffer, "old");
    Game.frameCount = 70;
    RecordScore();
    const std::string before = ReadText(RegistryFile());
    chmod(home.c_str(), 0755);
    chmod(RegistryFile().c_str(), c.file);
    chmod((home + "/quillon/registry.lock").c_str(), c.lock);
    chmod((home + "/quillon").c_str(), c.folder);

    const size_t boxes = host_.MessageBoxes().size();
    // The user change cannot be taken back, so it happens in a child process and the parent keeps
    // its rights for the next case and the cleanup.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Groups go first and the user last: after setuid the process may no longer change its
      // groups. Exit status 3 means the change failed.
      if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0))
        _exit(3);
      ConfirmName("new");
      // Expectations failing in the child would not reach the parent, so the outcome travels as
      // the exit status. _exit also skips the destructors, which would otherwise clean up the
      // fixture that the parent is still using.
      _exit(host_.MessageBoxes().size() == boxes + 1 && Shell.DialogOpen == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    // Access is restored first, so that a parent without root rights can read the table and delete
    // the directory.
    chmod((home + "/quillon").c_str(), 0755);
    chmod(RegistryFile().c_str(), 0644);
    EXPECT_EQ(ReadText(RegistryFile()), before) << "the table changed";
  }
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace gametest
