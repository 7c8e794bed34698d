// The score table's cost: parsing the registry file (a game's table, and the
// largest hostile shapes the reader takes or refuses), the memory that takes,
// one stored run and one ranking read on a real file, and ranking reads of
// files at the size limit: their time and the peak of heap memory in use
// during one read (a counting allocator), against the file's size. One line
// per figure:
//
//   registry_parse_table_us 12.3 us
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <new>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/dialogs.h"
#include "game/game_state.h"
#include "game/high_scores.h"
#include "platform/host/headless/headless_host.h"
#include "platform/registry/registry_format.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/registry_tree.h"
#include "platform/services.h"

// Heap in use and its peak, counted by the replaced global allocator below.
namespace heap {
std::atomic<size_t> inUse{0}, peak{0};
void Added(size_t bytes) {
  const size_t now = inUse += bytes;
  size_t seen = peak.load();
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
}
}  // namespace heap

void* operator new(size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  heap::Added(malloc_usable_size(p));
  return p;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  heap::inUse -= malloc_usable_size(p);
  std::free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace {

using Clock = std::chrono::steady_clock;

template <class F>
double MicrosecondsPerCall(int calls, F&& f) {
  const auto start = Clock::now();
  for (int i = 0; i < calls; ++i) f();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / calls;
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

bool Parses(const std::string& text) {
  platform::registry::Tree tree;
  return platform::registry::ParseRegistry(text, tree, nullptr);
}

// Keys `depth` levels deep, one per line, until the text is near `bytes`.
std::string DeepKeys(size_t depth, size_t bytes) {
  std::string text = "quillon-registry 2\n";
  static const char kHex[] = "0123456789abcdef";
  for (int n = 0; text.size() + 3 * depth + 32 < bytes; ++n) {
    text += '[';
    for (unsigned char c : std::to_string(n)) text += {kHex[c >> 4], kHex[c & 15]};
    for (size_t i = 1; i < depth; ++i) text += "\\61";
    text += "]\n";
  }
  return text + "end\n";
}

// A file near the size limit: filler, then the table's key with its values
// copied from `table` (a file the game wrote), then the end line.
std::string AtTheLimit(const std::string& table, const std::string& filler) {
  const size_t key = table.find("\n[736f667477617265\\5175696c6c6f6e]");
  const size_t end = table.rfind("\nend");
  const std::string values = table.substr(key + 1, end - key);
  std::string text = "quillon-registry 2\n" + filler;
  if (text.size() + values.size() + 4 > platform::registry::kMaxRegistryFileSize)
    text.resize(text.rfind('\n', platform::registry::kMaxRegistryFileSize - values.size() - 4) + 1);
  return text + values + "end\n";
}

// Lines of one pattern until the text is near the size limit.
std::string Repeated(const std::string& line) {
  std::string text;
  while (text.size() + line.size() < platform::registry::kMaxRegistryFileSize) text += line;
  return text;
}

// One ranking read of the registry file holding `text`: its time (the
// median and the least of 15) and its heap peak above what was in use
// before it.
const char* onlyShape = nullptr;  // when set, the one shape measured
void RankingReadOfLargeFile(const char* shape, const std::string& text) {
  if (onlyShape && std::string(onlyShape) != shape) return;
  std::FILE* out = std::fopen(platform::registry::RegistryFilePath().c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
  HighScoreEntry entries[5];
  bool readable[5];
  double ms[15];
  size_t peak = 0;
  bool found = false;
  for (double& m : ms) {
    const size_t base = heap::inUse;
    heap::peak = base;
    const auto start = Clock::now();
    found = ReadHighScores(entries, readable, 5);
    m = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    peak = std::max(peak, heap::peak - base);
  }
  std::sort(std::begin(ms), std::end(ms));
  std::printf(
      "ranking_read_2mb_%s_ms %.2f ms (least %.2f ms; file %zu bytes, peak heap %.2f MB = %.2f x the file, table read: "
      "%d)\n",
      shape, ms[7], ms[0], text.size(), peak / 1048576.0, static_cast<double>(peak) / text.size(),
              found && std::all_of(readable, readable + 5, [](bool r) { return r; }));
}

}  // namespace

// With the argument "limit", only the ranking reads of files at the size
// limit; "limit <shape>" measures only that shape (for a profile).
int main(int argc, char** argv) {
  const bool limitOnly = argc > 1 && std::string(argv[1]) == "limit";
  if (limitOnly && argc > 2) onlyShape = argv[2];
  // On the disk of the working directory (not a tmpfs), so syncs cost what they do.
  char pattern[] = "registry-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  setenv("XDG_CONFIG_HOME", std::filesystem::absolute(pattern).c_str(), 1);
  host::HeadlessHost host;
  platform::Start(host);

  // A full game table, as the game writes it.
  for (int i = 0; i < 5; ++i) {
    std::snprintf(Dialog.NameBuffer, sizeof Dialog.NameBuffer, "player%d", i);
    Game.frameCount = 1000 * (i + 1);
    RecordScore();
  }
  std::FILE* in = std::fopen(platform::registry::RegistryFilePath().c_str(), "rb");
  std::string table(8192, '\0');
  table.resize(std::fread(table.data(), 1, table.size(), in));
  std::fclose(in);
  const std::string wide = DeepKeys(platform::registry::kMaxKeyDepth, platform::registry::kMaxRegistryFileSize);
  if (!limitOnly) {
    std::printf("registry_table_bytes %zu bytes\n", table.size());
    std::printf("registry_parse_table_us %.1f us\n", MicrosecondsPerCall(2000, [&] { Parses(table); }));

    std::string deep = "quillon-registry 2\n[61";
    for (int i = 1; i < 10000; ++i) deep += "\\61";
    deep += "]\nend\n";
    std::printf("registry_refuse_deep10000_us %.1f us (%zu bytes, parsed: %d)\n",
                MicrosecondsPerCall(200, [&] { Parses(deep); }), deep.size(), Parses(deep));

    const long before = PeakKilobytes();
    const std::string flat = DeepKeys(1, platform::registry::kMaxRegistryFileSize);
    std::printf("registry_parse_2mb_keys512deep_ms %.1f ms (parsed: %d)\n",
                MicrosecondsPerCall(3, [&] { Parses(wide); }) / 1000, Parses(wide));
    std::printf("registry_parse_2mb_flatkeys_ms %.1f ms (parsed: %d)\n",
                MicrosecondsPerCall(3, [&] { Parses(flat); }) / 1000, Parses(flat));
    std::printf("registry_parse_2mb_peak_growth_mb %.1f MB\n", (PeakKilobytes() - before) / 1024.0);

    // One stored run (one read, one synced replacement) and one ranking read.
    int n = 0;
    std::printf("record_score_ms %.2f ms\n", MicrosecondsPerCall(50, [&] {
                  std::snprintf(Dialog.NameBuffer, sizeof Dialog.NameBuffer, "run%d", n++);
                  Game.frameCount = 10 * n;
                  RecordScore();
                }) / 1000);
    HighScoreEntry entries[5];
    bool readable[5];
    std::printf("ranking_read_us %.1f us\n", MicrosecondsPerCall(500, [&] { ReadHighScores(entries, readable, 5); }));
  }

  // Ranking reads of files at the size limit, the table behind each filler.
  const size_t header = wide.find('\n') + 1;
  RankingReadOfLargeFile("keys512deep", AtTheLimit(table, wide.substr(header, wide.rfind("end\n") - header)));
  std::string flatKeys;
  for (int i = 0; flatKeys.size() < platform::registry::kMaxRegistryFileSize; ++i) {
    flatKeys += '[';
    for (unsigned char c : std::to_string(i)) flatKeys += {"0123456789abcdef"[c >> 4], "0123456789abcdef"[c & 15]};
    flatKeys += "]\n";
  }
  RankingReadOfLargeFile("flatkeys", AtTheLimit(table, flatKeys));
  std::string values = "[736f667477617265\\5175696c6c6f6e]\n";
  for (int i = 0; values.size() < platform::registry::kMaxRegistryFileSize; ++i) {
    for (unsigned char c : std::to_string(i)) values += {"0123456789abcdef"[c >> 4], "0123456789abcdef"[c & 15]};
    values += "=dword:1\n";
  }
  RankingReadOfLargeFile("valuesinthetable", AtTheLimit(table, values));
  std::string names;
  for (int i = 0; names.size() < platform::registry::kMaxRegistryFileSize; ++i) {
    names += "[6b3" + std::to_string(i % 10) + "]\n";
    names += std::string(2 * 4000, '6');
    for (unsigned char c : std::to_string(100000 + i)) names += {"0123456789abcdef"[c >> 4], "0123456789abcdef"[c & 15]};
    names += "=binary:" + std::string(400, 'a') + "\n";
  }
  RankingReadOfLargeFile("longnames", AtTheLimit(table, names));
  RankingReadOfLargeFile("comments", AtTheLimit(table, Repeated("# " + std::string(100, 'c') + "\n")));
  // The table's own values first, then as many tiny values in its key as fit
  // (names of one to three bytes, no payload): every name looked for lies
  // behind all of them.
  {
    const size_t key = table.find("\n[736f667477617265\\5175696c6c6f6e]");
    const size_t end = table.rfind("\nend");
    std::string tiny = "quillon-registry 2\n" + table.substr(key + 1, end - key);
    for (int i = 0;; ++i) {
      std::string line;
      for (unsigned char c : std::to_string(i % 1000000)) line += {"0123456789abcdef"[c >> 4], "0123456789abcdef"[c & 15]};
      line.resize(std::min<size_t>(line.size(), 6));
      line += "=0:\n";
      if (tiny.size() + line.size() + 4 > platform::registry::kMaxRegistryFileSize) break;
      tiny += line;
    }
    RankingReadOfLargeFile("tinyvaluesafterthetable", tiny + "end\n");
    // Names of the sizes the table's own have (five and six bytes), all
    // different, after the table: every line passed is one more name kept.
    std::string same = "quillon-registry 2\n" + table.substr(key + 1, end - key);
    for (int i = 0;; ++i) {
      std::string line;
      int n = i / 2;
      for (int k = 0; k < 5 + i % 2; ++k, n /= 26) {
        const unsigned char c = static_cast<unsigned char>('a' + n % 26);
        line += {"0123456789abcdef"[c >> 4], "0123456789abcdef"[c & 15]};
      }
      line += "=0:\n";
      if (same.size() + line.size() + 4 > platform::registry::kMaxRegistryFileSize) break;
      same += line;
    }
    RankingReadOfLargeFile("samesizevaluesafterthetable", same + "end\n");
  }
  // The table's key holding only names of one to three bytes, each another,
  // or only lines of the default value: the names read are missing.
  {
    const std::string keyLine = "quillon-registry 2\n[736f667477617265\\5175696c6c6f6e]\n";
    std::string distinct = keyLine;
    for (int n = 0;; ++n) {
      std::string line;
      for (int m = n; m > 0 || line.empty(); m /= 255) {
        const int c = m % 255 + 1;  // never a zero byte
        line += {"0123456789abcdef"[c >> 4], "0123456789abcdef"[c & 15]};
      }
      line += "=0:\n";
      if (distinct.size() + line.size() + 4 > platform::registry::kMaxRegistryFileSize) break;
      distinct += line;
    }
    RankingReadOfLargeFile("tinydistinctnamesmissing", distinct + "end\n");
    std::string defaults = keyLine;
    while (defaults.size() + 8 <= platform::registry::kMaxRegistryFileSize) defaults += "=0:\n";
    RankingReadOfLargeFile("defaultvaluesmissing", defaults + "end\n");
  }

  platform::Stop();
  std::filesystem::remove_all(pattern);
  return 0;
}
