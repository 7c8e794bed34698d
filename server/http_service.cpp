#include "server/http_service.h"

#include <sys/socket.h>

#include <vector>

#include "server/client_address.h"
#include "server/pages.h"
#include "server/rate_limiter.h"
#include "server/score_store.h"
#include "server/submission_query.h"
#include "server/submission_writer.h"

namespace scores {
namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";

void SendPage(httplib::Response& res, int status, const std::string& page) {
  res.status = status;
  res.set_content(page, kHtml);
}

void SendMessage(httplib::Response& res, int status, std::string_view title, std::string_view text) {
  SendPage(res, status, MessagePage(title, text));
}

// The raw query of a request target, still percent-encoded.
std::string_view RawQuery(const std::string& target) {
  const size_t q = target.find('?');
  return q == std::string::npos ? std::string_view() : std::string_view(target).substr(q + 1);
}

// The client: the peer, or for the trusted proxy the last address of its
// X-Forwarded-For lines joined.
std::string Client(const httplib::Request& req, const std::string& trustedProxy) {
  std::string forwarded;
  const auto [first, last] = req.headers.equal_range("X-Forwarded-For");
  for (auto it = first; it != last; ++it) forwarded += (forwarded.empty() ? "" : ",") + it->second;
  const std::string peer = NormalAddress(req.remote_addr);
  return ClientAddress(peer.empty() ? req.remote_addr : peer, forwarded, trustedProxy);
}

}  // namespace

bool ScoreHttpServer::Bind(const std::string& host, int& port) {
  if (port == 0) {
    port = bind_to_any_port(host);
    if (port <= 0) return false;
  } else if (!bind_to_port(host, port)) {
    return false;
  }
  // Listening again on a listening socket only changes its queue's length.
  return ::listen(svr_sock_, SOMAXCONN) == 0;
}

void InstallScoreService(httplib::Server& server, ScoreStore& store, SubmissionWriter& writer, RateLimiter& limiter,
                         const ServiceSettings& settings) {
  const int threads = settings.threads;
  server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  server.set_tcp_nodelay(true);  // a page goes out in two writes: no waiting on the first
  server.set_keep_alive_max_count(100);
  server.set_keep_alive_timeout(2);
  server.set_read_timeout(5);
  server.set_write_timeout(5);
  server.set_payload_max_length(8 * 1024);
  server.set_default_headers({
      {"X-Content-Type-Options", "nosniff"},
      {"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'"},
      {"Referrer-Policy", "no-referrer"},
  });

  server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    if (req.target.size() <= kMaxTargetBytes) return httplib::Server::HandlerResponse::Unhandled;
    SendMessage(res, 414, "URLが長すぎます", "この問い合わせは受け付けられません。");
    return httplib::Server::HandlerResponse::Handled;
  });

  server.Get("/", [&store](const httplib::Request&, httplib::Response& res) {
    std::vector<RankedEntry> top;
    if (!store.Top(kRankingSize, top)) return SendMessage(res, 503, "読み込めません", "ランキングを読み込めませんでした。");
    res.set_header("Cache-Control", "no-cache");
    SendPage(res, 200, RankingPage(top));
  });

  server.Get("/ranking.json", [&store](const httplib::Request&, httplib::Response& res) {
    std::vector<RankedEntry> top;
    if (!store.Top(kRankingSize, top)) {
      res.status = 503;
      return res.set_content("{\"error\":\"the ranking cannot be read\"}\n", "application/json");
    }
    res.set_header("Cache-Control", "no-cache");
    res.set_content(RankingJson(top), "application/json");
  });

  const std::string trustedProxy = settings.trustedProxy;
  server.Get(R"(/~orwin/cgi-bin/hiscore/hiscore\.cgi)", [&store, &writer, &limiter, trustedProxy](const httplib::Request& req,
                                                                        httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    int retryAfter = 0;
    if (!limiter.Allow(Client(req, trustedProxy), RateLimiter::Clock::now(), retryAfter)) {
      res.set_header("Retry-After", std::to_string(retryAfter));
      return SendMessage(res, 429, "送信が多すぎます",
                         "この接続元からの送信が多すぎます。" + std::to_string(retryAfter) +
                             "秒ほど待ってからもう一度送信してください。");
    }
    const ParsedQuery parsed = ParseSubmissionQuery(RawQuery(req.target));
    if (parsed.rejection != Rejection::kNone)
      return SendMessage(res, parsed.rejection == Rejection::kQueryTooLong ? 414 : 400, "登録できません",
                         RejectionText(parsed));
    const std::optional<StoredResult> stored = writer.Submit(parsed.submission);
    if (!stored)
      return SendMessage(res, 503, "登録できません",
                         "スコアを保存できませんでした。しばらくしてからもう一度送信してください。");
    // The score is stored: a ranking that cannot be read only leaves the table out.
    std::vector<RankedEntry> around;
    store.Around(parsed.submission.name, kAroundEntry, kAroundEntry, around);
    SendPage(res, 200, SubmissionPage(parsed.submission, *stored, around));
  });

  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.status == 404) SendMessage(res, 404, "ページがありません", "このアドレスにページはありません。");
  });
}

}  // namespace scores
