// One client connection: reads request heads one at a time under the head
// and idle deadlines, has each answered on the request threads (never on
// the threads that read and write connections), writes the answers in
// order and closes when the client, a refusal, a deadline or a stop ends it.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>

#include "server/connection_limits.h"
#include "server/http_limits.h"
#include "server/http_message.h"
#include "server/request_parser.h"

namespace scores {

class HttpConnection;
class ScoreService;

// The open connections, so that a stop reaches each of them.
class ConnectionRegistry {
 public:
  // False once stopping: the connection closes at once.
  bool Add(const std::shared_ptr<HttpConnection>& connection);
  void Remove(HttpConnection* connection);
  // From now on no connection is added; each open one is asked to finish
  // what it is answering and close (force: to close now).
  void StopAll(bool force);
  size_t Size();

 private:
  std::mutex mutex_;
  bool stopping_ = false;
  std::unordered_set<HttpConnection*> open_;
};

// What every connection of one server shares.
struct ConnectionContext {
  ScoreService& service;
  const ServiceSettings& settings;
  ConnectionLimits& limits;
  ConnectionRegistry& registry;
  boost::asio::thread_pool& workers;
};

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
 public:
  // `peer` (normal form) is counted in the limits; released when it ends.
  HttpConnection(ConnectionContext& context, boost::asio::ip::tcp::socket socket, std::string peer);
  ~HttpConnection();

  void Start();
  boost::asio::any_io_executor executor() { return stream_.get_executor(); }
  // Any thread: finish the answer being made, then close (force: close now).
  void Stop(bool force);

 private:
  using Clock = std::chrono::steady_clock;
  using error_code = boost::beast::error_code;
  enum class State { kReading, kAnswering, kClosing };

  void ReadHead();
  void ReadHeadBytes();
  void OnHead(const error_code& ec);
  void Answer(HttpResponse response);
  void OnWritten(const error_code& ec, bool keepAlive);
  // Sends the end of the stream and drains what the client still sends for
  // a moment, so that the last answer is not lost to a reset.
  void Linger();
  void Drain(size_t drained);
  void Close();

  ConnectionContext& context_;
  boost::beast::tcp_stream stream_;
  boost::beast::flat_buffer buffer_;
  std::optional<RequestParser> parser_;
  const std::string peer_;
  HttpRequest request_;
  std::string out_;
  int status_ = 0;
  std::string note_;
  State state_ = State::kReading;
  bool stopping_ = false;
  bool idle_ = false;  // waiting for a later request's first byte
  int requests_ = 0;
  Clock::time_point headDone_;
};

}  // namespace scores
