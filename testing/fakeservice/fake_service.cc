// The stand-in service's servers: HTTP/1.1 over TCP, TLS and Unix sockets with one thread per
// connection (so scripted delays and blocking handlers hold only their own connection), and
// WebSocket sessions driven asynchronously on one io thread behind blocking facades.
#include "testing/fakeservice/fake_service.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <nlohmann/json.hpp>

#include "testing/fakeservice/conn_set.h"
#include "testing/fakeservice/test_certs.h"

namespace plovet::fakeservice {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using unix_socket = asio::local::stream_protocol;

constexpr std::string_view kTokenRoute = "/v1/organizations/*/tokens";

// The longest a blocking WebSocket call waits for the io thread before giving up.
constexpr Millis kIoWait{30000};
// How long a dropped connection waits for its peer to close before the socket is closed.
constexpr Millis kDropGrace{2000};

base::Error CodeError(std::string_view step, const beast::error_code& ec) {
  return base::Errorf("{}: {}", step, ec.message());
}

bool HasPrefix(std::string_view s, std::string_view p) {
  return s.substr(0, p.size()) == p;
}

// A WebSocket over either of the TCP transports.
using WsStream =
    std::variant<websocket::stream<tcp::socket>, websocket::stream<ssl::stream<tcp::socket>>>;

// The server side of one accepted WebSocket, whatever its transport: the stream is driven on the
// io thread, and the route's handler sees it through the blocking WsConnection calls.
class WsSession final : public WsConnection, public std::enable_shared_from_this<WsSession> {
  // The transport-specific parts of the stream, reached alike for both kinds.
  template <class F>
  decltype(auto) Visit(F&& f) {
    return std::visit(std::forward<F>(f), ws_);
  }
  tcp::socket& Socket() {
    return Visit([](auto& ws) -> tcp::socket& { return beast::get_lowest_layer(ws); });
  }
  const websocket::close_reason& Reason() {
    return Visit([](auto& ws) -> const websocket::close_reason& { return ws.reason(); });
  }

 public:
  WsSession(WsStream ws, Request upgrade, std::shared_ptr<std::atomic<int>> live)
      : ws_(std::move(ws)),
        ex_(std::visit([](auto& w) { return asio::any_io_executor(w.get_executor()); }, ws_)),
        upgrade_(std::move(upgrade)),
        live_(std::move(live)) {
    ++*live_;
  }
  ~WsSession() override { --*live_; }
  WsSession(const WsSession&) = delete;
  WsSession& operator=(const WsSession&) = delete;

  /// Starts the read loop unless `silent`.
  void Start(bool silent) {
    Visit([this](auto& ws) {
      ws.control_callback([this](websocket::frame_type kind, beast::string_view payload) {
        if (kind == websocket::frame_type::ping) {
          Record({WsEvent::Kind::kPingReceived, std::string(payload), 0});
        } else if (kind == websocket::frame_type::pong) {
          Record({WsEvent::Kind::kPongReceived, std::string(payload), 0});
        } else if (kind == websocket::frame_type::close) {
          // Recorded as it arrives: the read that saw it completes only after the closing
          // handshake, and a Stop or Drop meanwhile would make it look like a failure.
          RecordPeerClose();
        }
      });
    });
    reading_ = !silent;
    if (silent) return;
    asio::post(ex_, [self = shared_from_this()] { self->ReadNext(); });
  }

  base::Result<WsMessage> ReadMessage(Millis timeout) override {
    std::unique_lock lock(mu_);
    cv_.wait_for(lock, timeout, [&] { return !inbox_.empty() || ended_; });
    if (!inbox_.empty()) {
      Inbound in = std::move(inbox_.front());
      inbox_.pop_front();
      // The copy out of the read buffer is the reader's work, so the io thread reads on.
      lock.unlock();
      WsMessage m{.kind = in.kind, .data = beast::buffers_to_string(in.body.data())};
      in.body.clear();
      lock.lock();
      if (spare_.size() < kSpareBuffers) spare_.push_back(std::move(in.body));
      return m;
    }
    if (ended_) return end_error_;
    return base::Wrap(base::kDeadlineExceeded, "websocket read");
  }

  base::Error WriteText(std::string_view data) override {
    return Submit(Op::kText, std::string(data), 0, kIoWait);
  }
  base::Error WriteBinary(std::string_view data) override {
    return Submit(Op::kBinary, std::string(data), 0, kIoWait);
  }
  base::Error Ping(std::string_view payload) override {
    return Submit(Op::kPing, std::string(payload), 0, kIoWait);
  }

  base::Error Close(int code, std::string_view reason, Millis wait) override {
    Record({WsEvent::Kind::kCloseSent, std::string(reason), code});
    base::Error err = Submit(Op::kClose, std::string(reason), code, wait);
    if (!WaitEnded(wait)) Drop();
    return err;
  }

  void Drop() override {
    // A connection whose messages are read ends our side first: the peer sees the end at once,
    // and what it sent before it noticed still reaches the reader, as what reached a service
    // before its connection broke does. The socket closes once the peer has closed too, or
    // after kDropGrace.
    asio::post(ex_, [self = shared_from_this()] {
      if (self->reading_ && !self->read_done_ && !self->close_started_) {
        beast::error_code ignored;
        self->Socket().shutdown(asio::socket_base::shutdown_send, ignored);
        return;
      }
      self->CloseNow();
    });
    if (WaitEnded(kDropGrace)) return;
    asio::post(ex_, [self = shared_from_this()] { self->CloseNow(); });
    WaitEnded(kIoWait);
  }

  /// Ends the connection at once, without a drop's grace for the peer: the server is stopping.
  void DropNow() {
    asio::post(ex_, [self = shared_from_this()] { self->CloseNow(); });
    WaitEnded(kIoWait);
  }

  const Request& UpgradeRequest() const override { return upgrade_; }

  std::vector<WsEvent> Events() const override {
    const std::lock_guard lock(mu_);
    return events_;
  }

  std::optional<WsEvent> WaitForEvent(WsEvent::Kind kind, Millis timeout) override {
    std::unique_lock lock(mu_);
    std::optional<WsEvent> found;
    cv_.wait_for(lock, timeout, [&] {
      for (const auto& e : events_) {
        if (e.kind == kind) {
          found = e;
          return true;
        }
      }
      return false;
    });
    return found;
  }

  bool Ended() const {
    const std::lock_guard lock(mu_);
    return ended_;
  }

  bool WaitEnded(Millis timeout) {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, timeout, [&] { return ended_; });
  }

 private:
  struct Op {
    enum Kind { kText, kBinary, kPing, kClose };
    Kind kind = kText;
    std::string data;
    int code = 0;
    // Guarded by mu_.
    bool finished = false;
    beast::error_code ec;
  };

  void Record(WsEvent e) {
    {
      const std::lock_guard lock(mu_);
      events_.push_back(std::move(e));
    }
    cv_.notify_all();
  }

  // Queues an outgoing frame on the io thread and waits for it to be written.
  base::Error Submit(typename Op::Kind kind, std::string data, int code, Millis wait) {
    auto op = std::make_shared<Op>();
    op->kind = kind;
    op->data = std::move(data);
    op->code = code;
    asio::post(ex_, [self = shared_from_this(), op] {
      self->out_.push_back(op);
      if (self->out_.size() == 1) self->WriteNext();
    });
    // A connection whose socket is gone counts as ended: a frame queued behind a close that
    // crossed the peer's own may never complete, and waiting for it would only run out the
    // time-out.
    std::unique_lock lock(mu_);
    if (!cv_.wait_for(lock, wait, [&] { return op->finished || ended_; })) {
      return base::Wrap(base::kDeadlineExceeded, "websocket write");
    }
    // A close counts as done once the peer's close arrived, whichever read saw it (the other
    // then fails on the torn-down socket).
    if (op->kind == Op::kClose && close_received_) return {};
    if (!op->finished) return end_error_;
    if (op->ec == asio::error::not_connected) return end_error_;
    const beast::error_code ec = op->ec;
    if (ec) return CodeError("websocket write", ec);
    return {};
  }

  // io thread: one outgoing frame at a time, in submission order.
  void WriteNext() {
    if (out_.empty()) return;
    auto op = out_.front();
    auto on_done = [self = shared_from_this(), op](beast::error_code ec, std::size_t = 0) {
      if (op->kind == Op::kClose) self->OnCloseDone(ec);
      {
        const std::lock_guard lock(self->mu_);
        op->finished = true;
        op->ec = ec;
      }
      self->cv_.notify_all();
      self->out_.pop_front();
      self->WriteNext();
    };
    if (read_done_) {
      // Nothing can be sent once the connection ended.
      on_done(asio::error::not_connected);
      return;
    }
    if (op->kind == Op::kClose) close_started_ = true;
    switch (op->kind) {
      case Op::kText:
      case Op::kBinary:
        Visit([&](auto& ws) {
          ws.text(op->kind == Op::kText);
          ws.async_write(asio::buffer(op->data),
                         asio::bind_cancellation_slot(write_cancel_.slot(), std::move(on_done)));
        });
        break;
      case Op::kPing: {
        websocket::ping_data payload;
        payload.assign(op->data.data(), std::min(op->data.size(), payload.max_size()));
        Visit([&](auto& ws) {
          ws.async_ping(payload, asio::bind_cancellation_slot(
                                     write_cancel_.slot(),
                                     [on_done = std::move(on_done)](beast::error_code ec) mutable {
                                       on_done(ec);
                                     }));
        });
        break;
      }
      case Op::kClose: {
        websocket::close_reason reason;
        reason.code = static_cast<std::uint16_t>(op->code);
        reason.reason.assign(op->data.data(), std::min(op->data.size(), reason.reason.max_size()));
        Visit([&](auto& ws) {
          ws.async_close(reason, asio::bind_cancellation_slot(
                                     write_cancel_.slot(),
                                     [on_done = std::move(on_done)](beast::error_code ec) mutable {
                                       on_done(ec);
                                     }));
        });
        break;
      }
    }
  }

  // io thread: the read loop, which also answers pings and sees the peer's close.
  void ReadNext() {
    Visit([this](auto& ws) {
      ws.async_read(read_buf_, asio::bind_cancellation_slot(
                                   read_cancel_.slot(),
                                   [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                     self->OnRead(ec);
                                   }));
    });
  }

  // io thread: the end of a drop.
  void CloseNow() {
    beast::error_code ignored;
    Socket().close(ignored);
    // The session ends after what closing the socket completed (a read that had just seen the
    // peer's close keeps its reason), whatever is still pending: a read that crossed a close of
    // ours can be left suspended on that close inside the WebSocket stream, waiting on no
    // socket, and would never report the end.
    asio::post(ex_, [self = shared_from_this()] {
      self->MarkEnded("websocket dropped");
      // Such a read and close wait on each other inside the stream, which stores their handlers
      // and with them this session: cancelling both completes them, so nothing is left holding
      // the session once its last user lets go.
      self->read_cancel_.emit(asio::cancellation_type::terminal);
      self->write_cancel_.emit(asio::cancellation_type::terminal);
    });
  }

  // io thread, for a connection without a read loop.
  void MarkEnded(const char* why) {
    read_done_ = true;
    {
      const std::lock_guard lock(mu_);
      if (ended_) return;
      ended_ = true;
      end_error_ = base::Wrap(base::kClosed, why);
    }
    cv_.notify_all();
  }

  // io thread: a close we started completes once the peer's close arrived (or failed).
  void OnCloseDone(const beast::error_code& ec) {
    // The peer's close may have been read by the pending read, which then tears the socket
    // down under this close: its reason is stored either way.
    if (!ec || Reason().code != 0) {
      RecordPeerClose();
    } else {
      {
        const std::lock_guard lock(mu_);
        if (!close_received_) events_.push_back({WsEvent::Kind::kDropped, ec.message(), 0});
      }
      cv_.notify_all();
    }
    MarkEnded("websocket closed");
    beast::error_code ignored;
    Socket().close(ignored);
  }

  // io thread: the peer's close frame, once.
  void RecordPeerClose() {
    {
      const std::lock_guard lock(mu_);
      NotePeerCloseLocked();
    }
    cv_.notify_all();
  }

  // io thread, mu_ held: records the peer's close reason the first time it is seen, whichever
  // of the control callback, the read loop or our own close saw it.
  void NotePeerCloseLocked() {
    if (close_received_) return;
    close_received_ = true;
    peer_close_code_ = Reason().code == 0 ? 1005 : Reason().code;
    events_.push_back({WsEvent::Kind::kCloseReceived,
                       std::string(Reason().reason.data(), Reason().reason.size()),
                       peer_close_code_});
  }

  void OnRead(const beast::error_code& ec) {
    if (!ec) {
      {
        const std::lock_guard lock(mu_);
        inbox_.push_back({.kind = Visit([](auto& ws) { return ws.got_text(); })
                                      ? WsMessage::Kind::kText
                                      : WsMessage::Kind::kBinary,
                          .body = std::move(read_buf_)});
        read_buf_ = beast::flat_buffer();
        if (!spare_.empty()) {
          read_buf_ = std::move(spare_.back());
          spare_.pop_back();
        }
      }
      cv_.notify_all();
      ReadNext();
      return;
    }
    read_done_ = true;
    if (close_started_ && ec != websocket::error::closed) {
      // The close we started reads the peer's answer itself; OnCloseDone ends the session.
      return;
    }
    {
      base::Error end_error;
      const std::lock_guard lock(mu_);
      if (close_started_) {
        // Our close and the peer's crossed: the handshake is done both ways.
        NotePeerCloseLocked();
        end_error = base::Wrap(base::kClosed, "websocket closed");
      } else if (close_received_ || ec == websocket::error::closed) {
        NotePeerCloseLocked();
        end_error = base::Wrap(base::kClosed,
                               fmt::format("websocket closed by peer ({})", peer_close_code_));
      } else {
        events_.push_back({WsEvent::Kind::kDropped, ec.message(), 0});
        end_error = base::Wrap(base::kClosed, "websocket connection ended: " + ec.message());
      }
      // A Drop may have ended the session first; its reason stands.
      if (!ended_) end_error_ = std::move(end_error);
      ended_ = true;
    }
    cv_.notify_all();
    beast::error_code ignored;
    Socket().close(ignored);
  }

  // io thread only. The read loop's operations and the outgoing frame's (one at a time) can each
  // be cancelled through their signal; both outlive the stream, which clears their slots.
  asio::cancellation_signal read_cancel_;
  asio::cancellation_signal write_cancel_;
  WsStream ws_;
  const asio::any_io_executor ex_;
  beast::flat_buffer read_buf_;
  std::deque<std::shared_ptr<Op>> out_;
  bool read_done_ = false;
  // Set before the first post; whether a read loop runs.
  bool reading_ = false;
  bool close_started_ = false;

  const Request upgrade_;
  const std::shared_ptr<std::atomic<int>> live_;
  mutable std::mutex mu_;
  std::condition_variable cv_;
  // What was read and not yet taken, each message in the buffer it was read into; emptied
  // buffers go back to the read loop through spare_, so a busy stream reuses a few buffers.
  struct Inbound {
    WsMessage::Kind kind = WsMessage::Kind::kText;
    beast::flat_buffer body;
  };
  static constexpr std::size_t kSpareBuffers = 4;
  std::deque<Inbound> inbox_;
  std::vector<beast::flat_buffer> spare_;
  std::vector<WsEvent> events_;
  bool close_received_ = false;
  int peer_close_code_ = 0;
  bool ended_ = false;
  base::Error end_error_;
};

}  // namespace

struct FakeService::Impl {
  asio::io_context ioc;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
  std::thread io_thread;
  internal::ConnSet conns;

  // Guards everything below up to the lifecycle fields.
  mutable std::mutex mu;
  mutable std::condition_variable log_cv;
  std::vector<Request> log;
  struct Route {
    std::string method;
    std::string pattern;
    Handler handler;
    StreamHandler stream{};
  };
  std::vector<Route> routes;
  struct Scripted {
    std::string method;
    std::string pattern;
    std::deque<Response> answers;
    bool upgrade_only = false;
  };
  std::vector<Scripted> scripts;
  struct WsRoute {
    std::string pattern;
    WsHandler handler;
    WsDecider decide;
  };
  std::vector<WsRoute> ws_routes;
  std::vector<std::string> unlogged;
  std::string required_token;
  std::string plovet_version;
  std::string issued_token;
  int exec_probe_status = 200;
  std::function<void(const Request&, int)> on_served;
  int open_ws = 0;
  // WebSocket session objects not yet freed.
  const std::shared_ptr<std::atomic<int>> live_ws = std::make_shared<std::atomic<int>>(0);
  std::vector<std::weak_ptr<WsSession>> sessions;

  // Set by Start and StartUnix, read-only afterwards.
  std::mutex start_mu;
  bool started_tcp = false;
  bool tls_mode = false;
  std::uint16_t port = 0;
  std::optional<ssl::context> tls;
  std::string ca_pem;
  std::string ca_dir;
  std::string ca_path;
  std::optional<tcp::acceptor> tcp_acceptor;
  std::optional<unix_socket::acceptor> unix_acceptor;
  std::string unix_path;
  bool stopped = false;

  Impl() {
    work.emplace(asio::make_work_guard(ioc));
    io_thread = std::thread([this] { ioc.run(); });
    Builtins();
  }

  void Builtins() {
    routes.push_back({"HEAD", "/v1/plovets/*/exec", [this](const Request&) {
                        Response r;
                        const std::lock_guard lock(mu);
                        r.status = exec_probe_status;
                        return r;
                      }});
    routes.push_back({"POST", std::string(kTokenRoute), [this](const Request&) {
                        std::string token;
                        {
                          const std::lock_guard lock(mu);
                          token = CurrentIssuedToken();
                        }
                        return TokenAnswer(token);
                      }});
  }

  static Response TokenAnswer(const std::string& token);

  void Push(std::string method, std::string pattern, Response response, bool upgrade_only) {
    const std::lock_guard lock(mu);
    for (auto& s : scripts) {
      if (s.method == method && s.pattern == pattern && s.upgrade_only == upgrade_only) {
        s.answers.push_back(std::move(response));
        return;
      }
    }
    scripts.push_back({std::move(method), std::move(pattern), {}, upgrade_only});
    scripts.back().answers.push_back(std::move(response));
  }

  std::string CurrentIssuedToken() const {
    if (!issued_token.empty()) return issued_token;
    if (!required_token.empty()) return required_token;
    return "plovet-test-token";
  }

  // The answer of the authorisation check, or nullopt when the request may pass.
  std::optional<Response> CheckAuth(const Request& req, std::string_view path) const {
    if (req.listener == "unix" || !HasPrefix(path, "/v1/")) return std::nullopt;
    const std::string auth = req.Header("Authorization").value_or("");
    if (MatchPattern(kTokenRoute, path)) {
      if (HasPrefix(auth, "ZamV1 ") && auth.size() > 6) return std::nullopt;
      return ErrorResponse(401, "unauthorized", "missing or malformed platform token");
    }
    if (!HasPrefix(auth, "Bearer ") || auth.size() == 7) {
      return ErrorResponse(401, "unauthorized", "missing bearer token");
    }
    if (!required_token.empty() && auth.substr(7) != required_token) {
      return ErrorResponse(401, "unauthorized", "invalid token");
    }
    return std::nullopt;
  }

  static bool MethodMatches(const std::string& want, const std::string& got) {
    return want == "*" || want == got;
  }

  // What to do with one request, chosen under `mu`.
  struct Decision {
    std::optional<Response> answer;
    Handler handler;
    StreamHandler stream;
    bool ws = false;
    WsHandler ws_handler;
    WsDecider ws_decide;
  };

  Decision Decide(Request& req, bool upgrade, bool ws_capable) {
    Decision d;
    const std::string path = req.Path();
    const std::lock_guard lock(mu);
    if (auto refused = CheckAuth(req, path)) {
      d.answer = std::move(refused);
    }
    for (auto it = scripts.rbegin(); !d.answer && it != scripts.rend(); ++it) {
      if (it->answers.empty() || !MethodMatches(it->method, req.method)) continue;
      if (it->upgrade_only && !upgrade) continue;
      if (auto m = MatchPattern(it->pattern, path)) {
        req.wildcards = std::move(*m);
        d.answer = std::move(it->answers.front());
        it->answers.pop_front();
      }
    }
    if (!d.answer && upgrade && ws_capable && req.method == "GET") {
      for (auto it = ws_routes.rbegin(); it != ws_routes.rend(); ++it) {
        if (auto m = MatchPattern(it->pattern, path)) {
          req.wildcards = std::move(*m);
          d.ws_handler = it->handler;
          d.ws_decide = it->decide;
          d.ws = true;
          break;
        }
      }
    }
    if (!d.answer && !d.ws) {
      for (auto it = routes.rbegin(); it != routes.rend(); ++it) {
        if (!MethodMatches(it->method, req.method)) continue;
        if (auto m = MatchPattern(it->pattern, path)) {
          req.wildcards = std::move(*m);
          d.handler = it->handler;
          d.stream = it->stream;
          break;
        }
      }
      if (!d.handler && !d.stream) {
        d.answer = ErrorResponse(404, "not_found", "no route for " + req.method + " " + path);
      }
    }
    return d;
  }

  void Log(const Request& req) {
    const std::string path = req.Path();
    const std::lock_guard lock(mu);
    const bool hidden = std::any_of(unlogged.begin(), unlogged.end(),
                                    [&](const std::string& p) { return HasPrefix(path, p); });
    if (!hidden) {
      log.push_back(req);
      log_cv.notify_all();
    }
  }

  // Hands a request body to a streaming route in pieces, straight from the connection, and
  // keeps the first bytes for the request log.
  template <class Stream>
  static Response RunStream(const StreamHandler& h, Stream& stream, beast::flat_buffer& buf,
                            http::request_parser<http::buffer_body>& parser, Request& req) {
    constexpr std::size_t kLogged = 64 * 1024;
    beast::error_code failure;
    const BodyPieces pieces = [&](std::span<char> out) -> base::Result<std::size_t> {
      if (failure) return CodeError("read body", failure);
      while (!out.empty() && !parser.is_done()) {
        auto& body = parser.get().body();
        body.data = out.data();
        body.size = out.size();
        beast::error_code ec;
        http::read(stream, buf, parser, ec);
        if (ec == http::error::need_buffer) ec = {};
        if (ec) {
          failure = ec;
          return CodeError("read body", ec);
        }
        const std::size_t n = out.size() - body.size;
        if (n == 0) continue;
        if (req.body.size() < kLogged) {
          req.body.append(out.data(), std::min(n, kLogged - req.body.size()));
        }
        return n;
      }
      return std::size_t{0};
    };
    Response res;
    try {
      res = h(req, pieces);
    } catch (const std::exception& e) {
      res = ErrorResponse(500, "internal", std::string("handler failed: ") + e.what());
    }
    // The rest of a body the route did not want, so the connection can carry the next request.
    std::vector<char> scratch(64 * 1024);
    for (;;) {
      auto n = pieces(scratch);
      if (!n.ok()) {
        res.headers.push_back({"Connection", "close"});
        break;
      }
      if (*n == 0) break;
    }
    return res;
  }

  void Finish(Response& res) {
    const std::lock_guard lock(mu);
    if (!plovet_version.empty() && !FindHeader(res.headers, "Plovet-Version")) {
      res.headers.push_back({"Plovet-Version", plovet_version});
    }
  }

  void Served(const Request& req, int status) {
    std::function<void(const Request&, int)> cb;
    {
      const std::lock_guard lock(mu);
      cb = on_served;
    }
    if (cb) cb(req, status);
  }

  // A route that fails on odd input refuses that one upgrade; the service goes on.
  static WsUpgrade RunDecider(const WsDecider& decide, const Request& req) {
    if (!decide) return {};
    try {
      return decide(req);
    } catch (const std::exception& e) {
      WsUpgrade up;
      up.refuse = ErrorResponse(500, "internal", std::string("upgrade check failed: ") + e.what());
      return up;
    }
  }

  static Response RunHandler(const Handler& h, const Request& req) {
    try {
      return h(req);
    } catch (const std::exception& e) {
      return ErrorResponse(500, "internal", std::string("handler failed: ") + e.what());
    }
  }

  // Writes `res`; false when the connection must end (dropped, aborted, closing or failed).
  template <class Stream>
  bool Write(Stream& stream, const Request& req, Response& res) {
    if (res.delay.count() > 0 && conns.WaitStop(res.delay)) return false;
    if (res.drop) return false;
    const bool head = req.method == "HEAD";
    bool close = req.close_requested;
    if (auto c = FindHeader(res.headers, "Connection")) {
      close = close || beast::iequals(*c, "close");
    }
    beast::error_code ec;
    if (res.chunked) {
      http::response<http::empty_body> msg;
      msg.version(req.version);
      msg.result(static_cast<unsigned>(res.status));
      for (const auto& h : res.headers)
        msg.insert(h.name, h.value);
      msg.chunked(true);
      msg.keep_alive(!close);
      http::response_serializer<http::empty_body> sr{msg};
      http::write_header(stream, sr, ec);
      if (ec) return false;
      if (head) return !close;
      for (auto& c : res.chunks) {
        if (c.delay.count() > 0 && conns.WaitStop(c.delay)) return false;
        if (c.before) c.before();
        if (c.make) c.data = c.make();
        if (c.data.empty()) continue;  // an empty chunk would end the body
        asio::write(stream, http::make_chunk(asio::buffer(c.data)), ec);
        if (ec) return false;
      }
      while (res.chunk_source) {
        auto data = res.chunk_source();
        if (!data) break;
        if (data->empty()) continue;
        asio::write(stream, http::make_chunk(asio::buffer(*data)), ec);
        if (ec) return false;
      }
      if (res.abort_mid_body) return false;
      asio::write(stream, http::make_chunk_last(), ec);
      return !ec && !close;
    }
    if (res.body_file && !res.abort_mid_body) return WriteFileBody(stream, req, res, close);
    http::response<http::string_body> msg;
    msg.version(req.version);
    msg.result(static_cast<unsigned>(res.status));
    for (const auto& h : res.headers)
      msg.insert(h.name, h.value);
    const bool bodiless = res.status / 100 == 1 || res.status == 204 || res.status == 304;
    if (!FindHeader(res.headers, "Content-Length") && !(bodiless && res.body.empty())) {
      msg.content_length(res.body.size());
    }
    msg.keep_alive(!close);
    if (head || res.abort_mid_body) {
      http::response<http::empty_body> hdr{msg.base()};
      http::response_serializer<http::empty_body> sr{hdr};
      http::write_header(stream, sr, ec);
      if (ec || head) return !ec && !close;
      asio::write(stream, asio::buffer(res.body.data(), res.body.size() / 2), ec);
      return false;
    }
    msg.body() = res.body;
    http::write(stream, msg, ec);
    return !ec && !close;
  }

  // Sends an answer whose body is read from its file while it goes out, a piece at a time.
  template <class Stream>
  static bool WriteFileBody(Stream& stream, const Request& req, const Response& res, bool close) {
    http::response<http::empty_body> msg;
    msg.version(req.version);
    msg.result(static_cast<unsigned>(res.status));
    for (const auto& h : res.headers)
      msg.insert(h.name, h.value);
    std::uint64_t left = res.body_file->Size();
    msg.content_length(left);
    msg.keep_alive(!close);
    beast::error_code ec;
    http::response_serializer<http::empty_body> sr{msg};
    http::write_header(stream, sr, ec);
    if (ec) return false;
    if (req.method == "HEAD") return !close;
    std::vector<char> piece(256 * 1024);
    while (left > 0) {
      const ssize_t n =
          ::read(res.body_file->Fd(), piece.data(), std::min<std::uint64_t>(piece.size(), left));
      if (n < 0 && errno == EINTR) continue;
      // A file that shrank under the answer: the body is cut short and the connection ends.
      if (n <= 0) return false;
      asio::write(stream, asio::buffer(piece.data(), static_cast<std::size_t>(n)), ec);
      if (ec) return false;
      left -= static_cast<std::uint64_t>(n);
    }
    return !close;
  }

  // Serves requests on one connection until it ends. For TCP streams a WebSocket upgrade hands
  // the stream over to a session.
  template <class Stream>
  void Serve(Stream& stream, const std::string& listener, internal::Tracked& tracked) {
    constexpr bool kWsCapable = !std::is_same_v<Stream, unix_socket::socket>;
    beast::flat_buffer buf;
    while (true) {
      constexpr std::uint64_t kMaxHeldBody = 64 * 1024 * 1024;
      http::request_parser<http::empty_body> head;
      head.header_limit(1024 * 1024);
      // The announced length is judged once the route is known: a streaming route takes any.
      head.body_limit(boost::none);
      beast::error_code ec;
      http::read_header(stream, buf, head, ec);
      if (!ec && !head.is_done()) {
        // A client that waits for permission to send its body gets it at once.
        const auto expect = head.get().find(http::field::expect);
        if (expect != head.get().end() && beast::iequals(expect->value(), "100-continue")) {
          asio::write(stream, asio::buffer(std::string_view("HTTP/1.1 100 Continue\r\n\r\n")), ec);
        }
      }
      Request req;
      Decision d;
      std::optional<http::request_parser<http::buffer_body>> streamed;
      std::optional<http::request_parser<http::string_body>> parser;
      if (!ec) {
        const auto& hdr = head.get();
        req.method = std::string(hdr.method_string());
        req.target = std::string(hdr.target());
        for (const auto& f : hdr) {
          req.headers.push_back({std::string(f.name_string()), std::string(f.value())});
        }
        req.version = hdr.version();
        req.close_requested = !hdr.keep_alive();
        req.listener = listener;
        d = Decide(req, websocket::is_upgrade(hdr), kWsCapable);
        if (d.stream) {
          // Read by the route itself, in pieces, whatever its size.
          streamed.emplace(std::move(head));
          streamed->body_limit(boost::none);
        } else if (head.content_length().value_or(0) > kMaxHeldBody) {
          ec = http::error::body_limit;
        } else {
          parser.emplace(std::move(head));
          parser->body_limit(kMaxHeldBody);
          if (!parser->is_done()) http::read(stream, buf, *parser, ec);
        }
      }
      if (ec) {
        if (ec.category() == http::make_error_code(http::error::bad_method).category() &&
            ec != http::error::end_of_stream && ec != http::error::partial_message) {
          Request bad;
          bad.version = 11;
          bad.close_requested = true;
          Response res = ErrorResponse(400, "bad_request", ec.message());
          Write(stream, bad, res);
        }
        return;
      }
      if (streamed) {
        Response res = RunStream(d.stream, stream, buf, *streamed, req);
        Log(req);
        Finish(res);
        const bool keep = Write(stream, req, res);
        Served(req, res.status);
        if (!keep) return;
        continue;
      }
      auto& msg = parser->get();
      req.body = std::move(msg.body());
      Log(req);

      if constexpr (kWsCapable) {
        if (d.ws) {
          WsUpgrade up = RunDecider(d.ws_decide, req);
          if (up.refuse) {
            Finish(*up.refuse);
            const bool keep = Write(stream, req, *up.refuse);
            Served(req, up.refuse->status);
            if (!keep) return;
            continue;
          }
          RunWebSocket(stream, msg, req, std::move(up), d.ws_handler, tracked);
          return;
        }
      }
      Response res = d.answer ? std::move(*d.answer) : RunHandler(d.handler, req);
      Finish(res);
      const bool keep = Write(stream, req, res);
      Served(req, res.status);
      if (!keep) return;
    }
  }

  // Serve on a connection's own thread: whatever the client sent, a failure ends that
  // connection only, never the service.
  template <class Stream>
  void ServeGuarded(Stream& stream, const std::string& listener, internal::Tracked& tracked) {
    try {
      Serve(stream, listener, tracked);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "fake service: connection ended by a failure: %s\n", e.what());
    }
  }

  template <class Stream>
  void RunWebSocket(Stream& stream, const http::request<http::string_body>& msg, const Request& req,
                    WsUpgrade up, const WsHandler& handler, internal::Tracked& tracked) {
    websocket::stream<Stream> ws(std::move(stream));
    // Each message goes out as one frame in one write, as the client's own do; split into
    // frames of the default write buffer (4 KiB) a fast stream would cost a write per 4 KiB.
    ws.auto_fragment(false);
    std::string version;
    {
      const std::lock_guard lock(mu);
      version = plovet_version;
    }
    ws.set_option(websocket::stream_base::decorator(
        [hdrs = std::move(up.accept_headers), version](websocket::response_type& res) {
          for (const auto& h : hdrs)
            res.insert(h.name, h.value);
          if (!version.empty() && res.find("Plovet-Version") == res.end()) {
            res.set("Plovet-Version", version);
          }
        }));
    {
      // Counted before the 101 goes out, so a client that got it sees the count.
      const std::lock_guard lock(mu);
      ++open_ws;
    }
    beast::error_code ec;
    ws.accept(msg, ec);
    Served(req, ec ? 400 : 101);
    if (ec) {
      const std::lock_guard lock(mu);
      --open_ws;
      return;
    }
    auto session = std::make_shared<WsSession>(WsStream(std::move(ws)), req, live_ws);
    {
      // The session owns the socket now; stopping reaches it through `sessions`.
      tracked.Release();
      const std::lock_guard lock(mu);
      sessions.push_back(session);
    }
    session->Start(up.silent);
    if (conns.Stopping()) session->DropNow();
    try {
      if (handler) handler(*session);
    } catch (const std::exception&) {
      session->Drop();
    }
    if (!session->Ended()) (void)session->Close(1000, {}, Millis{2000});
    if (!session->Ended()) session->Drop();
    {
      const std::lock_guard lock(mu);
      --open_ws;
      std::erase_if(sessions, [&](const auto& w) {
        auto s = w.lock();
        return !s || s == session;
      });
    }
  }

  // Accepts connections until the service stops, each served on its own thread. Sockets are
  // accepted with the close-on-exec flag set from the start: the commands the exec routes run
  // must not inherit the service's connections, or closing one would not end it.
  template <class Protocol>
  void Accept(typename Protocol::acceptor& acceptor) {
    using Socket = typename Protocol::socket;
    while (true) {
      int fd = -1;
      do {
        fd = ::accept4(acceptor.native_handle(), nullptr, nullptr, SOCK_CLOEXEC);
      } while (fd < 0 && errno == EINTR);
      if (conns.Stopping()) {
        if (fd >= 0) ::close(fd);
        return;
      }
      beast::error_code ec;
      Socket sock(ioc);
      if (fd < 0) {
        ec.assign(errno, boost::system::system_category());
      } else {
        sock.assign(acceptor.local_endpoint().protocol(), fd, ec);
        if (ec) ::close(fd);
      }
      if (ec) {
        if (conns.WaitStop(Millis{10})) return;
        continue;
      }
      if constexpr (std::is_same_v<Protocol, tcp>) {
        // Small frames (a typed key, its echo) go out at once instead of waiting for an ACK.
        sock.set_option(tcp::no_delay(true), ec);
      }
      auto shared = std::make_shared<Socket>(std::move(sock));
      conns.Spawn([this, shared] { Run(std::move(*shared)); });
    }
  }

  void Run(tcp::socket sock) {
    if (tls_mode) {
      ssl::stream<tcp::socket> stream(std::move(sock), *tls);
      internal::Tracked tracked(conns, conns.Track(stream.next_layer().native_handle()));
      if (!tracked.ok()) return;
      beast::error_code ec;
      stream.handshake(ssl::stream_base::server, ec);
      if (ec) return;
      ServeGuarded(stream, "https", tracked);
    } else {
      internal::Tracked tracked(conns, conns.Track(sock.native_handle()));
      if (!tracked.ok()) return;
      ServeGuarded(sock, "http", tracked);
    }
  }

  void Run(unix_socket::socket sock) {
    internal::Tracked tracked(conns, conns.Track(sock.native_handle()));
    if (!tracked.ok()) return;
    ServeGuarded(sock, "unix", tracked);
  }

  void Stop() {
    {
      const std::lock_guard lock(start_mu);
      if (stopped) return;
      stopped = true;
    }
    // Stopping is marked before the sessions are listed: a WebSocket that registers after the
    // list was taken then sees it and drops itself, so none is left out.
    conns.BeginStop();
    std::vector<std::shared_ptr<WsSession>> live;
    {
      const std::lock_guard lock(mu);
      for (auto& w : sessions) {
        if (auto s = w.lock()) live.push_back(std::move(s));
      }
    }
    // Wakes accepts and blocked reads; WebSocket handlers see their connection end.
    std::thread dropper([&live] {
      for (auto& s : live)
        s->DropNow();
    });
    conns.StopAll();
    dropper.join();
    live.clear();
    work.reset();
    ioc.stop();
    if (io_thread.joinable()) io_thread.join();
    beast::error_code ignored;
    if (tcp_acceptor) tcp_acceptor->close(ignored);
    if (unix_acceptor) unix_acceptor->close(ignored);
    if (!unix_path.empty()) ::unlink(unix_path.c_str());
    if (!ca_dir.empty()) {
      std::error_code fs_ignored;
      std::filesystem::remove_all(ca_dir, fs_ignored);
    }
  }
};

Response FakeService::Impl::TokenAnswer(const std::string& token) {
  nlohmann::ordered_json j;
  j["token"] = token;
  return JSONResponse(201, j.dump());
}

FakeService::FakeService() : impl_(std::make_shared<Impl>()) {}

FakeService::~FakeService() {
  Stop();
}

void FakeService::Stop() {
  impl_->Stop();
}

namespace {

// Opens a listening socket with the close-on-exec flag set from the start, so that no command
// the service runs inherits it.
template <class Acceptor, class Protocol>
void OpenCloseOnExec(Acceptor& acceptor, const Protocol& protocol, beast::error_code& ec) {
  const int fd = ::socket(protocol.family(), protocol.type() | SOCK_CLOEXEC, protocol.protocol());
  if (fd < 0) {
    ec.assign(errno, boost::system::system_category());
    return;
  }
  acceptor.assign(protocol, fd, ec);
  if (ec) ::close(fd);
}

}  // namespace

base::Error FakeService::Start(const StartOptions& options) {
  Impl& im = *impl_;
  const std::lock_guard lock(im.start_mu);
  if (im.stopped) return base::New("fake service: already stopped");
  if (im.started_tcp) return base::New("fake service: already started");
  if (options.tls) {
    auto certs = MakeTestCertificates(options.tls_hosts);
    if (!certs.ok()) return base::Wrap(certs.error(), "fake service: certificates");
    try {
      im.tls.emplace(ssl::context::tls_server);
      im.tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                          ssl::context::no_sslv3);
      im.tls->use_certificate_chain(asio::buffer(certs.value().cert_pem));
      im.tls->use_private_key(asio::buffer(certs.value().key_pem), ssl::context::pem);
    } catch (const std::exception& e) {
      return base::Errorf("fake service: TLS setup: {}", e.what());
    }
    char dir[] = "/tmp/plovet-fake-ca-XXXXXX";
    if (::mkdtemp(dir) == nullptr) return base::Wrap(base::FromErrno(errno), "fake service");
    im.ca_dir = dir;
    im.ca_path = im.ca_dir + "/ca.pem";
    std::ofstream out(im.ca_path, std::ios::binary);
    out << certs.value().ca_pem;
    if (!out.flush()) return base::New("fake service: failed to write the CA file");
    im.ca_pem = certs.value().ca_pem;
    im.tls_mode = true;
  }
  beast::error_code ec;
  im.tcp_acceptor.emplace(im.ioc);
  const tcp::endpoint ep(asio::ip::make_address_v4("127.0.0.1"), options.port);
  OpenCloseOnExec(*im.tcp_acceptor, ep.protocol(), ec);
  if (!ec) im.tcp_acceptor->set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) im.tcp_acceptor->bind(ep, ec);
  if (!ec) im.tcp_acceptor->listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    im.tcp_acceptor.reset();
    return CodeError(fmt::format("fake service: listen on 127.0.0.1:{}", options.port), ec);
  }
  im.port = im.tcp_acceptor->local_endpoint().port();
  if (!im.conns.Track(im.tcp_acceptor->native_handle())) {
    return base::New("fake service: stopping");
  }
  im.started_tcp = true;
  im.conns.Spawn([&im] { im.Accept<tcp>(*im.tcp_acceptor); });
  return {};
}

base::Error FakeService::StartUnix(const std::string& path) {
  Impl& im = *impl_;
  const std::lock_guard lock(im.start_mu);
  if (im.stopped) return base::New("fake service: already stopped");
  if (im.unix_acceptor) return base::New("fake service: Unix listener already started");
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(path.c_str());
  beast::error_code ec;
  im.unix_acceptor.emplace(im.ioc);
  const unix_socket::endpoint ep(path);
  OpenCloseOnExec(*im.unix_acceptor, ep.protocol(), ec);
  if (!ec) im.unix_acceptor->bind(ep, ec);
  if (!ec) im.unix_acceptor->listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    im.unix_acceptor.reset();
    return CodeError("fake service: listen on " + path, ec);
  }
  im.unix_path = path;
  if (!im.conns.Track(im.unix_acceptor->native_handle())) {
    return base::New("fake service: stopping");
  }
  im.conns.Spawn([&im] { im.Accept<unix_socket>(*im.unix_acceptor); });
  return {};
}

std::string FakeService::BaseURL() const {
  const std::lock_guard lock(impl_->start_mu);
  if (!impl_->started_tcp) return {};
  return fmt::format("{}://127.0.0.1:{}", impl_->tls_mode ? "https" : "http", impl_->port);
}

std::string FakeService::WsURL() const {
  const std::lock_guard lock(impl_->start_mu);
  if (!impl_->started_tcp) return {};
  return fmt::format("{}://127.0.0.1:{}", impl_->tls_mode ? "wss" : "ws", impl_->port);
}

std::uint16_t FakeService::Port() const {
  const std::lock_guard lock(impl_->start_mu);
  return impl_->port;
}

std::string FakeService::CACertPEMPath() const {
  const std::lock_guard lock(impl_->start_mu);
  return impl_->ca_path;
}

std::string FakeService::CACertPEM() const {
  const std::lock_guard lock(impl_->start_mu);
  return impl_->ca_pem;
}

BodyFile::~BodyFile() {
  if (fd_ >= 0) ::close(fd_);
}

void FakeService::HandleStream(std::string method, std::string pattern, StreamHandler handler) {
  const std::lock_guard lock(impl_->mu);
  impl_->routes.push_back({std::move(method), std::move(pattern), nullptr, std::move(handler)});
}

void FakeService::Handle(std::string method, std::string pattern, Handler handler) {
  const std::lock_guard lock(impl_->mu);
  impl_->routes.push_back({std::move(method), std::move(pattern), std::move(handler)});
}

void FakeService::PushResponse(std::string method, std::string pattern, Response response) {
  impl_->Push(std::move(method), std::move(pattern), std::move(response), false);
}

void FakeService::PushUpgradeResponse(std::string pattern, Response response) {
  impl_->Push("GET", std::move(pattern), std::move(response), true);
}

void FakeService::ExcludeFromLog(std::string path_prefix) {
  const std::lock_guard lock(impl_->mu);
  impl_->unlogged.push_back(std::move(path_prefix));
}

void FakeService::Script(std::string method, std::string pattern, std::vector<Response> responses) {
  for (auto& r : responses)
    PushResponse(method, pattern, std::move(r));
}

void FakeService::HandleWebSocket(std::string pattern, WsHandler handler, WsDecider decide) {
  const std::lock_guard lock(impl_->mu);
  impl_->ws_routes.push_back({std::move(pattern), std::move(handler), std::move(decide)});
}

void FakeService::RequireToken(std::string token) {
  const std::lock_guard lock(impl_->mu);
  impl_->required_token = std::move(token);
}

void FakeService::SetPlovetVersion(std::string version) {
  const std::lock_guard lock(impl_->mu);
  impl_->plovet_version = std::move(version);
}

void FakeService::SetExecProbeStatus(int status) {
  const std::lock_guard lock(impl_->mu);
  impl_->exec_probe_status = status;
}

void FakeService::SetIssuedToken(std::string token) {
  const std::lock_guard lock(impl_->mu);
  impl_->issued_token = std::move(token);
}

std::string FakeService::IssuedToken() const {
  const std::lock_guard lock(impl_->mu);
  return impl_->CurrentIssuedToken();
}

std::vector<Request> FakeService::Requests() const {
  const std::lock_guard lock(impl_->mu);
  return impl_->log;
}

bool FakeService::WaitForRequests(std::size_t n, Millis timeout) const {
  std::unique_lock lock(impl_->mu);
  return impl_->log_cv.wait_for(lock, timeout, [&] { return impl_->log.size() >= n; });
}

void FakeService::ClearRequests() {
  const std::lock_guard lock(impl_->mu);
  impl_->log.clear();
}

void FakeService::OnRequestServed(std::function<void(const Request&, int)> callback) {
  const std::lock_guard lock(impl_->mu);
  impl_->on_served = std::move(callback);
}

int FakeService::OpenWebSockets() const {
  const std::lock_guard lock(impl_->mu);
  return impl_->open_ws;
}

int FakeService::LiveWebSocketSessions() const {
  return impl_->live_ws->load();
}

std::function<void()> FakeService::HoldWebSocketIo() {
  auto held = std::make_shared<std::promise<void>>();
  auto release = std::make_shared<std::promise<void>>();
  asio::post(impl_->ioc, [held, done = release->get_future()] {
    held->set_value();
    (void)done.wait_for(std::chrono::seconds(10));
  });
  (void)held->get_future().wait_for(std::chrono::seconds(10));
  return [release] {
    try {
      release->set_value();
    } catch (const std::future_error&) {
      // Released already.
    }
  };
}

}  // namespace plovet::fakeservice
