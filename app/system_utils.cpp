#include "app/system_utils.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>

#include "app/report.h"
#include "app/shell.h"
#include "draw/display.h"
#include "platform/system.h"
#include "platform/window.h"

namespace ktSystem {

char DataDirectory[256] = "";
uint32_t CountedKey = 0;
int32_t CountedKeyReleases = 0;
int32_t FullScreenDepth = 16;

namespace {

char g_moduleDirectory[256];
char g_dataPath[256];

constexpr char kSeparator = '/';

// Joins the directory of `useDataDirectory` and `fileName`; false when the
// path would not fit the 256-byte buffer.
bool NumberFilePath(const char* fileName, char (&path)[256]) {
  int n = std::snprintf(path, sizeof path, "%s%s", ModuleDirectory(1), fileName ? fileName : "");
  return n >= 0 && static_cast<size_t>(n) < sizeof path;
}

}  // namespace

const char* ModuleDirectory(int32_t useDataDirectory) {
  GetModuleFileNameA(ModuleInstance, g_moduleDirectory, sizeof g_moduleDirectory);
  size_t len = std::strlen(g_moduleDirectory);
  while (len > 0 && g_moduleDirectory[len - 1] != kSeparator) g_moduleDirectory[--len] = '\0';
  if (useDataDirectory == 0 || DataDirectory[0] == '\0') return g_moduleDirectory;

  // The last directory name of the program's path, with its separator: X/ in
  // /games/X/. A program at the root has none: the data directory alone is given.
  size_t end = len > 0 ? len - 1 : 0;  // index of the trailing separator
  size_t start = end;
  while (start > 0 && g_moduleDirectory[start - 1] != kSeparator) --start;
  std::string joined = std::string(DataDirectory) + kSeparator;
  if (end > start) joined += std::string(g_moduleDirectory + start, end - start) + kSeparator;
  size_t n = std::min(joined.size(), sizeof g_dataPath - 1);
  std::memcpy(g_dataPath, joined.data(), n);
  g_dataPath[n] = '\0';
  return g_dataPath;
}

void LoadDataDirectory(const char* fileName) {
  char path[256];
  UINT n = GetWindowsDirectoryA(path, sizeof path);
  if (n == 0 || n >= sizeof path) {
    DataDirectory[0] = '\0';
    return;
  }
  size_t len = std::strlen(path);
  if (len > 3 && len + 1 < sizeof path) {
    path[len++] = kSeparator;
    path[len] = '\0';
  }
  if (len + std::strlen(fileName ? fileName : "") >= sizeof path) {
    DataDirectory[0] = '\0';
    return;
  }
  std::strcat(path, fileName ? fileName : "");
  std::FILE* f = std::fopen(path, "r");
  if (!f) {
    DataDirectory[0] = '\0';
    return;
  }
  char line[256] = "";
  if (!std::fgets(line, sizeof line, f)) line[0] = '\0';
  std::fclose(f);
  size_t l = std::strlen(line);
  if (l > 0 && line[l - 1] == '\n') line[--l] = '\0';
  if (l > 0 && (line[l - 1] == kSeparator || line[l - 1] == '\\')) line[--l] = '\0';
  std::memcpy(DataDirectory, line, l + 1);
}

void WriteNumber(const char* fileName, int32_t value) { WriteNumberChecked(fileName, value); }

int WriteNumberChecked(const char* fileName, int32_t value) {
  char path[256];
  if (!NumberFilePath(fileName, path)) return 0;
  std::FILE* f = std::fopen(path, "w");
  if (!f) return 0;
  std::fprintf(f, "%d", value);
  return std::fclose(f);
}

int32_t ReadNumber(const char* fileName) {
  // A missing file or one without a number reads as 0.
  char path[256];
  if (!NumberFilePath(fileName, path)) return 0;
  std::FILE* f = std::fopen(path, "r");
  if (!f) return 0;
  int value = 0;
  if (std::fscanf(f, "%d", &value) != 1) value = 0;
  std::fclose(f);
  return value;
}

int32_t ReadNumberAgain(const char* fileName) { return ReadNumber(fileName); }

uint32_t FreeDiskSpace(char driveLetter) {
  char root[] = "?:\\";
  root[0] = driveLetter;
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
  if (!GetDiskFreeSpaceA(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters)) return 0;
  // 64-bit product, saturated: a 32-bit product wraps on today's disks.
  uint64_t bytes = uint64_t{sectorsPerCluster} * bytesPerSector * freeClusters;
  return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
}

uint32_t FreeMemory() {
  MEMORYSTATUS status{};
  GlobalMemoryStatus(&status);
  return status.dwAvailPhys > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(status.dwAvailPhys);
}

void GetDate(int32_t& year, int32_t& month, int32_t& day, char* weekdayName) {
  static const char* const kWeekdays[7] = {"日", "月", "火", "水", "木", "金", "土"};
  SYSTEMTIME t{};
  GetLocalTime(&t);
  year = t.wYear;
  month = t.wMonth;
  day = t.wDay;
  if (weekdayName) std::strcpy(weekdayName, kWeekdays[t.wDayOfWeek % 7]);
}

void GetTime(int32_t& hour, int32_t& minute, int32_t& second) {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  hour = t.wHour;
  minute = t.wMinute;
  second = t.wSecond;
}

void SetCountedKey(uint32_t virtualKey) {
  CountedKey = virtualKey;
  CountedKeyReleases = 0;
}

int32_t GetKeyCount() { return CountedKeyReleases; }

int IsWindowed() { return FullScreen == 0 ? 1 : 0; }

void RequireDepth32() { FullScreenDepth = 32; }

int CheckColorDepth(const char* choiceFile) {
  static const char* const kColours[4] = {"16", "256", "65536", "1670万"};
  int index;
  switch (FullScreenDepth) {
    case 8:
      index = 1;
      break;
    case 16:
      index = 2;
      break;
    case 24:
    case 32:
      index = 3;
      break;
    default:
      return 1;
  }
  if (IsWindowed() == 0) return 1;
  if (ktDraw::GetColorDepth() >= FullScreenDepth) return 1;
  // The notice is the four fixed texts in order; the colour counts fill its two %s.
  char format[256] = "";
  std::strcat(format, "　ウィンドウ状態で実行しようとしていますが、");
  std::strcat(format, "画面が%s色以下に設定されています。\n");
  std::strcat(format, "正しく動作させるには、%s色以上に設定するか、");
  std::strcat(format, "フルスクリーンで実行させて下さい。");
  ShowMessage(format, kColours[index - 1], kColours[index]);
  if (choiceFile && choiceFile[0] != '\0') {
    bool star = std::strcmp(choiceFile, "*") == 0;
    if (AskYesNo("%s", star ? "フルスクリーンに切り換えますか？" : "フルスクリーンに設定し直しますか？")) {
      if (!star) WriteNumber(choiceFile, 1);
      FullScreen = 1;
      return 1;
    }
  }
  Shutdown();
  return 0;
}

}  // namespace ktSystem
