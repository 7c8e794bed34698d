// The score table's cost: parsing the registry file (a game's table, and the
// largest hostile shapes the reader takes or refuses), the memory that takes,
// and one stored run and one ranking read on a real file. One line per figure:
//
//   registry_parse_table_us 12.3 us
#include <sys/resource.h>
#include <unistd.h>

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

}  // namespace

int main() {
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
  std::printf("registry_table_bytes %zu bytes\n", table.size());
  std::printf("registry_parse_table_us %.1f us\n", MicrosecondsPerCall(2000, [&] { Parses(table); }));

  std::string deep = "quillon-registry 2\n[61";
  for (int i = 1; i < 10000; ++i) deep += "\\61";
  deep += "]\nend\n";
  std::printf("registry_refuse_deep10000_us %.1f us (%zu bytes, parsed: %d)\n",
              MicrosecondsPerCall(200, [&] { Parses(deep); }), deep.size(), Parses(deep));

  const long before = PeakKilobytes();
  const std::string wide = DeepKeys(platform::registry::kMaxKeyDepth, platform::registry::kMaxRegistryFileSize);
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
  platform::Stop();
  std::filesystem::remove_all(pattern);
  return 0;
}
