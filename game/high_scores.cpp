// The high-score table in the registry: check values, the insertion of a run
// and the drawing of the table into the ranking dialog.
#include "game/high_scores.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/random.h"
#include "app/shell.h"
#include "game/dialogs.h"
#include "game/game_state.h"
#include "game/score_digest.h"
#include "platform/gdi/gdi.h"
#include "platform/registry/registry_transaction.h"
#include "platform/window.h"

namespace {

constexpr const char* kKeyPath = "software\\Quillon";
// A stored name: the name, two zero bytes, then padding, 255 bytes in all.
constexpr DWORD kNameValueSize = 255;
constexpr size_t kLongestStoredName = kNameValueSize - 2;

void ValueName(char* out, const char* prefix, int i) { std::snprintf(out, 16, "%s%d", prefix, i); }

DWORD ReadDword(HKEY key, const char* name, bool& ok) {
  DWORD value = 0, type = 0, size = sizeof value;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS) {
    ok = false;
    return 0;
  }
  return value;
}

LONG WriteDword(HKEY key, const char* name, DWORD value) {
  return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// The first failure of the three writes, or ERROR_SUCCESS.
LONG WriteEntry(HKEY key, int i, const char* name, uint32_t score, int32_t check) {
  BYTE value[kNameValueSize] = {};
  // A name longer than the value can hold (only a hand-edited one) is cut so
  // that both zero bytes still fit.
  std::memcpy(value, name, std::min(std::strlen(name), kLongestStoredName));
  char valueName[16];
  ValueName(valueName, "name", i);
  LONG result = RegSetValueExA(key, valueName, 0, REG_MULTI_SZ, value, kNameValueSize);
  ValueName(valueName, "score", i);
  const LONG scoreResult = WriteDword(key, valueName, score);
  if (result == ERROR_SUCCESS) result = scoreResult;
  ValueName(valueName, "check", i);
  const LONG checkResult = WriteDword(key, valueName, static_cast<DWORD>(check));
  return result == ERROR_SUCCESS ? checkResult : result;
}

struct Candidate {
  HighScoreEntry entry;
  bool placed = false;
};

// Why a table write failed: the transaction's own account when it has one.
std::string WriteFailure(const platform::RegistryTransaction& table, const char* what, LONG result) {
  if (table.Status() != ERROR_SUCCESS) return table.Failure();
  return platform::RegistryTransaction::FilePath() + ": " + what + " (registry error " + std::to_string(result) + ")";
}

// The run's merge into the table (candidates, placement, write-back), in one
// writing transaction. False with the reason when the table was not stored.
bool StoreRun(std::string& failure) {
  platform::RegistryTransaction table(platform::RegistryTransaction::Mode::kWrite);

  // The key, with five invisible defaults when it is new.
  const int32_t defaultCheck = MakeCheck("noname", 0);
  char keyClass[] = "quillon";
  HKEY key = nullptr;
  DWORD disposition = 0;
  LONG result = RegCreateKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, keyClass, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                nullptr, &key, &disposition);
  if (result != ERROR_SUCCESS) {
    failure = WriteFailure(table, "the key cannot be created", result);
    return false;
  }
  LONG written = ERROR_SUCCESS;
  if (disposition == REG_CREATED_NEW_KEY)
    for (int i = 0; i < kHighScoreEntries; ++i) {
      result = WriteEntry(key, i, "noname", 0, defaultCheck);
      if (written == ERROR_SUCCESS) written = result;
    }

  // The stored entries are candidates 0 to 4, the run or a filler is 5. A
  // candidate with a value that cannot be read counts as score 0, no name.
  Candidate candidates[kHighScoreEntries + 1];
  for (int i = 0; i < kHighScoreEntries; ++i)
    if (!ReadHighScoreEntry(key, i, candidates[i].entry)) candidates[i].entry = HighScoreEntry{};

  // A name already present is raised in place, never entered twice.
  const uint32_t runScore = static_cast<uint32_t>(Game.frameCount / 10);
  int found = -1;
  for (int i = 0; i < kHighScoreEntries && found < 0; ++i)
    if (std::strcmp(candidates[i].entry.name, Dialog.NameBuffer) == 0) found = i;
  HighScoreEntry& extra = candidates[kHighScoreEntries].entry;
  if (found >= 0) {
    HighScoreEntry& e = candidates[found].entry;
    if (runScore > e.score) {
      e.score = runScore;
      e.check = MakeCheck(Dialog.NameBuffer, static_cast<int32_t>(runScore));
    }
    std::strcpy(extra.name, "naname");
    extra.score = 0;
  } else {
    // The dialog passes at most 20 bytes; anything longer is cut to the buffer.
    std::memcpy(extra.name, Dialog.NameBuffer, std::min(std::strlen(Dialog.NameBuffer), kStoredNameSize - 1));
    extra.score = runScore;
    extra.check = MakeCheck(Dialog.NameBuffer, static_cast<int32_t>(runScore));
  }

  // Highest score first; among equal scores the higher candidate.
  for (int i = 0; i < kHighScoreEntries; ++i) {
    int best = -1;
    for (int c = 0; c <= kHighScoreEntries; ++c)
      if (!candidates[c].placed && (best < 0 || candidates[c].entry.score >= candidates[best].entry.score)) best = c;
    candidates[best].placed = true;
    const HighScoreEntry& e = candidates[best].entry;
    result = WriteEntry(key, i, e.name, e.score, e.check);
    if (written == ERROR_SUCCESS) written = result;
  }
  // The whole table reaches the file at once, or not at all.
  RegCloseKey(key);
  if (written != ERROR_SUCCESS) {
    failure = WriteFailure(table, "a value cannot be written", written);
    return false;
  }
  result = table.Commit();
  if (result != ERROR_SUCCESS) {
    failure = WriteFailure(table, "the table cannot be written", result);
    return false;
  }
  return true;
}

}  // namespace

int32_t MakeCheck(const char* name, int32_t score) {
  const uint32_t random = static_cast<uint32_t>(quillon::Rand());
  return score_digest::CheckValue(score_digest::Digest(name, static_cast<uint32_t>(score)), random);
}

bool PassesCheck(const char* name, uint32_t score, int32_t check) {
  // The fresh check value is made as the table's writer makes it, drawing one
  // number; only its digest part is compared.
  MakeCheck(name, static_cast<int32_t>(score));
  return score != 0 && score_digest::Matches(name, score, check);
}

bool ReadHighScoreEntry(HKEY key, int i, HighScoreEntry& entry, DWORD nameLimit) {
  entry = HighScoreEntry{};
  if (nameLimit > kStoredNameSize) nameLimit = kStoredNameSize;
  bool ok = true;
  char valueName[16];
  ValueName(valueName, "name", i);
  DWORD type = 0, size = nameLimit;
  if (RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(entry.name), &size) != ERROR_SUCCESS) {
    // Also a value longer than the buffer: it is not taken in part.
    std::memset(entry.name, 0, sizeof entry.name);
    ok = false;
  }
  // A value without a zero byte still ends inside the buffer.
  entry.name[std::min<size_t>(size, kStoredNameSize - 1)] = '\0';
  entry.name[kStoredNameSize - 1] = '\0';
  ValueName(valueName, "score", i);
  entry.score = ReadDword(key, valueName, ok);
  ValueName(valueName, "check", i);
  entry.check = static_cast<int32_t>(ReadDword(key, valueName, ok));
  return ok;
}

bool OpenHighScoreKey(HKEY& key) {
  return RegOpenKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS;
}

bool ReadStoredScore(HKEY key, int i, uint32_t& score) {
  char valueName[16];
  ValueName(valueName, "score", i);
  bool ok = true;
  score = ReadDword(key, valueName, ok);
  return ok;
}

bool ReadHighScores(HighScoreEntry* entries, bool* readable, int count, DWORD nameLimit) {
  platform::RegistryTransaction table(platform::RegistryTransaction::Mode::kRead);
  HKEY key = nullptr;
  if (!OpenHighScoreKey(key)) return false;
  for (int i = 0; i < count; ++i) readable[i] = ReadHighScoreEntry(key, i, entries[i], nameLimit);
  RegCloseKey(key);
  return true;
}

void RecordScore() {
  std::string failure;
  if (StoreRun(failure)) return;
  // Told once, after the table's lock is released; the game goes on.
  std::fprintf(stderr, "quillon: the score could not be saved: %s\n", failure.c_str());
  MessageBoxA(Shell.MainWindow, "スコアを保存できませんでした。", "クイロン!!", MB_OK);
}

void DrawRanking() {
  if (Dialog.DialogMode != kRankingMode) return;
  HDC dc = GetDC(Shell.DialogWindow);
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  HighScoreEntry entries[kHighScoreEntries];
  bool readable[kHighScoreEntries] = {};
  if (!ReadHighScores(entries, readable, kHighScoreEntries)) {
    ReleaseDC(Shell.DialogWindow, dc);
    return;
  }
  for (int i = 0; i < kHighScoreEntries; ++i) {
    const HighScoreEntry& e = entries[i];
    // An entry with a value that cannot be read leaves its line empty.
    if (!PassesCheck(e.name, e.score, e.check) || !readable[i]) continue;
    char line[kStoredNameSize + 16];
    int n = std::snprintf(line, sizeof line, "Name:%s", e.name);
    // The name is cut off at the score's column, so a long name never runs
    // into the score: the row reads as TextOutA at (10, y) up to x = 200.
    RECT nameCell{kRankingNameX, kRankingRowHeight * i, kRankingScoreX, kRankingRowHeight * (i + 1)};
    DrawTextA(dc, line, n, &nameCell, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    n = std::snprintf(line, sizeof line, "Score:%06d", static_cast<int32_t>(e.score));
    TextOutA(dc, kRankingScoreX, kRankingRowHeight * i, line, n);
  }
  ReleaseDC(Shell.DialogWindow, dc);
}
