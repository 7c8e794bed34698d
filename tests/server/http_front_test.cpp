// The HTTP front against clients that misbehave: heads sent too slowly,
// connections held open doing nothing, header floods, too many connections
// from one address, and a stop while slow clients are connected. The limits
// are set short here; the program's own are in HttpLimits.
#include <gtest/gtest.h>

#include <httplib.h>

#include <memory>
#include <thread>
#include <vector>

#include "tests/server/raw_connection.h"
#include "tests/server/server_fixture.h"

namespace scores {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class HttpFrontTest : public test::ServerFixture {
 protected:
  void SetUp() override {
    settings_.threads = 4;
    settings_.limits.headTimeout = 300ms;
    settings_.limits.idleTimeout = 300ms;
    settings_.limits.stopGrace = 500ms;
  }
  void Start() { StartServer(settings_, 0); }
  // GET / from a well-behaved client on a connection of its own.
  int RankingStatus() {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(2);
    const auto res = client.Get("/");
    return res ? res->status : -1;
  }
  bool WaitForOpenConnections(size_t n, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (server_->OpenConnections() != n && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
    return server_->OpenConnections() == n;
  }

  ServiceSettings settings_;
};

TEST_F(HttpFrontTest, AHeadSentTooSlowlyIsDroppedAtItsDeadline) {
  Start();
  test::RawConnection slow(port_);
  ASSERT_TRUE(slow.connected());
  const auto start = Clock::now();
  // A byte every 50 ms: each one would renew an idle timeout, never this deadline.
  const std::string head = "GET / HTTP/1.1\r\nHost: x\r\nX-Slow: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
  size_t sent = 0;
  while (sent < head.size() && slow.Send(head.substr(sent, 1)) && Clock::now() - start < 3s) {
    if (++sent % 4 == 0) {
      EXPECT_EQ(RankingStatus(), 200) << "others are answered meanwhile";
    }
    std::this_thread::sleep_for(50ms);
  }
  bool closed = false;
  EXPECT_EQ(slow.Read(2s, closed), "") << "no answer to half a head";
  EXPECT_TRUE(closed);
  EXPECT_LT(Clock::now() - start, 2s) << "dropped near its 300 ms deadline";
  EXPECT_LT(sent, head.size());
}

TEST_F(HttpFrontTest, IdleConnectionsNeitherHoldUpOthersNorStay) {
  settings_.limits.maxConnectionsPerAddress = 1000;
  settings_.limits.headTimeout = 2500ms;  // long enough to open them all on a busy machine
  Start();
  // Far more idle connections than request threads.
  std::vector<std::unique_ptr<test::RawConnection>> idle;
  for (int i = 0; i < 300; ++i) idle.push_back(std::make_unique<test::RawConnection>(port_));
  // A kept connection that has had its answer idles too, for its own limit.
  test::RawConnection kept(port_);
  ASSERT_TRUE(kept.Send("GET /ranking.json HTTP/1.1\r\nHost: x\r\n\r\n"));
  bool closed = false;
  EXPECT_NE(kept.Read(200ms, closed).find("200 OK"), std::string::npos);

  ASSERT_TRUE(WaitForOpenConnections(301, 2s));
  EXPECT_EQ(RankingStatus(), 200) << "answered while they are all held";
  EXPECT_GE(server_->OpenConnections(), 300u);
  EXPECT_TRUE(WaitForOpenConnections(0, 8s)) << server_->OpenConnections() << " still open";
  EXPECT_EQ(kept.Read(100ms, closed), "");
  EXPECT_TRUE(closed);
}

TEST_F(HttpFrontTest, HeaderFloodsAreRefusedAtTheLimits) {
  Start();
  struct Flood {
    const char* what;
    std::string head;  // sent in pieces until the server closes
    int repeat;
  };
  const Flood floods[] = {
      {"endless header lines", "X-Flood: 0123456789\r\n", 100000},
      {"one endless line", "X-Flood: " + std::string(1000, 'a'), 1000},
      {"a few too many lines", "X-A: b\r\n", 65},
  };
  for (const Flood& f : floods) {
    SCOPED_TRACE(f.what);
    test::RawConnection c(port_);
    ASSERT_TRUE(c.Send("GET / HTTP/1.1\r\nHost: x\r\n"));
    int sent = 0;
    while (sent < f.repeat && c.Send(f.head)) ++sent;
    if (sent == f.repeat) c.Send("\r\n");
    const std::string answer = c.ReadAll();
    EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 431") << answer.substr(0, 200);
    EXPECT_NE(answer.find("Connection: close"), std::string::npos);
    EXPECT_EQ(RankingStatus(), 200) << "and the server goes on";
  }
}

TEST_F(HttpFrontTest, AMalformedVersionIsRefusedAndAnotherIsUnsupported) {
  Start();
  struct Case {
    const char* head;
    const char* status;
  };
  const Case cases[] = {
      {"GET / HTTP/1.1\nHost: x\n\n", "HTTP/1.1 400"},
      {"GET / HTTP/1.x\r\nHost: x\r\n\r\n", "HTTP/1.1 400"},
      {"GET / HTTP/2.0\r\nHost: x\r\n\r\n", "HTTP/1.1 505"},
      {"GET / HTTP/0.9\r\nHost: x\r\n\r\n", "HTTP/1.1 505"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    test::RawConnection raw(port_);
    ASSERT_TRUE(raw.Send(c.head));
    const std::string answer = raw.ReadAll();
    EXPECT_EQ(answer.substr(0, 12), c.status) << answer.substr(0, 200);
    EXPECT_NE(answer.find("Connection: close"), std::string::npos);
  }
  // The same behind a request already answered on the connection.
  test::RawConnection raw(port_);
  ASSERT_TRUE(raw.Send("GET / HTTP/1.1\r\nHost: x\r\n\r\nGET / HTTP/2.0\r\nHost: x\r\n\r\n"));
  const std::string answers = raw.ReadAll();
  EXPECT_NE(answers.find("HTTP/1.1 505"), std::string::npos) << answers.substr(0, 200);
}

TEST_F(HttpFrontTest, ConnectionsPerAddressAndInAll) {
  settings_.limits.maxConnectionsPerAddress = 3;
  settings_.limits.maxConnections = 5;
  // The held connections must outlive the test's waits on a busy machine.
  settings_.limits.headTimeout = 30s;
  settings_.limits.idleTimeout = 30s;
  Start();
  std::vector<std::unique_ptr<test::RawConnection>> held;
  for (int i = 0; i < 3; ++i) held.push_back(std::make_unique<test::RawConnection>(port_, "127.0.0.2"));
  ASSERT_TRUE(WaitForOpenConnections(3, 2s));
  bool closed = false;
  test::RawConnection fourth(port_, "127.0.0.2");
  fourth.Read(1s, closed);
  EXPECT_TRUE(closed) << "a fourth from the same address is closed at once";
  EXPECT_EQ(RankingStatus(), 200) << "another address is served";
  ASSERT_TRUE(WaitForOpenConnections(3, 2s)) << "that client has gone";

  held.push_back(std::make_unique<test::RawConnection>(port_, "127.0.0.3"));
  held.push_back(std::make_unique<test::RawConnection>(port_, "127.0.0.4"));
  ASSERT_TRUE(WaitForOpenConnections(5, 2s));
  test::RawConnection sixth(port_, "127.0.0.5");
  sixth.Read(1s, closed);
  EXPECT_TRUE(closed) << "past the limit in all";
  held.clear();
  ASSERT_TRUE(WaitForOpenConnections(0, 2s));
  EXPECT_EQ(RankingStatus(), 200) << "room again once they close";
}

TEST_F(HttpFrontTest, AStopDoesNotWaitForSlowClients) {
  settings_.limits.headTimeout = 30s;  // the stop, not the deadline, must end them
  settings_.limits.maxConnectionsPerAddress = 100;
  Start();
  std::vector<std::unique_ptr<test::RawConnection>> slow;
  for (int i = 0; i < 50; ++i) {
    slow.push_back(std::make_unique<test::RawConnection>(port_));
    slow.back()->Send("GET / HTTP/1.1\r\nHo");
  }
  ASSERT_TRUE(WaitForOpenConnections(50, 2s));
  const auto start = Clock::now();
  server_->Stop();
  thread_.join();
  EXPECT_LT(Clock::now() - start, 1500ms);
  bool closed = false;
  EXPECT_EQ(slow.front()->Read(1s, closed), "");
  EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace scores
