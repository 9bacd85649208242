// Moving a TCP stream over a WebSocket for the stand-in's proxy and control routes: a
// loopback-only dial and a relay that copies bytes both ways until either side ends.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "testing/fakeservice/fake_service.h"

namespace plovet::fakeservice {

/// An owned TCP socket descriptor.
class TcpSocket {
 public:
  TcpSocket() = default;
  explicit TcpSocket(int fd) : fd_(fd) {}
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;
  TcpSocket(TcpSocket&& other) noexcept;
  TcpSocket& operator=(TcpSocket&& other) noexcept;
  ~TcpSocket();

  [[nodiscard]] int fd() const { return fd_; }
  [[nodiscard]] bool ok() const { return fd_ >= 0; }
  /// Ends both directions at once; a read or write blocked on the socket returns. Safe to call
  /// from another thread than the one using the socket.
  void Shutdown() const;
  void Close();
  /// Gives the descriptor up to the caller; the socket is empty afterwards.
  [[nodiscard]] int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

/// A network namespace held open (a plovet machine's), in which sockets can be made.
class NetNamespace {
 public:
  /// The network namespace of process `pid`.
  static base::Result<std::shared_ptr<NetNamespace>> OfProcess(int pid);
  explicit NetNamespace(int fd) : fd_(fd) {}
  ~NetNamespace();
  NetNamespace(const NetNamespace&) = delete;
  NetNamespace& operator=(const NetNamespace&) = delete;
  /// A new TCP socket (close-on-exec) that lives in this namespace; -1 with errno set on
  /// failure.
  [[nodiscard]] int Socket(int family) const;

 private:
  int fd_ = -1;
};

/// The outcome of DialLoopback.
struct DialResult {
  enum class Kind {
    kConnected,
    kDenied,  // not a loopback address nor "localhost"
    kFailed,  // the address was allowed but the connection failed
  };
  Kind kind = Kind::kFailed;
  TcpSocket socket{};
  /// "ip:port" ("[ip]:port" for IPv6) of the connected target.
  std::string target{};
  /// Why the dial failed.
  std::string error{};
};

/// Connects to `host`:`port` when `host` is a loopback address (IPv4 or IPv6, brackets
/// allowed) or "localhost"; every other host is denied without a dial, so tests never leave the
/// machine. With `net` the connection is made in that network namespace, where "localhost" is
/// 127.0.0.1 and then ::1; without it, in this process's, where "localhost" is `localhost`.
/// The socket has TCP_NODELAY set.
DialResult DialLoopback(const std::string& host, int port,
                        const std::string& localhost = "127.0.0.1",
                        const NetNamespace* net = nullptr);

/// How Relay behaves.
struct RelayOptions {
  /// Sent as one text message right after the first chunk relayed from the target.
  std::optional<std::string> inject_text{};
  /// When the target ends first: close the WebSocket with this code, or drop it without a
  /// close frame.
  int close_code = 1000;
  bool drop_at_end = false;
  /// Called with each text message of the client; returning true ends the relay (a release).
  /// Without it text messages are ignored.
  std::function<bool(const std::string&)> on_text{};
  /// The address "localhost" stands for (a plovet's own loopback address) without `net`.
  std::string localhost = "127.0.0.1";
  /// The plovet's network, where the target is dialled; this process's own when empty.
  std::shared_ptr<NetNamespace> net{};
};

enum class RelayEnd {
  kTargetClosed,  // the target ended; the WebSocket was closed (or dropped)
  kClientGone,    // the WebSocket ended
  kReleased,      // on_text asked for the end; the WebSocket stays open
};

/// Copies every binary message of `ws` to `socket` and everything read from `socket` back as
/// binary messages (up to 32 KiB each) until one side ends, then shuts `socket` down and
/// closes it. Each way is a loop on a strand of the connection's io context, where waiting
/// for a write is the back-pressure; `on_text` runs there too. Blocks the calling thread
/// (which must not be the io thread) until both ways have ended; the closing of the WebSocket
/// when the target ended first happens on it.
RelayEnd Relay(WsConnection& ws, TcpSocket& socket, const RelayOptions& options);

/// Reads and discards the client's messages until the WebSocket ends.
void DrainUntilGone(WsConnection& ws);

/// The next data message, waiting as long as it takes; an error once the WebSocket ended.
base::Result<WsMessage> NextMessage(WsConnection& ws);

}  // namespace plovet::fakeservice
