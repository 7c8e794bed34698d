// The routes over real HTTP on a loopback port: the answers to submissions
// (stored, refused, too many, too long), the ranking in both forms, and
// unknown paths.
#include <gtest/gtest.h>

#include <httplib.h>

#include <thread>

#include "game/score_submission.h"
#include "tests/server/server_fixture.h"

namespace scores {
namespace {

class HttpServiceTest : public test::ServerFixture {
 protected:
  void Start(int perMinute, std::string trustedProxy = {}, const std::string& listen = "127.0.0.1") {
    ServiceSettings settings;
    settings.threads = 4;
    settings.trustedProxy = std::move(trustedProxy);
    StartServer(settings, perMinute, listen);
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
  }
  static std::string SubmitPath(const Submission& s) {
    return std::string(kSubmissionPath) + "?name=" + EncodeName(s.name.c_str()) + "&score=" + std::to_string(s.score) +
           "&check=" + std::to_string(s.check) + "&data=0&type=c";
  }
  // Behind a proxy on the loopback address: the client is the last address
  // of the X-Forwarded-For lines, here the second of two.
  void CheckTheLimitPerClientBehindTheProxy() {
    auto from = [&](const char* client, const Submission& s) {
      return client_->Get(SubmitPath(s), {{"X-Forwarded-For", "203.0.113.9"},
                                          {"X-Forwarded-For", std::string("10.0.0.9, ") + client}});
    };
    EXPECT_EQ(from("198.51.100.1", test::Valid("one", 1))->status, 200);
    EXPECT_EQ(from("198.51.100.1", test::Valid("two", 2))->status, 200);
    auto res = from("198.51.100.1", test::Valid("three", 3));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 429);
    EXPECT_EQ(res->get_header_value("Retry-After"), "30");
    EXPECT_EQ(Count(), 2) << "a refused submission is not stored";
    EXPECT_EQ(from("198.51.100.2", test::Valid("three", 3))->status, 200) << "another client";
    EXPECT_EQ(client_->Get("/")->status, 200) << "pages are not limited";
  }
  int64_t Count() {
    int64_t n = -1;
    EXPECT_TRUE(store_->Count(n));
    return n;
  }

  std::unique_ptr<httplib::Client> client_;
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(HttpServiceTest, SubmissionsAndTheRanking) {
  Start(0);
  // Stored, then shown in both forms of the ranking.
  auto res = client_->Get(SubmitPath(test::Valid("a b", 300)));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(res->get_header_value("Content-Security-Policy"),
            "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'")
      << "no scripts, and no page may frame it";
  EXPECT_EQ(res->get_header_value("X-Content-Type-Options"), "nosniff");
  EXPECT_TRUE(Contains(res->body, "「a b」のスコア 300 を登録しました。"));
  EXPECT_TRUE(Contains(res->body, "<tr class=\"mine\""));
  res = client_->Get("/ranking.json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
  EXPECT_EQ(res->body, "{\"ranking\":[\n{\"rank\":1,\"name\":\"a b\",\"score\":300,\"date\":\"2009-02-13T23:31:30Z\"}\n]}\n");
  res = client_->Get("/");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_TRUE(Contains(res->body, "<td class=\"name\">a b</td>"));

  // Refused: the answer says why, and nothing changes.
  Submission forged = test::Valid("a b", 300);
  forged.score = 900;
  struct Refusal {
    std::string path;
    int status;
    const char* says;
  };
  const Refusal refusals[] = {
      {SubmitPath(forged), 400, "チェック値が名前とスコアに合いません。"},
      {SubmitPath(test::Valid("a\x1b[2J", 5)), 400, "名前に制御文字（0x01〜0x1Fと0x7F）は使えません。"},
      {std::string(kSubmissionPath) + "?name=a%2&score=1&check=0&data=0&type=c", 400, "名前の符号化が正しくありません。"},
      {std::string(kSubmissionPath), 400, "項目「name」がありません。"},
      {std::string(kSubmissionPath) + "?name=" + std::string(600, 'a'), 414, "問い合わせが長すぎます。"},
      {std::string(kSubmissionPath) + "?name=" + std::string(2000, 'a'), 414, "URLが長すぎます"},
      {"/~orwin/cgi-bin/hiscore/hiscoreXcgi", 404, "ページがありません"},
      {"/nothing", 404, "ページがありません"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.path.substr(0, 80));
    res = client_->Get(r.path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, r.status);
    EXPECT_TRUE(Contains(res->body, r.says)) << res->body;
  }
  std::optional<RankedEntry> entry;
  ASSERT_TRUE(store_->Find("a b", entry));
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->score, 300u);
  EXPECT_EQ(Count(), 1);

  // A worse run: answered, and the ranking stays.
  res = client_->Get(SubmitPath(test::Valid("a b", 10)));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_TRUE(Contains(res->body, "「a b」には 300 が登録済みです。"));
}

TEST_F(HttpServiceTest, SubmissionsPerAddressAreLimited) {
  Start(2, "127.0.0.1");
  CheckTheLimitPerClientBehindTheProxy();
}

TEST_F(HttpServiceTest, AnIpv4ProxyOnADualStackListenerIsStillTrusted) {
  Start(2, "127.0.0.1", "::");  // the proxy arrives as ::ffff:127.0.0.1
  CheckTheLimitPerClientBehindTheProxy();
}

}  // namespace
}  // namespace scores
