// The stand-in's one WebSocket session type, used by every WebSocket route: an accepted stream
// of either TCP transport driven on the service's io thread behind the blocking WsConnection.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "lib/base/error.h"
#include "testing/fakeservice/fake_service.h"

namespace plovet::fakeservice {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using unix_socket = asio::local::stream_protocol;

namespace internal {

/// "step: message" for a failed Asio or Beast operation.
base::Error CodeError(std::string_view step, const beast::error_code& ec);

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
  WsSession(asio::io_context& ioc, WsStream ws, Request upgrade,
            std::shared_ptr<std::atomic<int>> live);
  ~WsSession() override { --*live_; }
  WsSession(const WsSession&) = delete;
  WsSession& operator=(const WsSession&) = delete;

  /// Starts the read loop unless `silent`.
  void Start(bool silent);

  base::Result<WsMessage> ReadMessage(Millis timeout) override;

  base::Error WriteText(std::string_view data) override;
  base::Error WriteBinary(std::string_view data) override;
  base::Error Ping(std::string_view payload) override;

  base::Error Close(int code, std::string_view reason, Millis wait) override;

  void Drop() override;

  /// Ends the connection at once, without a drop's grace for the peer: the server is stopping.
  void DropNow();

  const Request& UpgradeRequest() const override { return upgrade_; }

  std::vector<WsEvent> Events() const override {
    const std::lock_guard lock(mu_);
    return events_;
  }

  std::optional<WsEvent> WaitForEvent(WsEvent::Kind kind, Millis timeout) override;

  asio::io_context& IoContext() override { return ioc_; }
  void PostRead(std::function<void(base::Result<WsMessage>)> done) override;
  void PostWrite(WsMessage message, std::function<void(base::Error)> done) override;

  bool Ended() const;

  bool WaitEnded(Millis timeout);

 private:
  struct Op {
    enum Kind { kText, kBinary, kPing, kClose };
    Kind kind = kText;
    std::string data;
    int code = 0;
    // io thread: a PostWrite's callback, until it has run.
    std::function<void(base::Error)> done;
    // Guarded by mu_.
    bool finished = false;
    beast::error_code ec;
  };

  void Record(WsEvent e);

  // mu_ held through `lock`, inbox_ not empty: the first message read and not yet taken.
  WsMessage TakeLocked(std::unique_lock<std::mutex>& lock);

  // Queues an outgoing frame on the io thread and waits for it to be written.
  base::Error Submit(typename Op::Kind kind, std::string data, int code, Millis wait);

  // What a data frame's write returns to its writer: `ec` its outcome, the connection's end
  // when it never went out.
  base::Error WriteResult(const beast::error_code& ec);

  // io thread, once the session ended: the waiting PostRead and the PostWrites still queued
  // get the end.
  void EndWaiters();

  // io thread: one outgoing frame at a time, in submission order.
  void WriteNext();

  // io thread: the read loop, which also answers pings and sees the peer's close.
  void ReadNext();

  // io thread: the end of a drop.
  void CloseNow();

  // io thread, for a connection without a read loop.
  void MarkEnded(const char* why);

  // io thread: a close we started completes once the peer's close arrived (or failed).
  void OnCloseDone(const beast::error_code& ec);

  // io thread: the peer's close frame, once.
  void RecordPeerClose();

  // io thread, mu_ held: records the peer's close reason the first time it is seen, whichever
  // of the control callback, the read loop or our own close saw it.
  void NotePeerCloseLocked();

  void OnRead(const beast::error_code& ec);

  // io thread only. The read loop's operations and the outgoing frame's (one at a time) can each
  // be cancelled through their signal; both outlive the stream, which clears their slots.
  asio::cancellation_signal read_cancel_;
  asio::cancellation_signal write_cancel_;
  WsStream ws_;
  asio::io_context& ioc_;
  const asio::any_io_executor ex_;
  beast::flat_buffer read_buf_;
  std::deque<std::shared_ptr<Op>> out_;
  bool read_done_ = false;
  // Set before the first post; whether a read loop runs.
  bool reading_ = false;
  bool close_started_ = false;
  // The PostRead waiting for the next message; what arrives meanwhile goes to it, not inbox_.
  std::function<void(base::Result<WsMessage>)> read_waiter_;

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

}  // namespace internal
}  // namespace plovet::fakeservice
