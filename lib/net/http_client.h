// The HTTP client: requests and responses, a chain of transports, redirects, time-outs and
// streaming bodies. Every REST call of the program goes through it.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/base/tuning.h"
#include "lib/net/http_body_source.h"
#include "lib/net/http_header.h"
#include "lib/net/proxy_env.h"

namespace plovet::net {

/// A body longer than its limit (Request::max_body, or ReadAll's): the transfer ends there.
inline constexpr base::Sentinel kBodyTooLarge{"response body too large"};

/// "response body too large: more than 1 MiB", recognised as kBodyTooLarge.
base::Error BodyTooLarge(std::size_t limit);

struct Request {
  /// "GET" when empty.
  std::string method = "GET";
  /// An absolute http or https URL.
  std::string url{};
  /// Sent with canonical names ("Zam-Client-Ci"). Host, Content-Length, Transfer-Encoding and
  /// Trailer entries are ignored: the transport writes those itself.
  Headers headers{};
  /// Empty means no body; POST, PUT and PATCH then still send "Content-Length: 0".
  std::string body{};
  /// Replaces the client's time-out for this request; zero means none.
  std::optional<base::Clock::duration> timeout{};
  /// Give the response as soon as its headers arrive, its body as a BodyReader. The client's
  /// time-out does not apply to a stream (only the context and `timeout` when set).
  bool stream = false;
  /// A body of unknown length sent as it comes, in place of `body`: over HTTP/1.1 with chunked
  /// transfer coding, while the answer already streams back.
  std::shared_ptr<BodySource> body_source{};
  /// Give the answer's bytes as they came on the wire: with chunked transfer coding the chunk
  /// sizes and the last chunk stay in the body (the end is still found). HTTP/1.1 only, and no
  /// content coding is asked for.
  bool raw_transfer_coding = false;
  /// The most bytes a whole body may hold (as given to the caller, after content decoding). A
  /// longer body, or a Content-Length above it, ends the transfer: the response comes back with
  /// `body_error` BodyTooLarge and `body` holding at most this much. Zero: no bound, for answers
  /// as large as what the user asked for (a whole file). Streams are not bounded here.
  std::size_t max_body = base::GetTuning().response_body_limit;
  /// The bound of the body of an answer of status 400 or more, when smaller than `max_body`
  /// (or `max_body` is zero): such an answer carries an error, never what was asked for.
  /// Zero: `max_body` alone.
  std::size_t max_error_body = base::GetTuning().api_error_body_limit;
};

/// A response body that is read as it arrives. Not thread-safe: one reader at a time.
class BodyReader {
 public:
  BodyReader() = default;
  BodyReader(const BodyReader&) = delete;
  BodyReader& operator=(const BodyReader&) = delete;
  BodyReader(BodyReader&&) = delete;
  BodyReader& operator=(BodyReader&&) = delete;
  /// Closes the body, aborting the transfer when it has not ended.
  virtual ~BodyReader() = default;
  /// Blocks until at least one byte, the end or a failure: gives the count of bytes stored in
  /// `buf` (more than zero), base::kEOF at the end, kCanceled / kDeadlineExceeded when `ctx` or
  /// the request's context ends, or the transport failure (kUnexpectedEOF for a body cut short).
  virtual base::Result<std::size_t> Read(const base::Context& ctx, std::span<char> buf) = 0;
  /// Ends the transfer early; later reads give base::kClosed. Idempotent.
  virtual void Close() = 0;
};

/// A body held in memory (tests and transports that answer without a network).
std::unique_ptr<BodyReader> NewStringBodyReader(std::string data);

/// Everything left in `body` up to its end; BodyTooLarge(limit) once more than `limit` bytes
/// came (zero: no bound).
base::Result<std::string> ReadAll(const base::Context& ctx, BodyReader& body,
                                  std::size_t limit = base::GetTuning().response_body_limit);

/// Whether a redirect from `from` to `to` must leave the request's credentials (Authorization,
/// cookies) behind: it does when the scheme goes from https to http or the host or port changes
/// (a port left out counts as its scheme's default, so http on 80 to https on 443 keeps them).
bool RedirectDropsCredentials(std::string_view from, std::string_view to);

/// Splits a body into lines as they arrive.
class LineReader {
 public:
  explicit LineReader(BodyReader& body) : body_(body) {}
  /// The next line without its "\n" (and without a "\r" before it); a last line without "\n" is
  /// given too; then base::kEOF.
  base::Result<std::string> ReadLine(const base::Context& ctx);

 private:
  BodyReader& body_;
  std::string buf_{};
  bool eof_ = false;
};

struct Response {
  int status = 0;
  /// The reason phrase the server sent; empty over HTTP/2.
  std::string reason{};
  /// "HTTP/1.1" or "HTTP/2.0".
  std::string proto{};
  Headers headers{};
  /// The whole body, unless the request was made with `stream`.
  std::string body{};
  /// Set when the body was cut short after the headers arrived (a time-out, a lost connection);
  /// `body` then holds what arrived before.
  base::Error body_error{};
  /// The body reader of a streamed request; null otherwise.
  std::unique_ptr<BodyReader> stream{};
  /// The URL of the request that gave this response (after redirects).
  std::string url{};

  /// "404 Not Found": the status and its reason phrase.
  [[nodiscard]] std::string Status() const;
};

/// One hop of a request: sends it and gives the response, without following redirects. The
/// request's own header set may be changed by decorators on the way. Implementations must be safe
/// for concurrent requests.
class Transport {
 public:
  Transport() = default;
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;
  Transport(Transport&&) = delete;
  Transport& operator=(Transport&&) = delete;
  virtual ~Transport() = default;
  /// With `req.stream` set the response carries a BodyReader and comes back as soon as the
  /// headers arrive; otherwise it carries the whole body. A failure before the headers is an error
  /// (not yet wrapped in a UrlError); kCanceled / kDeadlineExceeded when `ctx` ends first. The
  /// context stays bound to a streamed body: ending it ends the body's reads.
  virtual base::Result<Response> RoundTrip(const base::Context& ctx, Request& req) = 0;
};

struct PooledTransportOptions {
  /// Each request on a fresh connection, closed after it ("Connection: close").
  bool disable_keep_alives = false;
  /// HTTP/1.1 only; otherwise HTTP/2 is offered over TLS.
  bool http1_only = false;
  /// Connect to this Unix socket instead of the URL's host; no proxy is used then.
  std::string unix_socket_path{};
  /// Read for the proxy variables and SSL_CERT_FILE / SSL_CERT_DIR (trusted CA file and
  /// directories, used in place of the system's when set).
  EnvLookup env = ProcessEnv();
  /// Whether to use the proxy the environment names.
  bool proxy_from_env = true;
  /// Time to open the TCP connection, and the TLS handshake after it.
  base::Clock::duration connect_timeout = base::GetTuning().connect_timeout;
  base::Clock::duration tls_handshake_timeout = std::chrono::seconds(10);
  /// TCP keep-alive probe interval.
  base::Clock::duration tcp_keepalive = std::chrono::seconds(30);
  /// Idle connections are closed after this long.
  base::Clock::duration idle_conn_timeout = std::chrono::seconds(90);
};

/// The transport on libcurl: TLS peers verified, proxies from the environment, no
/// "Expect: 100-continue", paths sent as given, connections kept for reuse between requests.
/// Header names and values are checked before anything is sent ("net/http: invalid header field
/// value for \"Authorization\""). Thread-safe.
std::shared_ptr<Transport> NewPooledTransport(PooledTransportOptions options = {});

/// The process-wide pooled transport with the default options, used by clients that have none.
std::shared_ptr<Transport> DefaultTransport();

/// Sends requests through its transport chain and follows redirects. Shared between the tasks of
/// a command; every method is thread-safe.
class HttpClient {
 public:
  /// `transport` null: DefaultTransport() is used. `timeout` zero: none.
  explicit HttpClient(std::shared_ptr<Transport> transport = nullptr,
                      base::Clock::duration timeout = {});

  /// Sends `req`, following at most 10 redirects (301, 302 and 303 become GET without a body;
  /// 307 and 308 repeat the method and body; Authorization and Cookie are dropped once a hop
  /// leaves the first host and its subdomains). The time-out covers the connection, headers and
  /// body together. Failures come back as a UrlError: `Get "https://h/x": cause`, with
  /// "context deadline exceeded (Client.Timeout exceeded while awaiting headers)" when the
  /// client's time-out ends it, and kCanceled / kDeadlineExceeded in the chain when `ctx` does.
  /// A status of 400 or more is not an error. Blocks.
  base::Result<Response> Do(const base::Context& ctx, Request req) const;

  /// The transport set on this client, null when none was (Do then uses DefaultTransport()).
  [[nodiscard]] std::shared_ptr<Transport> GetTransport() const;
  /// Replaces the transport for later requests; requests in flight keep the one they began with.
  void SetTransport(std::shared_ptr<Transport> transport);
  [[nodiscard]] base::Clock::duration Timeout() const;
  void SetTimeout(base::Clock::duration timeout);

 private:
  mutable std::mutex mu_;
  std::shared_ptr<Transport> transport_;
  base::Clock::duration timeout_{};
};

}  // namespace plovet::net
