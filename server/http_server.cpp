/*
 * Accepts connections, checks each against the limits and hands the admitted ones to strands of
 * their own. While the server runs, the acceptor, the stop's timer and the count of refusals are
 * touched on one strand, so they need no lock; the stop flag is atomic because Stop may come from
 * another thread. Bind has to succeed before Run can accept anything. Run then blocks until a stop
 * has closed the acceptor and the remaining connections have ended.
 */
#include "server/http_server.h"

#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/post.hpp>

#include <thread>
#include <vector>

#include "server/access_log.h"
#include "server/client_address.h"

namespace scores {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// Members are built in the order the header declares them: the settings come before the limits
// that read them, and the I/O context before the strand, acceptor and timer that use it. The
// context holds references into this object. A thread count of 0 or less still gives one request
// thread.
HttpServer::HttpServer(ScoreService& service, ServiceSettings settings)
    : settings_(std::move(settings)),
      limits_(settings_.limits.maxConnections, settings_.limits.maxConnectionsPerAddress, settings_.trustedProxy),
      strand_(asio::make_strand(io_)),
      acceptor_(strand_),
      graceTimer_(strand_),
      workers_(static_cast<size_t>(std::max(1, settings_.threads))),
      context_{service, settings_, limits_, registry_, workers_} {}

// Also covers a server that never ran, such as after a failed Bind: the pool's threads end before
// the members they might use are destroyed.
HttpServer::~HttpServer() { workers_.join(); }

bool HttpServer::Bind(const std::string& host, int& port, std::string& error) {
  boost::system::error_code ec;
  tcp::endpoint endpoint;
  // An error here only means that the host is not a literal address; it is then looked up as a
  // name, and the lookup sets the code anew.
  const asio::ip::address address = asio::ip::make_address(host, ec);
  if (!ec) {
    endpoint = tcp::endpoint(address, static_cast<unsigned short>(port));
  } else {
    tcp::resolver resolver(io_);
    const auto found = resolver.resolve(host, std::to_string(port), ec);
    if (ec || found.empty()) {
      error = "cannot resolve " + host + (ec ? ": " + ec.message() : "");
      return false;
    }
    // Only the first address found is listened on.
    endpoint = found.begin()->endpoint();
  }
  // Each step runs only if those before it succeeded, so the code still holds the first failure at
  // the end.
  acceptor_.open(endpoint.protocol(), ec);
  if (!ec) acceptor_.set_option(tcp::acceptor::reuse_address(true), ec);
  // [::] takes IPv4 clients too (as ::ffff:a.b.c.d), whatever the system's default.
  if (!ec && endpoint.address().is_v6() && endpoint.address().is_unspecified())
    acceptor_.set_option(asio::ip::v6_only(false), ec);
  if (!ec) acceptor_.bind(endpoint, ec);
  if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    // The message is taken before close, which overwrites the code.
    error = ec.message();
    acceptor_.close(ec);
    return false;
  }
  // With port 0 the system has picked one by now; the caller gets the real number.
  port = acceptor_.local_endpoint(ec).port();
  return true;
}

void HttpServer::Run() {
  // Several accepts waiting at once: a wave of new connections is taken
  // from the queue as fast as the threads can, not one wake-up at a time.
  for (int i = 0; i < settings_.ioThreads; ++i) asio::post(strand_, [this] { Accept(); });
  // The calling thread serves too: with 4 I/O threads, three are started here and the caller is
  // the fourth. The accepts are posted first because run returns at once when it has no work.
  std::vector<std::thread> threads;
  for (int i = 1; i < settings_.ioThreads; ++i) threads.emplace_back([this] { io_.run(); });
  io_.run();
  for (std::thread& t : threads) t.join();
  // Nothing is left to answer; the request threads end their last calls.
  workers_.join();
}

void HttpServer::Stop() {
  // Only the first call does the work; later ones return at once.
  if (stopped_.exchange(true)) return;
  // Posted, so that the acceptor is not closed while another thread uses it. A stop before Run
  // waits in the queue, and the accepts posted after it see the flag and do nothing.
  asio::post(strand_, [this] {
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    registry_.StopAll(false);
    AwaitConnections(std::chrono::steady_clock::now() + settings_.limits.stopGrace);
  });
}

// Looks again every 20 ms, so a stop ends soon after the last connection does. With the default
// grace of 2000 ms that is at most about 100 looks before the rest are closed by force; no timer
// is set after that, so none keeps Run from returning.
void HttpServer::AwaitConnections(std::chrono::steady_clock::time_point deadline) {
  if (registry_.Size() == 0) return;
  if (std::chrono::steady_clock::now() >= deadline) return registry_.StopAll(true);
  graceTimer_.expires_after(std::chrono::milliseconds(20));
  graceTimer_.async_wait([this, deadline](const boost::system::error_code&) { AwaitConnections(deadline); });
}

void HttpServer::Accept() {
  if (stopped_ || !acceptor_.is_open()) return;
  // The new socket gets its own strand: one connection's handlers never overlap, while different
  // connections run side by side. The completion itself runs on the acceptor's strand.
  acceptor_.async_accept(asio::make_strand(io_), [this](const boost::system::error_code& ec, tcp::socket socket) {
    OnAccepted(ec, std::move(socket));
  });
}

// Unless the server is stopping, each way out leads to exactly one new Accept, at once or after
// the retry delay, so the number of waiting accepts stays the same.
void HttpServer::OnAccepted(const boost::system::error_code& ec, tcp::socket socket) {
  if (ec == asio::error::operation_aborted || stopped_) return;
  if (ec) {
    // Out of descriptors or buffers: accepting again at once would spin.
    LogEvent("-", "accept failed: " + ec.message());
    // The handler holds the timer's own pointer, which keeps the timer alive until it fires.
    auto retry = std::make_shared<asio::steady_timer>(strand_, std::chrono::milliseconds(100));
    retry->async_wait([this, retry](const boost::system::error_code&) { Accept(); });
    return;
  }
  boost::system::error_code endpointError;
  const tcp::endpoint remote = socket.remote_endpoint(endpointError);
  if (endpointError) return Accept();  // already gone
  const std::string peer = NormalAddress(remote.address().to_string());
  const ConnectionLimits::Admission admission = limits_.Admit(peer);
  if (admission == ConnectionLimits::Admission::kAdmitted) {
    // Started on its own strand, so that the acceptor goes straight back to accepting.
    auto connection = std::make_shared<HttpConnection>(context_, std::move(socket), peer);
    asio::post(connection->executor(), [connection] { connection->Start(); });
  } else {
    NoteRefused(peer, admission);
    boost::system::error_code ignored;
    socket.close(ignored);
  }
  Accept();
}

// Counts before it checks the time, so a line includes the refusal that triggers it. Refusals at
// 0, 0.2, 0.5 and 1.1 s give a line with 1 and a line with 3. The address and reason are those of
// the last one alone.
void HttpServer::NoteRefused(const std::string& peer, ConnectionLimits::Admission why) {
  ++refused_;
  const auto now = std::chrono::steady_clock::now();
  if (now - refusedLogged_ < std::chrono::seconds(1)) return;
  refusedLogged_ = now;
  LogEvent(peer, "connection refused: " +
                     std::string(why == ConnectionLimits::Admission::kTooManyInAll
                                     ? std::to_string(settings_.limits.maxConnections) + " connections open in all"
                                     : std::to_string(settings_.limits.maxConnectionsPerAddress) +
                                           " connections open from this address") +
                     " (" + std::to_string(refused_) + " refused since the last such line)");
  refused_ = 0;
}

}  // namespace scores
