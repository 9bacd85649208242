// Pools of long-lived control WebSockets, one pool per plovet. One operation at a time (a remote
// command or a proxied stream) runs over a connection; when it ends the connection goes back to
// the pool and the next operation starts on it without a new handshake.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/chan.h"
#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/base/tuning.h"
#include "lib/net/ws_conn.h"
#include "sdk/exec_engine.h"

namespace plovet::plovets {

class Client;

/// The fixed client identifier sent as "User-Agent" on control and proxy WebSockets.
inline constexpr std::string_view kSDKUserAgent = "plovets-cpp-sdk/1.0";

/// Most connections one pool holds, counting dials in flight.
inline constexpr std::size_t kMaxControlConns = 100;
/// Draining starts above this many connections ...
inline constexpr std::size_t kDrainAbove = 20;
/// ... and closes idle ones, least recently used first, down to this many.
inline constexpr std::size_t kDrainTo = 10;
/// Messages a busy connection's read queue holds before reading pauses.
inline constexpr std::size_t kControlReadQueue = 1000;

/// The WebSocket URL of one of a plovet's endpoints ("control", "proxy"): the client's base URL
/// with "http" turned into "ws" ("https" into "wss"), its path replaced by
/// /v1/plovets/<name>/<endpoint>; host, port and the query's parameters kept (re-encoded, sorted
/// by key). "invalid base URL: ..." when the base cannot be parsed.
base::Result<std::string> PlovetWebSocketURL(const Client& client, std::string_view name,
                                             std::string_view endpoint);

/// The handshake headers of control and proxy WebSockets: the bearer token, the client
/// identifier and the client-signal headers when the client carries signals.
net::WsHeaders ControlHeaders(const Client& client);

/// One pooled control WebSocket. Its messages are read on the io thread (an idle connection
/// costs no thread): while the connection is lent, every message goes unchanged into ReadQueue;
/// while it is idle, messages are dropped. Operations write on Conn() and read ReadQueue() only.
class ControlConnection final : public ControlConn,
                                public std::enable_shared_from_this<ControlConnection> {
 public:
  const std::shared_ptr<net::WsConn>& Conn() override { return ws_; }
  base::Chan<net::Message>& ReadQueue() override { return read_ch_; }
  /// Fires once, when the connection is closed (by us, or because reading ended).
  base::Event& Closed() override { return closed_; }

  /// Closes the network connection without a closing handshake; safe to call many times.
  void Close();
  /// Writes {"type":"release"}, ending the current operation on the service's side. Bounded by
  /// the close write deadline (1 s): a release that cannot go out in time fails, and a write
  /// cut short closes the connection.
  base::Error SendRelease();

  [[nodiscard]] bool Busy() const;
  /// The dial time, then the time of each check-in.
  [[nodiscard]] base::WallClock::TimePoint LastUsed() const;

  ControlConnection() = default;

 private:
  friend class ControlPool;
  // Called on the io thread for each message; false pauses reading until the queue has room.
  bool Deliver(net::Message& m);
  // Marks the connection lent or returned; either way the read queue is emptied, so nothing
  // meant for one operation reaches the next.
  void MarkBusy();
  void MarkIdle(base::WallClock::TimePoint now);
  void ResumeIfPaused();

  // Set once, under mu_, when the dial has succeeded; read by the operation that holds it.
  std::shared_ptr<net::WsConn> ws_;
  mutable std::mutex mu_;
  // Serialises the release message with itself; the operation's own writes end before it.
  std::mutex write_mu_;
  // Set by Deliver just before it finds the queue full; the queue's consumer clears it and
  // resumes reading.
  std::atomic<bool> paused_{false};
  bool busy_ = false;
  base::WallClock::TimePoint last_used_{};
  // Bumped at every lending and return, so a message held back while the queue was full is
  // never handed to a later operation.
  std::uint64_t lending_ = 0;
  std::uint64_t held_lending_ = 0;
  bool holding_ = false;
  base::Chan<net::Message> read_ch_{kControlReadQueue};
  base::Event closed_;
  std::once_flag close_once_;
};

/// The pool of one plovet's control connections. Thread-safe.
class ControlPool {
 public:
  ControlPool(std::weak_ptr<const Client> client, std::string plovet_name);

  /// An idle open connection marked busy, or a newly dialled one. Errors: "pool is closed",
  /// "pool closed during dial", "no available connections in pool (at cap 100)", or the dial's.
  /// The connection's read queue is empty when it is handed out.
  base::Result<std::shared_ptr<ControlConnection>> Checkout(const base::Context& ctx);
  /// Marks the connection idle (emptying its read queue) and may drain the pool. Null is
  /// ignored. Call SendRelease first; call this only once the operation is done with it.
  void Checkin(const std::shared_ptr<ControlConnection>& conn);
  /// The end of an operation: SendRelease, then Checkin. A release that fails closes the
  /// connection first, so that it is never lent again. Blocks at most about 1 s.
  void Release(const std::shared_ptr<ControlConnection>& conn);
  /// Closes the pool and all its connections; later check-outs fail.
  void Close();

  /// Dials a new connection (not busy, not yet in the pool) with its reading started. Errors:
  /// "failed to dial control connection: <why>" (with " (HTTP <status>: <body>)" for a refused
  /// handshake), or the URL's.
  base::Result<std::shared_ptr<ControlConnection>> Dial(const base::Context& ctx);
  base::Result<std::string> BuildControlURL() const;
  /// Adds a connection idle, whatever the count (the probe's connection).
  void AddIdle(const std::shared_ptr<ControlConnection>& conn);

  [[nodiscard]] const std::string& PlovetName() const { return plovet_name_; }
  /// The clock of dial and check-in times (the system's by default); `clock` must outlive the
  /// pool.
  void SetWallClock(const base::WallClock* clock);
  /// Connections in the list, open or not.
  [[nodiscard]] std::size_t Size() const;

 private:
  void TryDrainLocked();
  [[nodiscard]] base::WallClock::TimePoint Now() const;

  std::weak_ptr<const Client> client_;  // owns the pool
  std::string plovet_name_;
  mutable std::mutex mu_;
  std::vector<std::shared_ptr<ControlConnection>> conns_;
  std::int64_t pending_dials_ = 0;
  bool closed_ = false;
  const base::WallClock* clock_ = &base::SystemWallClock();
};

}  // namespace plovet::plovets
