// Several copies of the game on one score table: runs confirmed at once by two
// processes are all kept, and a process killed while it stores a run leaves
// the table as it was before that run or after it, never a mix.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game/high_scores.h"
#include "platform/registry/registry_format.h"
#include "tests/game/game_fixture.h"

namespace gametest {
namespace {

using Table = std::vector<std::pair<std::string, uint32_t>>;
using Finished = std::pair<std::string, uint32_t>;  // a run: name and score

class ScoreTableProcesses : public GameRecordsTest {
 protected:
  void SetUp() override { quillon::SetRandomState(777); }

  static void Record(const Finished& run) {
    std::snprintf(Dialog.NameBuffer, sizeof Dialog.NameBuffer, "%s", run.first.c_str());
    Game.frameCount = static_cast<int32_t>(run.second) * 10;
    RecordScore();
  }

  // The stored table; every entry with a score must pass its check.
  static Table Stored() {
    HighScoreEntry entries[5];
    bool readable[5] = {};
    Table table;
    if (!ReadHighScores(entries, readable, 5)) return table;
    for (int i = 0; i < 5; ++i) {
      EXPECT_TRUE(readable[i]) << "entry " << i;
      if (entries[i].score != 0) {
        EXPECT_TRUE(PassesCheck(entries[i].name, entries[i].score, entries[i].check)) << entries[i].name;
      }
      table.emplace_back(entries[i].name, entries[i].score);
    }
    return table;
  }

  static std::string RegistryText() {
    std::ifstream in(std::string(std::getenv("XDG_CONFIG_HOME")) + "/quillon/registry", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Forks a process that records runs; it starts when `go` is closed.
  static pid_t Recorder(const std::vector<Finished>& runs, int go[2]) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    ::close(go[1]);
    char c;
    while (::read(go[0], &c, 1) > 0) {
    }
    for (const Finished& run : runs) Record(run);
    _exit(0);
  }
};

TEST_F(ScoreTableProcesses, TwoProcessesRecordingAtOnceKeepEveryRun) {
  // Interleaved scores: a lost run would leave a gap among the best five.
  constexpr int kRuns = 25;
  std::vector<Finished> first, second;
  for (int i = 0; i < kRuns; ++i) {
    first.emplace_back("a" + std::to_string(i), 2 * i + 1);
    second.emplace_back("b" + std::to_string(i), 2 * i + 2);
  }
  const Table best = {{"b24", 50}, {"a24", 49}, {"b23", 48}, {"a23", 47}, {"b22", 46}};
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    UseConfigDirectory("TwoProcesses" + std::to_string(round));
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    const pid_t writers[] = {Recorder(first, go), Recorder(second, go)};
    ::close(go[0]);
    ::close(go[1]);
    for (pid_t pid : writers) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(Stored(), best);
  }
}

TEST_F(ScoreTableProcesses, AProcessKilledWhileRecordingLeavesAWholeTable) {
  const std::vector<Finished> runs = {{"p", 30}, {"q", 10}, {"r", 50}, {"p", 60}, {"s", 20}, {"t", 40},
                                 {"u", 70}, {"q", 35}, {"v", 5},  {"w", 80}, {"x", 45}, {"y", 90}};
  // The table after each number of runs, from an undisturbed recording.
  UseConfigDirectory("KilledReference");
  std::vector<Table> states = {Stored()};
  const auto start = std::chrono::steady_clock::now();
  for (const Finished& run : runs) {
    Record(run);
    states.push_back(Stored());
  }
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

  std::mt19937 random(20240601);
  std::uniform_int_distribution<int64_t> delay(0, span.count() + span.count() / 4);
  std::vector<int> seen(states.size(), 0);
  for (int attempt = 0; attempt < 40; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    UseConfigDirectory("Killed" + std::to_string(attempt));
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    const pid_t child = Recorder(runs, go);
    ::close(go[0]);
    ::close(go[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    // Whatever is on disk is a whole file of one of the states.
    const std::string text = RegistryText();
    if (!text.empty()) {
      platform::registry::Tree tree;
      std::string error;
      EXPECT_TRUE(platform::registry::ParseRegistry(text, tree, &error)) << error;
    }
    const Table table = Stored();
    size_t k = 0;
    while (k < states.size() && states[k] != table) ++k;
    ASSERT_LT(k, states.size()) << "a table that no number of runs gives";
    ++seen[k];
  }
  int distinct = 0;
  for (int n : seen) distinct += n > 0;
  // The kills fell at different points (not all before or after the runs).
  EXPECT_GE(distinct, 2);
}

}  // namespace
}  // namespace gametest
