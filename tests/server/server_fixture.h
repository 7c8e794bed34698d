// A fixture with a score server on a loopback port: a fresh SQLite store, a
// writer with a fixed clock, the rate limiter and the HTTP front, run on a
// thread of its own and stopped at the end of each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "server/http_server.h"
#include "server/http_service.h"
#include "server/rate_limiter.h"
#include "server/score_store.h"
#include "server/submission_writer.h"
#include "tests/server/server_test_support.h"

namespace scores::test {

class ServerFixture : public ::testing::Test {
 protected:
  // Sets port_; a failure ends the test.
  void StartServer(const ServiceSettings& settings, int perMinute, const std::string& listen = "127.0.0.1") {
    std::string error;
    store_ = ScoreStore::Open(FreshDirectory() + "/scores.db", error);
    ASSERT_TRUE(store_) << error;
    writer_ = std::make_unique<SubmissionWriter>(*store_, [] { return int64_t{1234567890123}; });
    limiter_ = std::make_unique<RateLimiter>(perMinute);
    service_ = std::make_unique<ScoreService>(*store_, *writer_, *limiter_);
    server_ = std::make_unique<HttpServer>(*service_, settings);
    ASSERT_TRUE(server_->Bind(listen, port_, error)) << error;
    thread_ = std::thread([this] { server_->Run(); });
  }
  void TearDown() override {
    if (server_) server_->Stop();
    if (thread_.joinable()) thread_.join();
    if (writer_) writer_->Stop();
  }

  std::unique_ptr<ScoreStore> store_;
  std::unique_ptr<SubmissionWriter> writer_;
  std::unique_ptr<RateLimiter> limiter_;
  std::unique_ptr<ScoreService> service_;
  std::unique_ptr<HttpServer> server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace scores::test
