// The HTTP front of the score server: event-driven on Asio and Beast. A few
// threads accept, read and write every connection; the answers are made on
// a pool of request threads, so a slow store never holds up reading, and a
// slow client holds only its socket and a small buffer, never a thread.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>

#include <atomic>
#include <chrono>
#include <string>

#include "server/connection_limits.h"
#include "server/http_connection.h"
#include "server/http_limits.h"

namespace scores {

class ScoreService;

class HttpServer {
 public:
  // The service must outlive the server.
  HttpServer(ScoreService& service, ServiceSettings settings);
  ~HttpServer();

  // Listens on host:port, or on any free port when `port` is 0 (then set to
  // the port taken); false with a message when that fails.
  bool Bind(const std::string& host, int& port, std::string& error);
  // Serves until Stop; returns once every connection has ended and every
  // request thread is done.
  void Run();
  // Any thread, any time (also before Run): stops accepting, closes idle
  // and reading connections, lets answers being made be written for the
  // stop's grace time, then closes whatever is left.
  void Stop();

  size_t OpenConnections() { return limits_.Open(); }

 private:
  void Accept();
  void OnAccepted(const boost::system::error_code& ec, boost::asio::ip::tcp::socket socket);
  // Closes what is still open once the deadline has passed.
  void AwaitConnections(std::chrono::steady_clock::time_point deadline);
  void NoteRefused(const std::string& peer, ConnectionLimits::Admission why);

  const ServiceSettings settings_;
  ConnectionLimits limits_;
  ConnectionRegistry registry_;
  boost::asio::io_context io_;
  boost::asio::strand<boost::asio::io_context::executor_type> strand_;  // the acceptor's and the timers'
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer graceTimer_;  // the stop's wait for open connections
  boost::asio::thread_pool workers_;
  ConnectionContext context_;
  std::atomic<bool> stopped_ = false;
  // Refused connections are logged at most once a second, counted.
  size_t refused_ = 0;
  std::chrono::steady_clock::time_point refusedLogged_{};
};

}  // namespace scores
