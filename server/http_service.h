// The server's routes, from a request head to its answer:
//   GET /~orwin/cgi-bin/hiscore/hiscore.cgi?...  a submission from the game
//   GET /                                        the ranking page
//   GET /ranking.json                            the ranking for programs
// HEAD is answered as GET without the body. The store is called
// synchronously: the connections run this on the request threads.
#pragma once

#include <string>
#include <string_view>

#include "server/http_message.h"

namespace scores {

class ScoreStore;
class SubmissionWriter;
class RateLimiter;

// The path of the game's submission.
constexpr const char* kSubmissionPath = "/~orwin/cgi-bin/hiscore/hiscore.cgi";

class ScoreService {
 public:
  // The store, writer and limiter must outlive the service.
  ScoreService(ScoreStore& store, SubmissionWriter& writer, RateLimiter& limiter)
      : store_(store), writer_(writer), limiter_(limiter) {}

  // The answer to a complete request head; `request.client` names the client.
  HttpResponse Handle(const HttpRequest& request);

 private:
  HttpResponse Submission(const HttpRequest& request);
  HttpResponse Ranking(bool json);

  ScoreStore& store_;
  SubmissionWriter& writer_;
  RateLimiter& limiter_;
};

// A page with a heading and one sentence, as every refusal is answered.
HttpResponse MessageResponse(int status, std::string_view title, std::string_view text);

// The answer to a head refused before it reached the routes (malformed,
// too large, a body announced); the connection closes after it.
HttpResponse RefusedHeadResponse(int status);

}  // namespace scores
