// Proxied TCP streams: a byte stream to a host and port as seen from inside a plovet, carried as
// binary messages over a WebSocket (a proxy WebSocket of its own, or a pooled control
// connection lent for the stream's life), behaving as an ordinary network connection.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/net/ws_conn.h"

namespace plovet::plovets {

class Client;
class ControlConnection;
class ControlPool;

/// The address of one end of a proxied stream: always network "tcp"; the address is the target
/// the service reported ("127.0.0.1:8080").
struct ProxyAddr {
  std::string network = "tcp";
  std::string address{};
  [[nodiscard]] const std::string& Network() const { return network; }
  [[nodiscard]] const std::string& String() const { return address; }
};

/// A byte-stream connection. One task may read while another writes and a third closes.
class NetConn {
 public:
  NetConn() = default;
  NetConn(const NetConn&) = delete;
  NetConn& operator=(const NetConn&) = delete;
  NetConn(NetConn&&) = delete;
  NetConn& operator=(NetConn&&) = delete;
  virtual ~NetConn() = default;

  /// Blocks until bytes arrive; gives at most `n` of them (never zero for n > 0), base::kEOF at
  /// a clean end of the stream, or the failure.
  virtual base::Result<std::size_t> Read(char* buf, std::size_t n) = 0;
  /// Sends all of `bytes`; gives their count or the failure.
  virtual base::Result<std::size_t> Write(std::string_view bytes) = 0;
  /// Starts sending `bytes` as Write does and returns without waiting for them to go out, so a
  /// copier can read its next piece meanwhile. Writes go out in call order, these and Write's
  /// alike. `done` gets the outcome exactly once, on another thread or within this call; it must
  /// not block. `keep` holds `bytes` valid until then. This default writes at once.
  virtual void PostWrite(std::string_view bytes, std::shared_ptr<const void> keep,
                         std::function<void(base::Error)> done);
  /// Starts a read and returns without waiting for bytes, so that a relay needs no task of its
  /// own to wait on the stream. `done` gets the next bytes as they came (never none),
  /// base::kEOF at a clean end of the stream, or the failure, exactly once, on another thread
  /// or within this call; it must not block. One read at a time, and a stream is read either
  /// this way or with Read; the read deadline bounds Read only. This default reads at once.
  virtual void PostRead(std::function<void(base::Result<std::string>)> done);
  /// Ends the sending side here only: later writes fail with kNetClosed, reads go on. Nothing
  /// goes on the wire, since the protocol has no end of input: the target sees the end of its
  /// input when the stream is closed (see Linger). Only the first call acts, later ones give
  /// success.
  virtual base::Error CloseWrite() = 0;
  /// Ends the stream; only the first call acts, later ones give success.
  virtual base::Error Close() = 0;
  /// Proxied streams have no local address: nullopt.
  [[nodiscard]] virtual std::optional<ProxyAddr> LocalAddr() const = 0;
  [[nodiscard]] virtual ProxyAddr RemoteAddr() const = 0;
  /// Reads (writes) fail with a time-out error ("i/o timeout") once `deadline` has passed;
  /// nullopt removes the deadline. SetDeadline sets the read deadline and, only when that
  /// worked, the write deadline.
  virtual base::Error SetDeadline(std::optional<base::Clock::time_point> deadline) = 0;
  virtual base::Error SetReadDeadline(std::optional<base::Clock::time_point> deadline) = 0;
  virtual base::Error SetWriteDeadline(std::optional<base::Clock::time_point> deadline) = 0;
};

/// The target of a proxied stream.
struct ProxyTarget {
  std::string host{};
  int port = 0;
};

/// Splits "host:port" ("[v6]:port" for IPv6): "invalid address \"a\": <why>" when it is not
/// host:port, "invalid port in address \"a\": must be 1-65535" unless the port is a decimal
/// number from 1 to 65535. An empty host becomes "localhost".
base::Result<ProxyTarget> ParseProxyAddr(std::string_view address);

/// ws(s)://<base host>/v1/plovets/<name>/proxy; "invalid base URL: ..." when the base is bad.
base::Result<std::string> BuildProxyURL(const Client& client, std::string_view name);

/// Dials the proxy WebSocket of plovet `name`, bounded only by `ctx`: 1 MiB buffers, no
/// proxy from the environment, the bearer token, client identifier, "Plovet-Client-Features:
/// control" and the client-signal headers. Failure: "failed to connect: <why>" (a refused
/// handshake keeps its net::HandshakeError in the chain).
base::Result<std::shared_ptr<net::WsConn>> DialProxyWebSocket(const base::Context& ctx,
                                                              const Client& client,
                                                              std::string_view name);

/// Starts a stream on a dialled proxy WebSocket: sends {"host":...,"port":...} and waits for
/// the "connected" reply. Errors: ParseProxyAddr's (nothing sent), "failed to send init message:
/// ...", "failed to read response: ..." (no reply, or not JSON), "unexpected status: <status>",
/// or ctx's error when it ends first. The caller closes `ws` on failure.
base::Result<std::shared_ptr<NetConn>> InitSocketTCP(const base::Context& ctx,
                                                     std::shared_ptr<net::WsConn> ws,
                                                     std::string_view address);

/// Starts a stream on a control connection lent by `pool`: sends the proxy start message on its
/// WebSocket and takes the reply (the first text message; binary ones before it are dropped),
/// and every later message, from its read queue only. Errors as InitSocketTCP, plus "failed to
/// read response: use of closed network connection" when the connection closes first. On
/// failure the caller releases the connection and checks it in (ControlPool::Release). On
/// success the stream's Close (or its destructor) sends the release and checks the connection
/// in closed: bytes of the target may still be on their way, and no later operation may get
/// them.
base::Result<std::shared_ptr<NetConn>> InitControlSocketTCP(
    const base::Context& ctx, std::shared_ptr<net::WsConn> ws, std::string_view address,
    std::shared_ptr<ControlConnection> control, std::shared_ptr<ControlPool> pool);

}  // namespace plovet::plovets
