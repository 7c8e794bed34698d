/*
 * Answers Win32-style memory, disk, clock and directory calls with the C library, POSIX and the
 * current host. Most calls keep no state; the exception is a record holding a fixed calendar time
 * for tests. That record exists between StartSystemHooks and StopSystemHooks, and CalendarSeconds
 * aborts outside them. The disk figures also need a current host, because they start from the
 * program's path.
 */
#include "platform/system.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "platform/config_dir.h"
#include "platform/diagnostics.h"
#include "platform/host/host.h"
#include "platform/service_lifecycle.h"

namespace {

// Global and local blocks are both plain heap blocks here; the zero-fill
// flag has the same value in both families.
void* AllocateBlock(const char* call, UINT flags, size_t bytes) {
  if (platform::ShouldFail(call)) return nullptr;
  // A request for zero bytes still yields a real block, so callers can read null as failure.
  if (bytes == 0) bytes = 1;
  return (flags & GMEM_ZEROINIT) ? std::calloc(1, bytes) : std::malloc(bytes);
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) { return AllocateBlock("GlobalAlloc", flags, bytes); }

// Null is the success result, and a null block is accepted because std::free ignores it.
HGLOBAL GlobalFree(HGLOBAL block) {
  std::free(block);
  return nullptr;
}

HLOCAL LocalAlloc(UINT flags, size_t bytes) { return AllocateBlock("LocalAlloc", flags, bytes); }

HLOCAL LocalFree(HLOCAL block) {
  std::free(block);
  return nullptr;
}

BOOL GetDiskFreeSpaceA(LPCSTR rootPath, DWORD* sectorsPerCluster, DWORD* bytesPerSector, DWORD* freeClusters,
                       DWORD* totalClusters) {
  // Drive letters have no meaning here: every root names the filesystem that
  // holds the program.
  (void)rootPath;
  std::string dir = std::filesystem::path(host::Current().ModuleFileName()).parent_path().string();
  if (dir.empty()) dir = "/";
  struct statvfs st{};
  if (statvfs(dir.c_str(), &st) != 0) return FALSE;
  // Report the filesystem in clusters of one fragment; counts saturate at 32 bits.
  uint64_t frag = st.f_frsize ? st.f_frsize : 512;
  uint64_t sector = 512;
  // A fragment of 4096 bytes is reported as 8 sectors of 512. One smaller than 512 becomes a
  // single sector of its own size, which also keeps perCluster from being 0.
  uint64_t perCluster = frag >= sector ? frag / sector : 1;
  auto clamp = [](uint64_t v) { return static_cast<DWORD>(v > 0xFFFFFFFFull ? 0xFFFFFFFFull : v); };
  if (sectorsPerCluster) *sectorsPerCluster = clamp(perCluster);
  if (bytesPerSector) *bytesPerSector = static_cast<DWORD>(frag >= sector ? sector : frag);
  if (freeClusters) *freeClusters = clamp(st.f_bavail);
  if (totalClusters) *totalClusters = clamp(st.f_blocks);
  return TRUE;
}

void GlobalMemoryStatus(MEMORYSTATUS* status) {
  if (!status) return;
  std::memset(status, 0, sizeof *status);
  status->dwLength = sizeof *status;
  long pages = sysconf(_SC_PHYS_PAGES);
  long avail = sysconf(_SC_AVPHYS_PAGES);
  long page = sysconf(_SC_PAGESIZE);
  if (pages > 0 && page > 0) status->dwTotalPhys = static_cast<size_t>(pages) * static_cast<size_t>(page);
  if (avail > 0 && page > 0) status->dwAvailPhys = static_cast<size_t>(avail) * static_cast<size_t>(page);
  // The test avoids dividing by zero when sysconf gave no total. With 8000 bytes in total and 2000
  // available, the load is 100 - 25 = 75.
  if (status->dwTotalPhys)
    status->dwMemoryLoad = static_cast<DWORD>(100 - (status->dwAvailPhys * 100) / status->dwTotalPhys);
}

void GetLocalTime(SYSTEMTIME* out) {
  if (!out) return;
  struct timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  // struct tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  out->wYear = static_cast<WORD>(tm.tm_year + 1900);
  out->wMonth = static_cast<WORD>(tm.tm_mon + 1);
  out->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  out->wDay = static_cast<WORD>(tm.tm_mday);
  out->wHour = static_cast<WORD>(tm.tm_hour);
  out->wMinute = static_cast<WORD>(tm.tm_min);
  out->wSecond = static_cast<WORD>(tm.tm_sec);
  out->wMilliseconds = static_cast<WORD>(ts.tv_nsec / 1000000);
}

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) {
  std::string dir = platform::ConfigDirectory();
  // A directory of 10 characters needs a size of at least 11 for the terminator. Otherwise the
  // buffer is left untouched and 11, the size needed, is returned; on success the result is 10,
  // without the terminator.
  if (!buffer || size <= dir.size()) return static_cast<UINT>(dir.size() + 1);
  std::memcpy(buffer, dir.c_str(), dir.size() + 1);
  return static_cast<UINT>(dir.size());
}

namespace platform {
namespace {
// Test hooks of the system service.
struct SystemHooks {
  // Negative means the real clock; 0 is a valid fixed time.
  int64_t fixedCalendarSeconds = -1;
};
ServiceRecord<SystemHooks> g_hooks;
}  // namespace
void StartSystemHooks() { g_hooks.Make(); }
void StopSystemHooks() { g_hooks.Free(); }
void FixCalendarSeconds(int64_t seconds) { g_hooks->fixedCalendarSeconds = seconds; }
}  // namespace platform

int64_t CalendarSeconds() {
  if (platform::g_hooks->fixedCalendarSeconds >= 0) return platform::g_hooks->fixedCalendarSeconds;
  return static_cast<int64_t>(std::time(nullptr));
}
