// The local stand-in for the hosted service: an HTTP(S)/WebSocket server on loopback that records
// every request and answers from scripted routes, for in-process tests and the demo executable.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/error.h"

namespace boost::asio {
class io_context;
}  // namespace boost::asio

namespace plovet::fakeservice {

using Millis = std::chrono::milliseconds;

/// One header line, name spelled as sent or as it is to be sent.
struct Header {
  std::string name{};
  std::string value{};
  bool operator==(const Header&) const = default;
};
using Headers = std::vector<Header>;

/// The first value of `name` (compared without regard to case), or nullopt.
std::optional<std::string> FindHeader(const Headers& headers, std::string_view name);

/// One request as the service received it.
struct Request {
  std::string method{};
  /// The request target exactly as it stood on the request line, query included.
  std::string target{};
  /// Headers in the order received, names with their original case.
  Headers headers{};
  std::string body{};
  /// 10 for HTTP/1.0, 11 for HTTP/1.1.
  unsigned version = 11;
  /// The request asked for the connection to end after the answer (Connection: close, or
  /// HTTP/1.0 without keep-alive).
  bool close_requested = false;
  /// The path segments matched by "*" in the route pattern, raw (not percent-decoded).
  std::vector<std::string> wildcards{};
  /// "unix" for the Unix-socket listener, "http" or "https" for TCP.
  std::string listener{};

  /// The target before any "?".
  [[nodiscard]] std::string Path() const;
  /// The raw text after the first "?", empty when there is none.
  [[nodiscard]] std::string RawQuery() const;
  /// FindHeader on this request's headers.
  [[nodiscard]] std::optional<std::string> Header(std::string_view name) const;
};

/// One piece of a chunked answer body.
struct Chunk {
  std::string data{};
  /// Waited before this chunk is written (interrupted by Stop).
  Millis delay{0};
  /// Called (on the connection's thread) just before this chunk is written, after the earlier
  /// chunks were flushed; a test may block in it to hold the stream at this point.
  std::function<void()> before{};
  /// When set, called after `before` and its result is written in place of `data` (a
  /// progress line that reports work done in `before`).
  std::function<std::string()> make{};
};

/// An open file sent as an answer's body while it is read, so its size never matters: `size`
/// bytes from the descriptor's current offset, announced as the Content-Length. The descriptor
/// is closed when the last answer holding it goes.
class BodyFile {
 public:
  BodyFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  BodyFile(const BodyFile&) = delete;
  BodyFile& operator=(const BodyFile&) = delete;
  BodyFile(BodyFile&&) = delete;
  BodyFile& operator=(BodyFile&&) = delete;
  ~BodyFile();
  [[nodiscard]] int Fd() const { return fd_; }
  [[nodiscard]] std::uint64_t Size() const { return size_; }

 private:
  int fd_;
  std::uint64_t size_;
};

/// A scripted answer.
struct Response {
  int status = 200;
  /// Sent in this order and spelling. Content-Length is added unless present or chunked.
  Headers headers{};
  std::string body{};
  /// Waited before anything is written (interrupted by Stop).
  Millis delay{0};
  /// Close the connection without writing anything.
  bool drop = false;
  /// Send the body with chunked transfer coding, one flush per chunk, instead of `body`.
  bool chunked = false;
  std::vector<Chunk> chunks{};
  /// After `chunks`: called on the connection's thread for each further chunk until it gives
  /// nullopt (a body produced while it is sent, such as a running command's output).
  std::function<std::optional<std::string>()> chunk_source{};
  /// Close the connection in the middle of the body: after the listed chunks without the final
  /// empty chunk, or, for a plain body, after half of `body` under the full Content-Length.
  bool abort_mid_body = false;
  /// Sent in place of `body` when set (not with `chunked` or `abort_mid_body`).
  std::shared_ptr<BodyFile> body_file{};
};

/// Builds the service's JSON error answer {"error": code, "message": message}.
Response ErrorResponse(int status, std::string_view code, std::string_view message);
/// The route's wildcard `i`, percent-decoded (as it came when it does not decode).
std::string WildcardSegment(const Request& req, std::size_t i);
/// The 404 answer for a plovet the service does not know.
Response PlovetNotFound(const std::string& name);
/// A JSON answer with Content-Type application/json.
Response JSONResponse(int status, std::string body);

/// A rate-limit refusal. Header fields that are nullopt are left out; body fields that are 0 are
/// left out of the JSON body.
struct RateLimit {
  int status = 429;
  std::string error_code = "rate_limited";
  std::string message{};
  std::optional<std::string> retry_after_header = "30";
  std::optional<std::string> limit_header = "5";
  std::optional<std::string> remaining_header = "0";
  std::optional<std::string> reset_header = "1700000000";
  std::int64_t limit = 0;
  std::int64_t window_seconds = 0;
  std::int64_t retry_after_seconds = 0;
  std::int64_t current_count = 0;
  bool upgrade_available = false;
  std::string upgrade_url{};
};
/// The answer for `r`: its status, Retry-After and X-RateLimit-Limit/Remaining/Reset headers and
/// a JSON body with "error", "message" and the non-zero figures.
Response RateLimitResponse(const RateLimit& r);

/// Whether a route pattern matches a path: segments compared literally, "*" matches exactly one
/// segment, a final "**" matches the rest (zero or more segments). Gives the segments "*" and
/// "**" matched, or nullopt.
std::optional<std::vector<std::string>> MatchPattern(std::string_view pattern,
                                                     std::string_view path);

using Handler = std::function<Response(const Request&)>;

/// The body of a request as it arrives: fills the front of `buf` and gives the count, 0 at the
/// end of the body, or the connection's failure.
using BodyPieces = std::function<base::Result<std::size_t>(std::span<char> buf)>;
/// A route that reads its request's body itself, in pieces (the Request's `body` is empty).
using StreamHandler = std::function<Response(const Request&, const BodyPieces&)>;

/// One message of a WebSocket connection.
struct WsMessage {
  enum class Kind { kText, kBinary };
  Kind kind = Kind::kText;
  std::string data{};
};

/// A control frame or close event seen on a WebSocket connection.
struct WsEvent {
  enum class Kind {
    kPingReceived,  // answered with a pong automatically
    kPongReceived,
    kCloseReceived,  // `code` is the peer's close code (1005 when it sent none)
    kCloseSent,
    kDropped,  // the transport ended without a close handshake
  };
  Kind kind = Kind::kPingReceived;
  std::string payload{};
  int code = 0;
};

/// The server side of one accepted WebSocket, for the route handler. Every method blocks and
/// may be called from any thread but the service's io thread; whole frames are never
/// interleaved (one writer at a time). Pings from the peer are answered and recorded.
class WsConnection {
 public:
  WsConnection() = default;
  WsConnection(const WsConnection&) = delete;
  WsConnection& operator=(const WsConnection&) = delete;
  WsConnection(WsConnection&&) = delete;
  WsConnection& operator=(WsConnection&&) = delete;
  virtual ~WsConnection() = default;

  /// The next data message. Errors: kDeadlineExceeded after `timeout`; kClosed once the peer
  /// closed (text names the close code) or the connection was dropped or failed.
  virtual base::Result<WsMessage> ReadMessage(Millis timeout = Millis{10000}) = 0;
  /// Sends `data` as one text frame; the data is not checked for valid UTF-8.
  virtual base::Error WriteText(std::string_view data) = 0;
  virtual base::Error WriteBinary(std::string_view data) = 0;
  virtual base::Error Ping(std::string_view payload = {}) = 0;
  /// Sends a close frame with `code` and waits (at most `wait`) for the peer's close.
  virtual base::Error Close(int code = 1000, std::string_view reason = {},
                            Millis wait = Millis{2000}) = 0;
  /// Ends the TCP connection at once, without a close frame.
  virtual void Drop() = 0;
  /// The upgrade request as recorded.
  [[nodiscard]] virtual const Request& UpgradeRequest() const = 0;
  /// Control frames and close events so far, in order.
  [[nodiscard]] virtual std::vector<WsEvent> Events() const = 0;
  /// Waits until an event of `kind` was recorded; the first such event, or nullopt on time-out.
  virtual std::optional<WsEvent> WaitForEvent(WsEvent::Kind kind, Millis timeout) = 0;

  // The same reads and writes for a relay driven on the service's io context: none of them
  // blocks, and each `done` runs once on the io thread, never inside the call.

  /// The io context the connection is driven on.
  virtual boost::asio::io_context& IoContext() = 0;
  /// ReadMessage without a time-out: `done` gets the next data message, or the error once the
  /// connection ended. One at a time, and not beside a ReadMessage.
  virtual void PostRead(std::function<void(base::Result<WsMessage>)> done) = 0;
  /// WriteText or WriteBinary (as `message.kind` says): `done` gets what that would return,
  /// once the frame is written or the connection ended.
  virtual void PostWrite(WsMessage message, std::function<void(base::Error)> done) = 0;
};

/// Decides a WebSocket upgrade: nullopt `refuse` accepts (with `accept_headers` on the 101
/// answer); otherwise the upgrade is refused with that answer.
struct WsUpgrade {
  std::optional<Response> refuse{};
  Headers accept_headers{};
  /// Accept, then never read: the peer's messages, pings and close frames stay unanswered
  /// (ReadMessage times out). Writing, Close and Drop still work.
  bool silent = false;
};
using WsHandler = std::function<void(WsConnection&)>;
using WsDecider = std::function<WsUpgrade(const Request&)>;

/// How FakeService::Start listens.
struct StartOptions {
  /// 0 picks a free port. The listener is always on 127.0.0.1.
  std::uint16_t port = 0;
  /// Serve https/wss with a throwaway CA made at start.
  bool tls = false;
  /// The names the TLS server certificate is made for ("127.0.0.1" and "::1" become IP
  /// entries, others DNS entries). Give another name to make host verification fail.
  std::vector<std::string> tls_hosts = {"127.0.0.1", "localhost"};
};

/// The stand-in service. Built-in routes (each can be overridden by Handle or scripted with
/// PushResponse):
///   HEAD /v1/plovets/*/exec            -> the exec-probe status (200), no body
///   POST /v1/organizations/*/tokens     -> 201 {"token": IssuedToken()} for "ZamV1 <token>"
/// Requests under /v1/ other than the token route need "Authorization: Bearer <non-empty>"
/// (exactly RequireToken's value when set), else 401 {"error":"unauthorized",...}; the
/// Unix-socket listener does not check it. Unmatched requests get 404
/// {"error":"not_found","message":...}. When a service version is set, every answer carries
/// "Plovet-Version" unless the answer sets it itself. All methods are thread-safe.
class FakeService {
 public:
  FakeService();
  ~FakeService();
  FakeService(const FakeService&) = delete;
  FakeService& operator=(const FakeService&) = delete;
  FakeService(FakeService&&) = delete;
  FakeService& operator=(FakeService&&) = delete;

  /// Starts the TCP listener (once). Fails when the port is taken or certificates fail.
  base::Error Start(const StartOptions& options = {});
  /// Starts a plain-HTTP listener on a Unix-domain socket at `path` (an existing socket file
  /// there is replaced). May be used with or without Start.
  base::Error StartUnix(const std::string& path);
  /// Closes the listeners and every connection, then waits for their threads. Idempotent.
  /// Must not be called from a handler.
  void Stop();

  /// "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT"; empty before Start.
  [[nodiscard]] std::string BaseURL() const;
  /// "ws://..." or "wss://..." form of BaseURL.
  [[nodiscard]] std::string WsURL() const;
  [[nodiscard]] std::uint16_t Port() const;
  /// In TLS mode, the path of a PEM file holding the test CA (for --cacert or SSL_CERT_FILE);
  /// empty otherwise. Removed with the service.
  [[nodiscard]] std::string CACertPEMPath() const;
  [[nodiscard]] std::string CACertPEM() const;

  /// Routes. The latest registration of a matching pattern wins; method "*" matches any.
  void Handle(std::string method, std::string pattern, Handler handler);
  /// A route whose request body is never held whole, so it may be of any size: `handler` reads
  /// it in pieces while it arrives; what it leaves unread is read and dropped after it returns.
  /// Its request is logged with at most the first 64 KiB of the body. Scripted answers for the
  /// same request still come first (and take the body whole, up to 64 MiB, as every other
  /// route does).
  void HandleStream(std::string method, std::string pattern, StreamHandler handler);
  /// Queues one-shot answers for requests matching method and pattern; they are used in
  /// order, before any handler or WebSocket route, and after the authorisation check.
  void PushResponse(std::string method, std::string pattern, Response response);
  void Script(std::string method, std::string pattern, std::vector<Response> responses);
  /// Like PushResponse for GET, but only WebSocket upgrade requests take the answer (a plain
  /// GET of the same path, such as the session list, passes): refuse or drop the next upgrade.
  void PushUpgradeResponse(std::string pattern, Response response);
  /// WebSocket route for GET upgrade requests matching `pattern`. `handler` runs on the
  /// connection's own thread; when it returns the connection is closed (1000) if still open.
  void HandleWebSocket(std::string pattern, WsHandler handler, WsDecider decide = {});

  /// Requires exactly this bearer token on /v1/ routes; empty accepts any non-empty token.
  void RequireToken(std::string token);
  /// "Plovet-Version" added to every answer; empty adds none.
  void SetPlovetVersion(std::string version);
  /// Status of the built-in HEAD exec probe.
  void SetExecProbeStatus(int status);
  /// Token the token route hands out; defaults to the required token or "plovet-test-token".
  void SetIssuedToken(std::string token);
  [[nodiscard]] std::string IssuedToken() const;

  /// Request log: every request in arrival order, WebSocket upgrades included.
  [[nodiscard]] std::vector<Request> Requests() const;
  /// Waits until at least `n` requests were recorded; false on time-out.
  bool WaitForRequests(std::size_t n, Millis timeout = Millis{5000}) const;
  void ClearRequests();
  /// Requests whose path starts with `path_prefix` are served but not logged (the stand-in's
  /// own administration requests).
  void ExcludeFromLog(std::string path_prefix);
  /// Called (on the connection's thread) after each answer, with the request and status.
  void OnRequestServed(std::function<void(const Request&, int status)> callback);
  /// WebSocket connections currently open.
  [[nodiscard]] int OpenWebSockets() const;
  /// WebSocket sessions whose objects are still alive; one goes soon after its connection ended.
  [[nodiscard]] int LiveWebSocketSessions() const;
  /// Keeps the thread that drives every WebSocket session busy until the returned function is
  /// called (or 10 s passed), so a test can line up what that thread finds when it resumes.
  [[nodiscard]] std::function<void()> HoldWebSocketIo();

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

/// A forward proxy on 127.0.0.1 for observing proxy use. CONNECT opens a tunnel to the target;
/// an absolute-form request ("GET http://host/path") is forwarded. Targets resolve through
/// MapTarget first; other targets must be loopback addresses or "localhost", anything else is
/// answered 502 (tests never leave the machine).
class ConnectProxy {
 public:
  /// One proxied request as the proxy saw it.
  struct Entry {
    std::string method{};
    /// The request target as sent: "host:port" for CONNECT, the absolute URL otherwise.
    std::string target{};
    std::optional<std::string> proxy_authorization{};
    Headers headers{};
  };

  ConnectProxy();
  ~ConnectProxy();
  ConnectProxy(const ConnectProxy&) = delete;
  ConnectProxy& operator=(const ConnectProxy&) = delete;
  ConnectProxy(ConnectProxy&&) = delete;
  ConnectProxy& operator=(ConnectProxy&&) = delete;

  base::Error Start(std::uint16_t port = 0);
  void Stop();
  /// "http://127.0.0.1:PORT".
  [[nodiscard]] std::string URL() const;
  [[nodiscard]] std::uint16_t Port() const;
  /// Sends requests for `host_port` ("name:443") to `to` ("127.0.0.1:PORT") instead.
  void MapTarget(std::string host_port, std::string to);
  /// Answers every request with 407 unless Proxy-Authorization equals `value`.
  void RequireAuthorization(std::string value);
  [[nodiscard]] std::vector<Entry> Entries() const;
  bool WaitForEntries(std::size_t n, Millis timeout = Millis{5000}) const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace plovet::fakeservice
