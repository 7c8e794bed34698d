/*
 * Keeps armed failures by call name, and recorded call lines, in function-local statics built on
 * first use. InjectFailure fills the table and raises the flag that lets ShouldFail reach
 * ShouldFailArmed, which uses up the entry's counters. StopDiagnostics empties both stores and
 * lowers both flags.
 */
#include "platform/diagnostics.h"

#include <map>

#include "platform/service_lifecycle.h"

namespace platform {
namespace {

struct Failure {
  int skip = 0;
  int count = -1;
};

std::map<std::string, Failure, std::less<>>& Failures() {
  static std::map<std::string, Failure, std::less<>> failures;
  return failures;
}

std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

}  // namespace

bool g_failuresArmed = false;
bool g_callLogEnabled = false;

void InjectFailure(const std::string& call, int skip, int count) {
  Failures()[call] = Failure{skip, count};
  g_failuresArmed = true;
}

void ClearFailures() {
  Failures().clear();
  g_failuresArmed = false;
}

bool ShouldFailArmed(std::string_view call) {
  auto& failures = Failures();
  if (failures.empty()) return false;
  auto it = failures.find(call);
  if (it == failures.end()) return false;
  Failure& f = it->second;
  // With skip 1 and count 2, the first call passes, the next two fail and later ones pass. A
  // negative count is never decremented, so it keeps failing.
  if (f.skip > 0) {
    --f.skip;
    return false;
  }
  if (f.count == 0) return false;
  if (f.count > 0) --f.count;
  return true;
}

void EnableCallLog(bool enabled) { g_callLogEnabled = enabled; }
void LogCall(std::string line) {
  if (g_callLogEnabled) Log().push_back(std::move(line));
}
const std::vector<std::string>& CallLog() { return Log(); }
void ClearCallLog() { Log().clear(); }

void StopDiagnostics() {
  ClearFailures();
  EnableCallLog(false);
  ClearCallLog();
}

}  // namespace platform
