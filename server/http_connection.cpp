#include "server/http_connection.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>

#include <cstdio>

#include "server/access_log.h"
#include "server/client_address.h"
#include "server/http_service.h"

namespace scores {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

constexpr size_t kMaxBuffered = 16 * 1024;  // a head and what a client pipelines behind it
constexpr size_t kMaxDrained = 64 * 1024;
constexpr auto kLinger = std::chrono::seconds(1);

// The parser's own errors (and the refusals it was made to give), as
// against the socket's.
bool IsParseError(const beast::error_code& ec) {
  return &ec.category() == &http::make_error_code(http::error::bad_value).category();
}

std::string Seconds(std::chrono::milliseconds ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1fs", static_cast<double>(ms.count()) / 1000.0);
  return text;
}

}  // namespace

bool ConnectionRegistry::Add(const std::shared_ptr<HttpConnection>& connection) {
  std::lock_guard lock(mutex_);
  if (stopping_) return false;
  open_.insert(connection.get());
  return true;
}

void ConnectionRegistry::Remove(HttpConnection* connection) {
  std::lock_guard lock(mutex_);
  open_.erase(connection);
}

void ConnectionRegistry::StopAll(bool force) {
  std::lock_guard lock(mutex_);
  stopping_ = true;
  // A connection being destroyed waits on the lock to leave the set, so
  // every one in it is still alive here.
  for (HttpConnection* c : open_) c->Stop(force);
}

size_t ConnectionRegistry::Size() {
  std::lock_guard lock(mutex_);
  return open_.size();
}

HttpConnection::HttpConnection(ConnectionContext& context, asio::ip::tcp::socket socket, std::string peer)
    : context_(context), stream_(std::move(socket)), buffer_(kMaxBuffered), peer_(std::move(peer)) {}

HttpConnection::~HttpConnection() {
  context_.registry.Remove(this);
  context_.limits.Release(peer_);
}

void HttpConnection::Start() {
  if (!context_.registry.Add(shared_from_this())) return Close();
  beast::error_code ignored;
  stream_.socket().set_option(asio::ip::tcp::no_delay(true), ignored);
  ReadHead();
}

void HttpConnection::Stop(bool force) {
  // Only posted: the caller holds the registry's lock.
  asio::post(stream_.get_executor(), [self = weak_from_this(), force] {
    const auto c = self.lock();
    if (!c) return;
    c->stopping_ = true;
    if (force || c->state_ == State::kReading) c->Close();
  });
}

void HttpConnection::ReadHead() {
  state_ = State::kReading;
  if (stopping_) return Close();
  parser_.emplace(context_.settings.limits.head);
  idle_ = requests_ > 0 && buffer_.size() == 0;
  if (idle_) {
    // Between requests: wait for a first byte, then give the head its time.
    buffer_.shrink_to_fit();
    stream_.expires_after(context_.settings.limits.idleTimeout);
    stream_.async_read_some(buffer_.prepare(512), [self = shared_from_this()](const error_code& ec, size_t n) {
      if (ec) return self->OnHead(ec);
      self->buffer_.commit(n);
      self->idle_ = false;
      self->ReadHeadBytes();
    });
    return;
  }
  ReadHeadBytes();
}

void HttpConnection::ReadHeadBytes() {
  stream_.expires_after(context_.settings.limits.headTimeout);
  http::async_read_header(stream_, buffer_, *parser_,
                          [self = shared_from_this()](const error_code& ec, size_t) { self->OnHead(ec); });
}

void HttpConnection::OnHead(const error_code& ec) {
  if (ec == beast::error::timeout) {
    if (!idle_)
      LogEvent(peer_, (requests_ == 0 ? "no complete request head " : "request head not complete ") +
                          std::string("after ") + Seconds(context_.settings.limits.headTimeout) + " (" +
                          std::to_string(buffer_.size()) + " bytes)");
    return Close();
  }
  const bool closedByClient =
      ec == http::error::end_of_stream || ec == http::error::partial_message || ec == asio::error::eof;
  if (closedByClient && !idle_ && buffer_.size() > 0)
    LogEvent(peer_, "closed by the client within a request head (" + std::to_string(buffer_.size()) + " bytes)");
  if (closedByClient || ec == asio::error::operation_aborted || stopping_) return Close();
  if (ec && !IsParseError(ec)) {
    if (!(idle_ && ec == asio::error::connection_reset)) LogEvent(peer_, "read failed: " + ec.message());
    return Close();
  }
  const auto unparsed = buffer_.cdata();
  const HeadRefusal refusal =
      ec ? parser_->Refusal(ec, {static_cast<const char*>(unparsed.data()), unparsed.size()}) : HeadRefusal{};
  request_ = std::move(parser_->request());
  request_.client = ClientAddress(peer_, request_.forwardedFor, context_.settings.trustedProxy);
  headDone_ = Clock::now();
  ++requests_;
  state_ = State::kAnswering;
  if (refusal.status != 0) {
    note_ = "refused: " + refusal.reason;
    return Answer(RefusedHeadResponse(refusal.status));
  }
  note_.clear();
  // The store is called on a request thread; the work guard keeps the
  // connection threads running until the answer is back.
  asio::post(context_.workers, [self = shared_from_this(), work = asio::make_work_guard(stream_.get_executor())] {
    HttpResponse response = self->context_.service.Handle(self->request_);
    asio::post(work.get_executor(),
               [self, response = std::move(response)]() mutable { self->Answer(std::move(response)); });
  });
}

void HttpConnection::Answer(HttpResponse response) {
  const bool keepAlive = request_.keepAlive && !response.close && !stopping_;
  status_ = response.status;
  out_ = SerializeResponse(response, request_.method == "HEAD", keepAlive, request_.version);
  stream_.expires_after(context_.settings.limits.writeTimeout);
  asio::async_write(stream_, asio::buffer(out_), [self = shared_from_this(), keepAlive](const error_code& ec, size_t) {
    self->OnWritten(ec, keepAlive);
  });
}

void HttpConnection::OnWritten(const error_code& ec, bool keepAlive) {
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - headDone_).count();
  LogRequest(request_.client, request_.method, request_.target, status_, ms,
             ec ? note_ + (note_.empty() ? "" : "; ") + "write failed: " + ec.message() : note_);
  out_.clear();
  out_.shrink_to_fit();
  if (ec) return Close();
  if (!keepAlive) return Linger();
  ReadHead();
}

void HttpConnection::Linger() {
  state_ = State::kClosing;
  beast::error_code ignored;
  stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
  stream_.expires_after(kLinger);
  Drain(0);
}

void HttpConnection::Drain(size_t drained) {
  buffer_.clear();
  stream_.async_read_some(buffer_.prepare(4096), [self = shared_from_this(), drained](const error_code& ec, size_t n) {
    // Until the client closes, the moment passes or enough has come.
    if (ec || drained + n > kMaxDrained) return self->Close();
    self->Drain(drained + n);
  });
}

void HttpConnection::Close() {
  state_ = State::kClosing;
  beast::error_code ignored;
  stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  stream_.close();
}

}  // namespace scores
