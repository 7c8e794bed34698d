// The server's routes on an HTTP server:
//   GET /~orwin/cgi-bin/hiscore/hiscore.cgi?...  a submission from the game
//   GET /                                        the ranking page
//   GET /ranking.json                            the ranking for programs
#pragma once

#include <httplib.h>

#include <string>

namespace scores {

class ScoreStore;
class SubmissionWriter;
class RateLimiter;

// The path of the game's submission.
constexpr const char* kSubmissionPath = "/~orwin/cgi-bin/hiscore/hiscore.cgi";
// The longest request target taken; longer ones get 414.
constexpr size_t kMaxTargetBytes = 1024;

struct ServiceSettings {
  int threads = 64;
  std::string trustedProxy;  // empty: none
};

// httplib's server, listening with a queue deep enough for a burst of new
// connections (the library's own queue of 5 drops the connection attempts
// beyond it, and their clients retry only a second later).
class ScoreHttpServer : public httplib::Server {
 public:
  // Binds to host:port, or any free port when `port` is 0 (then set to the
  // port taken); false when that fails.
  bool Bind(const std::string& host, int& port);
};

// Installs the routes and the connection settings. The store, writer and
// limiter must outlive the server.
void InstallScoreService(httplib::Server& server, ScoreStore& store, SubmissionWriter& writer, RateLimiter& limiter,
                         const ServiceSettings& settings);

}  // namespace scores
