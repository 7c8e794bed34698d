// Test hooks shared by every service of the stand-in: chosen calls can be made
// to fail, and the calls a test cares about can be recorded. Both are off
// unless a test turns them on; the real program never does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Makes the call named `call` (for example "CreateWindowExA" or
// "IDirectDraw::CreateSurface") fail: the first `skip` calls still succeed,
// then `count` calls fail (-1: every later call).
void InjectFailure(const std::string& call, int skip = 0, int count = -1);
void ClearFailures();
// Called by a service at the start of `call`: true when this call must fail.
// Inline and a single flag test while no failure is armed, since the blits
// ask on every copy.
extern bool g_failuresArmed;
bool ShouldFailArmed(std::string_view call);
inline bool ShouldFail(std::string_view call) { return g_failuresArmed && ShouldFailArmed(call); }

// The call log: services append one line per recorded call, for example
// "mciSendStringA play midi notify".
void EnableCallLog(bool enabled);
extern bool g_callLogEnabled;
inline bool CallLogEnabled() { return g_callLogEnabled; }
void LogCall(std::string line);
const std::vector<std::string>& CallLog();
void ClearCallLog();

}  // namespace platform
