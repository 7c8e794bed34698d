// The request log on stderr, one line per request or connection event, for
// journald to keep under the unit:
//   2026-12-19T18:30:00.123Z 203.0.113.9 GET /ranking.json 200 0.8ms
//   2026-12-19T18:30:05.001Z 203.0.113.9 - head not complete after 5.0s
// Paths are logged without the submission's check value and with control
// and non-ASCII bytes escaped, so a line is always one line.
#pragma once

#include <string>
#include <string_view>

namespace scores {

// The target as logged: the value of a `check` query field replaced by "-",
// bytes outside printable ASCII as %XX, at most 300 bytes.
std::string LoggedTarget(std::string_view target);

// "<time> <client> <method> <target> <status> <ms>ms[ <note>]"
void LogRequest(std::string_view client, std::string_view method, std::string_view target, int status, double ms,
                std::string_view note = {});
// "<time> <client> - <what>"; at most 20 a second, the rest counted in a
// line of their own.
void LogEvent(std::string_view client, std::string_view what);

}  // namespace scores
