#include "app/system_utils.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/layer_hooks.h"
#include "app/records.h"
#include "app/report.h"
#include "app/shell.h"
#include "platform/gdi/gdi.h"
#include "platform/regular_file.h"
#include "platform/system.h"
#include "platform/window.h"

namespace ktSystem {

UtilityState UtilitiesRecord;
const UtilityState& Utilities = UtilitiesRecord;

namespace {

constexpr char kSeparator = '/';

// Joins the directory of ModuleDirectory(1) and `fileName`; false when there
// is no directory or the path would not fit.
bool NumberFilePath(const char* fileName, char (&path)[MAX_PATH]) {
  const char* directory = ModuleDirectory(1);
  if (!directory) return false;
  int n = std::snprintf(path, sizeof path, "%s%s", directory, fileName ? fileName : "");
  return n >= 0 && static_cast<size_t>(n) < sizeof path;
}

// Opens a text file of the program's own for reading, or for writing from
// its start; only regular files, never a wait on a pipe.
std::FILE* OpenTextFile(const char* path, bool write) {
  const int fd = platform::OpenRegularFile(path, write ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY);
  if (fd < 0) return nullptr;
  std::FILE* f = fdopen(fd, write ? "w" : "r");
  if (!f) close(fd);
  return f;
}

}  // namespace

const char* ModuleDirectory(int32_t useDataDirectory) {
  // A program path that does not fit the buffer is refused, not cut: the
  // callers then find no file rather than one in another folder.
  if (GetModuleFileNameA(ShellRecord.ModuleInstance, UtilitiesRecord.ModuleDirectoryBuffer,
                         sizeof UtilitiesRecord.ModuleDirectoryBuffer) == 0)
    return nullptr;
  size_t len = std::strlen(UtilitiesRecord.ModuleDirectoryBuffer);
  while (len > 0 && UtilitiesRecord.ModuleDirectoryBuffer[len - 1] != kSeparator)
    UtilitiesRecord.ModuleDirectoryBuffer[--len] = '\0';
  if (len == 0) return nullptr;
  if (useDataDirectory == 0 || UtilitiesRecord.DataDirectory[0] == '\0') return UtilitiesRecord.ModuleDirectoryBuffer;

  // The last directory name of the program's path, with its separator: X/ in
  // /games/X/. A program at the root has none: the data directory alone is given.
  size_t end = len - 1;  // index of the trailing separator
  size_t start = end;
  while (start > 0 && UtilitiesRecord.ModuleDirectoryBuffer[start - 1] != kSeparator) --start;
  std::string joined = std::string(UtilitiesRecord.DataDirectory) + kSeparator;
  if (end > start) joined += std::string(UtilitiesRecord.ModuleDirectoryBuffer + start, end - start) + kSeparator;
  if (joined.size() >= sizeof UtilitiesRecord.DataPathBuffer) return nullptr;
  std::memcpy(UtilitiesRecord.DataPathBuffer, joined.c_str(), joined.size() + 1);
  return UtilitiesRecord.DataPathBuffer;
}

void LoadDataDirectory(const char* fileName) {
  UtilitiesRecord.DataDirectory[0] = '\0';
  char path[MAX_PATH];
  UINT n = GetWindowsDirectoryA(path, sizeof path);
  if (n == 0 || n >= sizeof path) return;
  std::string file = path;
  if (file.size() > 3) file += kSeparator;
  file += fileName ? fileName : "";
  if (file.size() >= sizeof path) return;
  std::FILE* f = OpenTextFile(file.c_str(), false);
  if (!f) return;
  char line[256] = "";
  if (!std::fgets(line, sizeof line, f)) line[0] = '\0';
  std::fclose(f);
  size_t l = std::strlen(line);
  if (l > 0 && line[l - 1] == '\n') line[--l] = '\0';
  if (l > 0 && (line[l - 1] == kSeparator || line[l - 1] == '\\')) line[--l] = '\0';
  std::memcpy(UtilitiesRecord.DataDirectory, line, l + 1);
}

void WriteNumber(const char* fileName, int32_t value) { WriteNumberChecked(fileName, value); }

int WriteNumberChecked(const char* fileName, int32_t value) {
  char path[MAX_PATH];
  if (!NumberFilePath(fileName, path)) return 0;
  std::FILE* f = OpenTextFile(path, true);
  if (!f) return 0;
  std::fprintf(f, "%d", value);
  return std::fclose(f);
}

int32_t ReadNumber(const char* fileName) {
  // A missing file or one without a number reads as 0.
  char path[MAX_PATH];
  if (!NumberFilePath(fileName, path)) return 0;
  std::FILE* f = OpenTextFile(path, false);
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
  UtilitiesRecord.CountedKey = virtualKey;
  UtilitiesRecord.CountedKeyReleases = 0;
}

int32_t GetKeyCount() { return UtilitiesRecord.CountedKeyReleases; }

int WindowColorDepth() {
  HDC dc = GetDC(ShellRecord.MainWindow);
  int bits = GetDeviceCaps(dc, BITSPIXEL);
  ReleaseDC(ShellRecord.MainWindow, dc);
  return bits;
}

int IsWindowed() { return ShellRecord.FullScreen == 0 ? 1 : 0; }

void RequireDepth32() { SetFullScreenDepth(32); }
void SetFullScreenDepth(int32_t bits) { UtilitiesRecord.FullScreenDepth = bits; }

int CheckColorDepth(const char* choiceFile) {
  static const char* const kColours[4] = {"16", "256", "65536", "1670万"};
  int index;
  switch (UtilitiesRecord.FullScreenDepth) {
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
  if (WindowColorDepth() >= UtilitiesRecord.FullScreenDepth) return 1;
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
      ShellRecord.FullScreen = 1;
      return 1;
    }
  }
  Shutdown();
  return 0;
}

}  // namespace ktSystem
