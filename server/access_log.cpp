#include "server/access_log.h"

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <utility>

namespace scores {
namespace {

constexpr size_t kMaxLoggedTarget = 300;
// Connection events (timeouts, failed reads, refused connections) come by
// the thousand in an attack: past this many in a second they are counted,
// not written, and the count follows with the next second's first event.
constexpr int kMaxEventsPerSecond = 20;

std::string Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const int ms =
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm utc;
  gmtime_r(&seconds, &utc);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, ms);
  return text;
}

void AppendEscaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b > 0x20 && b < 0x7f) {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
}

// One write, so that lines from several threads never interleave.
void WriteLine(std::string line) {
  line += '\n';
  for (size_t done = 0; done < line.size();) {
    const ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace

std::string LoggedTarget(std::string_view target) {
  std::string out;
  const size_t q = target.find('?');
  AppendEscaped(out, target.substr(0, q));
  if (q != std::string_view::npos) {
    out += '?';
    std::string_view query = target.substr(q + 1);
    for (;;) {
      const size_t amp = query.find('&');
      const std::string_view field = query.substr(0, amp);
      if (field.starts_with("check="))
        out += "check=-";
      else
        AppendEscaped(out, field);
      if (amp == std::string_view::npos) break;
      out += '&';
      query.remove_prefix(amp + 1);
    }
  }
  if (out.size() > kMaxLoggedTarget) out.replace(kMaxLoggedTarget - 3, std::string::npos, "...");
  return out;
}

void LogRequest(std::string_view client, std::string_view method, std::string_view target, int status, double ms,
                std::string_view note) {
  std::string line = Now();
  line += ' ';
  line += client;
  line += ' ';
  AppendEscaped(line, method.empty() ? "-" : method);
  line += ' ';
  line += target.empty() ? "-" : LoggedTarget(target);
  char tail[48];
  std::snprintf(tail, sizeof tail, " %d %.1fms", status, ms);
  line += tail;
  if (!note.empty()) line.append(" ").append(note);
  WriteLine(std::move(line));
}

void LogEvent(std::string_view client, std::string_view what) {
  static std::mutex mutex;
  static int64_t second = 0;
  static int written = 0, leftOut = 0;
  const int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
  int leftOutBefore = 0;
  {
    std::lock_guard lock(mutex);
    if (now != second) {
      second = now;
      written = 0;
      leftOutBefore = std::exchange(leftOut, 0);
    }
    if (++written > kMaxEventsPerSecond) {
      ++leftOut;
      return;
    }
  }
  if (leftOutBefore > 0)
    WriteLine(Now() + " - - " + std::to_string(leftOutBefore) + " more connection events left out of the log");
  std::string line = Now();
  line += ' ';
  line += client;
  line += " - ";
  line += what;
  WriteLine(std::move(line));
}

}  // namespace scores
