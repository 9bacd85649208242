// WebSocket client connections: dial (ws and wss, optionally through an HTTP CONNECT proxy),
// messages, control frames, read deadlines and close, as blocking calls over the io thread.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/base/tuning.h"

namespace plovet::net {

namespace ws_detail {
class Connection;
}  // namespace ws_detail

enum class MessageType { kText = 1, kBinary = 2 };

/// One complete data message.
struct Message {
  MessageType type = MessageType::kBinary;
  std::string data{};
};

/// One header line, kept in the order given or received.
struct WsHeader {
  std::string name{};
  std::string value{};
};
using WsHeaders = std::vector<WsHeader>;

/// The server's answer to the opening handshake.
struct HandshakeResponse {
  int status = 0;
  WsHeaders headers{};
  std::string body{};
  /// The first value of the header `name` (compared without case); empty when absent.
  [[nodiscard]] std::string Get(std::string_view name) const;
};

/// The server refused the upgrade (any answer but a valid 101). Text "websocket: bad handshake";
/// the answer's status, headers and body are kept for the caller.
class HandshakeError final : public base::ErrorNode {
 public:
  explicit HandshakeError(HandshakeResponse r) : response(std::move(r)) {}
  [[nodiscard]] std::string Message() const override { return "websocket: bad handshake"; }
  HandshakeResponse response{};
};

/// Well-known close codes.
inline constexpr int kCloseNormalClosure = 1000;
inline constexpr int kCloseGoingAway = 1001;
inline constexpr int kCloseNoStatusReceived = 1005;
inline constexpr int kCloseAbnormalClosure = 1006;
inline constexpr int kCloseInternalServerErr = 1011;

/// The peer closed the connection with a close frame, or it ended without one (code 1006,
/// text "unexpected EOF"). Text "websocket: close 1011 (internal server error)", followed by
/// ": <text>" when the frame carried a reason.
class CloseError final : public base::ErrorNode {
 public:
  CloseError(int c, std::string t) : code(c), text(std::move(t)) {}
  [[nodiscard]] std::string Message() const override;
  int code = 0;
  std::string text{};
};

/// A write after this side's close frame was sent or queued.
inline constexpr base::Sentinel kCloseSent{"websocket: close sent"};
/// An incoming message larger than kReadMessageMax.
inline constexpr base::Sentinel kReadLimit{"websocket: read limit exceeded"};

/// Largest incoming message accepted. Session output, proxied streams and control messages come
/// in messages of at most a few tens of KiB; the bound only stops a broken peer from making us
/// buffer without limit.
inline constexpr std::size_t kReadMessageMax = std::size_t{64} << 20;

/// Connects a stream socket to `address` ("host:port") itself, in place of the built-in TCP dial;
/// gives the connected file descriptor, which the connection then owns. Called on the dialling
/// thread (never the io thread), so it may block; it should give up when `ctx` ends.
using DialFunc = std::function<base::Result<int>(
    const base::Context& ctx, const std::string& network, const std::string& address)>;

struct DialOptions {
  /// Extra handshake headers, sent in this order (a "Host" entry replaces the URL's host).
  /// Values with CR, LF or other control bytes are refused before anything is sent.
  WsHeaders headers{};
  /// Bound on the whole dial (connect, proxy, TLS and upgrade); zero leaves only the context.
  base::Clock::duration handshake_timeout{};
  /// Once both close frames have passed, how long the peer may take to close the TCP connection
  /// before this side closes it regardless (see WriteClose).
  base::Clock::duration close_tcp_wait = base::GetTuning().close_tcp_wait;
  /// Sizing of the read and write buffers; zero keeps the defaults.
  std::size_t read_buffer_size = 0;
  std::size_t write_buffer_size = 0;
  /// An "http://[user:password@]host[:port]" proxy to tunnel through with CONNECT (basic proxy
  /// authorisation from the user part); empty dials directly.
  std::string proxy{};
  /// Dials the TCP connection (to the proxy when there is one) in place of the built-in dial.
  DialFunc dial{};
  /// Messages read ahead of ReadMessage. While the queue is full nothing more is read from the
  /// socket, so a slow reader slows the peer down instead of growing memory.
  std::size_t inbound_queue = 1;
  /// Takes every incoming data message on the io thread, in place of ReadMessage (which then
  /// only reports the end of reading). Giving false keeps the message and pauses reading until
  /// ResumeDelivery, which offers the same message again. Must not block or call the blocking
  /// calls below. Reading goes on for as long as the connection is open, so a connection that
  /// waits for messages costs no thread.
  std::function<bool(Message& message)> deliver{};
  /// With `deliver`: called once on the io thread when reading has ended, with the reason, after
  /// every message read before the end was taken (an end of our own, Close or a passed read
  /// deadline, drops those still held back).
  std::function<void(const base::Error& err)> on_read_end{};
};

/// A client WebSocket connection. All socket work runs on the process's io thread (IoRuntime);
/// the calls below are safe from any thread. One task may read while another writes data and a
/// third writes control frames or closes; whole frames never interleave. The blocking calls must
/// not be made on the io thread. TLS always verifies the peer's chain (the default trust store,
/// honouring SSL_CERT_FILE and SSL_CERT_DIR) and host name, and sends SNI for host names.
/// Compression is never negotiated; messages go out as single frames.
class WsConn {
 public:
  using Impl = ws_detail::Connection;

  /// Dials `url` ("ws://..." or "wss://..."); a URL whose host or path holds a control byte or a
  /// space is refused before anything is sent. Blocks until the connection is open, the dial
  /// failed, the handshake time-out passed (a time-out error, "i/o timeout") or `ctx` ended (an
  /// error holding ctx's error, "operation was canceled" on cancellation). Errors read like
  /// "dial tcp 127.0.0.1:1: connect: connection refused"; a refused upgrade is a HandshakeError.
  static base::Result<std::shared_ptr<WsConn>> Dial(const base::Context& ctx, std::string_view url,
                                                    const DialOptions& opts = {});

  explicit WsConn(std::shared_ptr<Impl> impl);
  WsConn(const WsConn&) = delete;
  WsConn& operator=(const WsConn&) = delete;
  WsConn(WsConn&&) = delete;
  WsConn& operator=(WsConn&&) = delete;
  /// Closes abruptly, as Close().
  ~WsConn();

  /// The server's 101 answer (status, headers).
  [[nodiscard]] const HandshakeResponse& Response() const;
  /// "ip:port" of each end of the TCP connection.
  [[nodiscard]] std::string LocalAddr() const;
  [[nodiscard]] std::string RemoteAddr() const;

  /// The next data message. Blocks until one arrives, the connection fails or ctx ends (ctx's
  /// error; the connection stays usable). Once reading failed every later call gives the same
  /// error: a CloseError for a close frame or an abrupt end, a time-out error ("... i/o timeout")
  /// when the read deadline passed, kNetClosed after a local close, kReadLimit for a message
  /// over kReadMessageMax.
  base::Result<Message> ReadMessage(const base::Context& ctx);

  /// Sends one message as one frame and blocks until it is written. When ctx ends first, a
  /// message still waiting is dropped; one already going out cannot be taken back, so the
  /// connection is closed. Gives kCloseSent after WriteClose, kNetClosed after Close, and
  /// kNetClosed once the peer has ended the connection (its close, or the end of its side,
  /// even before ReadMessage has reported it): nothing written then would reach it.
  base::Error WriteText(const base::Context& ctx, std::string_view data);
  base::Error WriteBinary(const base::Context& ctx, std::string_view data);

  /// Queues one message as one frame and returns at once, for a writer that waits on its own
  /// terms. Messages go out in the order of these calls and of the blocking writes, control
  /// frames ahead of waiting ones as above. When its turn comes and `drop_if_done` has ended,
  /// the message is dropped unwritten with that context's error; once going out it is finished.
  /// `done` is called exactly once, on the io thread, with the outcome the blocking write would
  /// have given; it must not block or make the blocking calls. The connection holds `data` until
  /// then.
  void PostMessage(MessageType type, std::shared_ptr<const std::string> data,
                   const base::Context& drop_if_done, std::function<void(base::Error)> done);
  /// As above, for bytes that `keep` holds valid until `done` (a buffer the caller reuses).
  void PostMessage(MessageType type, std::string_view data, std::shared_ptr<const void> keep,
                   const base::Context& drop_if_done, std::function<void(base::Error)> done);

  /// Sends a ping or pong (payload at most 125 bytes), ahead of data messages still waiting but
  /// never inside one. If it cannot start before `write_deadline` it is dropped with the
  /// temporary time-out error "websocket: write timeout"; if it started and is still going out
  /// at the deadline, the connection is closed.
  base::Error WritePing(std::string_view payload, base::Clock::duration write_deadline);
  base::Error WritePong(std::string_view payload, base::Clock::duration write_deadline);

  /// Sends a close frame with `code` and `reason` (at most 123 bytes) and returns once the peer
  /// has answered with its own, or at `write_deadline` at the latest, closing the socket then.
  /// It jumps ahead of waiting data messages, which then fail with kCloseSent, and waits for a
  /// frame already going out. Safe while another task is writing. Blocks at most about the
  /// deadline.
  ///
  /// Once both close frames have passed, whichever side sent first, the stream has ended for
  /// reads and writes at once, and the socket waits for the peer to close the TCP connection
  /// (as it should first) for DialOptions::close_tcp_wait at most, then closes regardless.
  base::Error WriteClose(int code, std::string_view reason, base::Clock::duration write_deadline);

  /// Closes the socket at once, without a close frame (after a finished closing handshake it is
  /// left to its bounded wait for the peer's close, above). Reads and writes then fail with
  /// kNetClosed. Never blocks; safe from any thread, the io thread included; idempotent.
  void Close();

  /// With a `deliver` function: offers the held-back message again and resumes reading. Never
  /// blocks; safe from any thread, the io thread included.
  void ResumeDelivery();

  /// Hands every later incoming data message to `deliver` on the io thread, as if it had been
  /// given in DialOptions, starting with those already read ahead for ReadMessage, in order;
  /// `on_read_end` as there, after the last message has been taken (also when reading had ended
  /// before this call). For a connection dialled without `deliver`, once, with no ReadMessage
  /// call running or made later. Never blocks; safe from any thread.
  void StartDelivery(std::function<bool(Message& message)> deliver,
                     std::function<void(const base::Error& err)> on_read_end);

  /// Reads fail with a time-out error once `deadline` has passed with no message read; nullopt
  /// removes the deadline. May be renewed at any time from any thread, the io thread (ping and
  /// pong handlers) included; never blocks. A passed deadline ends the connection.
  void SetReadDeadline(std::optional<base::Clock::time_point> deadline);

  /// Observers of incoming ping and pong frames, called on the io thread with the payload while
  /// reading. They must not block and must not call the blocking calls above; renewing the read
  /// deadline is what they are for. Every ping is answered with a pong carrying its payload,
  /// whatever the handler; an empty function restores the default (nothing more). Setting a
  /// handler waits for a call of the old one still running, so once it returns the old handler
  /// is never called again; handlers therefore must not set handlers themselves.
  using ControlHandler = std::function<void(std::string_view payload)>;
  void SetPingHandler(ControlHandler handler);
  void SetPongHandler(ControlHandler handler);

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace plovet::net
