// Small services of ktSystem: the program's directory, number files, disk and
// memory figures, date and time, a key-release counter and the colour-depth check.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

namespace ktSystem {

// The program's directory with its trailing separator ('/'); with
// useDataDirectory 1 and a data directory set, the data directory's variant.
// The text lives in one buffer that the next call overwrites. Null when the
// program's path cannot be had in full or the result would not fit: a path
// is never cut short, so callers load nothing from files then.
const char* ModuleDirectory(int32_t useDataDirectory);
void LoadDataDirectory(const char* fileName);
void WriteNumber(const char* fileName, int32_t value);
int WriteNumberChecked(const char* fileName, int32_t value);
int32_t ReadNumber(const char* fileName);
int32_t ReadNumberAgain(const char* fileName);
uint32_t FreeDiskSpace(char driveLetter);
uint32_t FreeMemory();
void GetDate(int32_t& year, int32_t& month, int32_t& day, char* weekdayName);
void GetTime(int32_t& hour, int32_t& minute, int32_t& second);
void SetCountedKey(uint32_t virtualKey);
int32_t GetKeyCount();
int IsWindowed();
void RequireDepth32();
// The depth the full-screen mode asks for; ktDraw::Screen lowers 32 to 24
// when the 32-bit mode is refused.
void SetFullScreenDepth(int32_t bits);
int CheckColorDepth(const char* choiceFile);

// The module's record; DataDirectory, CountedKey, CountedKeyReleases and
// FullScreenDepth are shared with the window procedure and the display.
struct UtilityState {
  char ModuleDirectoryBuffer[MAX_PATH] = {};  // ModuleDirectory's answer
  char DataPathBuffer[MAX_PATH] = {};
  char DataDirectory[256] = "";
  uint32_t CountedKey = 0;
  int32_t CountedKeyReleases = 0;
  int32_t FullScreenDepth = 16;
};
extern const UtilityState& Utilities;

}  // namespace ktSystem
