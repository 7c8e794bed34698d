// The high-score table: five entries (name, score, check value) under
// HKEY_CURRENT_USER\software\Quillon, read afresh at every use.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/registry/registry.h"

// The check value of a name and score (the digest rule is in score_digest.h):
// the digest scaled by 256 plus one draw of the shared generator.
int32_t MakeCheck(const char* name, int32_t score);
// An entry passes when its stored check value has the digest of a fresh
// MakeCheck(name, score) (the quotients by 256, unsigned, agree) and its score
// is not 0. Draws one number, as MakeCheck does.
bool PassesCheck(const char* name, uint32_t score, int32_t check);

// The number of entries in the table.
constexpr int kHighScoreEntries = 5;

// The ranking's rows in the dialog's client pixels: row i at y = 20 * i, its
// name from x = 10 up to the score's column at x = 200.
constexpr int kRankingRowHeight = 20;
constexpr int kRankingNameX = 10;
constexpr int kRankingScoreX = 200;

// One stored entry as a reader sees it; the name is zero-terminated.
constexpr size_t kStoredNameSize = 256;
struct HighScoreEntry {
  char name[kStoredNameSize] = {};
  uint32_t score = 0;
  int32_t check = 0;
};
// Reads entry i of an open key ("name"i within nameLimit bytes, "score"i,
// "check"i). A value that cannot be read leaves its field empty or 0; gives
// false when any of the three could not be read.
bool ReadHighScoreEntry(HKEY key, int i, HighScoreEntry& entry, DWORD nameLimit = kStoredNameSize);
// Opens the table's key; false when it does not exist.
bool OpenHighScoreKey(HKEY& key);
// Reads "score"i of an open key alone; false (and 0) when it cannot be read.
bool ReadStoredScore(HKEY key, int i, uint32_t& score);
// Reads entries 0 to count - 1 from one reading of the registry file; false
// when the key does not exist. readable[i] is false when a value of entry i
// could not be read.
bool ReadHighScores(HighScoreEntry* entries, bool* readable, int count, DWORD nameLimit = kStoredNameSize);

// Inserts the run (score frameCount / 10, name in NameBuffer) and writes the
// whole table back, creating the key with five "noname" entries when needed.
// The table is read, merged and written as one registry transaction, so runs
// confirmed at once by several copies of the game are all kept. When it cannot
// be written, stderr names the file and the reason and a message box tells the
// player that the score was not saved.
void RecordScore();
// Draws the table into the open ranking dialog; only while DialogMode is
// kRankingMode.
void DrawRanking();
