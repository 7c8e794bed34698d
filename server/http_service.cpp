/*
 * Chooses the answer to a request by its method and path, and builds it from the store, the writer
 * and the pages. A ranking is read and rendered as HTML or JSON; a submission passes the rate
 * limiter, the parser and the writer in that order, and the first to refuse decides the answer.
 * The service keeps no state of its own between requests, only references to the objects it calls.
 */
#include "server/http_service.h"

#include <vector>

#include "server/pages.h"
#include "server/rate_limiter.h"
#include "server/request_parser.h"
#include "server/score_store.h"
#include "server/submission_query.h"
#include "server/submission_writer.h"

namespace scores {
namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr const char* kJson = "application/json";

HttpResponse Page(int status, std::string page) {
  HttpResponse res;
  res.status = status;
  res.contentType = kHtml;
  res.body = std::move(page);
  return res;
}

}  // namespace

HttpResponse MessageResponse(int status, std::string_view title, std::string_view text) {
  return Page(status, MessagePage(title, text));
}

// A status other than 431 and 505 is answered as 400, whatever was passed in.
HttpResponse RefusedHeadResponse(int status) {
  HttpResponse res;
  if (status == 431) res = MessageResponse(431, "要求が大きすぎます", "要求のヘッダーが大きすぎます。");
  else if (status == 505) res = MessageResponse(505, "対応していません", "このHTTPのバージョンには対応していません。");
  else res = MessageResponse(400, "不正な要求です", "要求の形式が正しくありません。");
  res.close = true;
  return res;
}

HttpResponse ScoreService::Handle(const HttpRequest& request) {
  if (request.targetTooLong) return MessageResponse(414, "URLが長すぎます", "この問い合わせは受け付けられません。");
  if (request.method != "GET" && request.method != "HEAD") {
    HttpResponse res = MessageResponse(405, "使えない要求です", "このサーバーは GET と HEAD だけを受け付けます。");
    res.headers.emplace_back("Allow", "GET, HEAD");
    return res;
  }
  // The query is cut off first, so "/?x=1" is still the ranking page. The match is exact:
  // "/ranking.json/" gets 404.
  const std::string_view path = TargetPath(request.target);
  if (path == kSubmissionPath) return Submission(request);
  if (path == "/") return Ranking(false);
  if (path == "/ranking.json") return Ranking(true);
  return MessageResponse(404, "ページがありません", "このアドレスにページはありません。");
}

HttpResponse ScoreService::Ranking(bool json) {
  std::vector<RankedEntry> top;
  HttpResponse res;
  // A failed read is told apart from an empty ranking, which is a normal 200. Programs get the
  // error as JSON too, so they need not parse a page.
  if (!store_.Top(kRankingSize, top)) {
    if (!json) return MessageResponse(503, "読み込めません", "ランキングを読み込めませんでした。");
    res.status = 503;
    res.contentType = kJson;
    res.body = "{\"error\":\"the ranking cannot be read\"}\n";
    return res;
  }
  res = json ? HttpResponse{200, kJson, {}, RankingJson(top)} : Page(200, RankingPage(top));
  // A cache may keep the ranking but has to check with the server before using it again.
  res.headers.emplace_back("Cache-Control", "no-cache");
  return res;
}

HttpResponse ScoreService::Submission(const HttpRequest& request) {
  // The lambda gives the different outcomes one way out, so that refusals and successes alike get
  // the no-store header below.
  HttpResponse res = [&] {
    int retryAfter = 0;
    // Asked before the query is parsed, so malformed submissions count against the client as well.
    if (!limiter_.Allow(request.client, RateLimiter::Clock::now(), retryAfter)) {
      HttpResponse limited = MessageResponse(429, "送信が多すぎます",
                                             "この接続元からの送信が多すぎます。" + std::to_string(retryAfter) +
                                                 "秒ほど待ってからもう一度送信してください。");
      limited.headers.emplace_back("Retry-After", std::to_string(retryAfter));
      return limited;
    }
    const ParsedQuery parsed = ParseSubmissionQuery(TargetQuery(request.target));
    if (parsed.rejection != Rejection::kNone)
      return MessageResponse(parsed.rejection == Rejection::kQueryTooLong ? 414 : 400, "登録できません",
                             RejectionText(parsed));
    // An empty result means the score was not saved; the client is asked to try again later.
    const std::optional<StoredResult> stored = writer_.Submit(parsed.submission);
    if (!stored)
      return MessageResponse(503, "登録できません",
                             "スコアを保存できませんでした。しばらくしてからもう一度送信してください。");
    // The score is stored: a ranking that cannot be read only leaves the table out.
    std::vector<RankedEntry> around;
    // Read after the submission, so that the table can show the new score in its place.
    store_.Around(parsed.submission.name, kAroundEntry, kAroundEntry, around);
    return Page(200, SubmissionPage(parsed.submission, *stored, around));
  }();
  res.headers.emplace_back("Cache-Control", "no-store");
  return res;
}

}  // namespace scores
