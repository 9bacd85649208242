// The single writer of an exec session's WebSocket: every data and text message goes to the
// connection in submission order, each submitter waits for its own message's outcome, and a task
// of its own keeps the connection alive with pings.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "lib/base/chan.h"
#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/net/ws_conn.h"

namespace plovet::plovets {

/// First byte of a binary message without a terminal.
enum class StreamID : std::uint8_t {
  kStdin = 0,
  kStdout = 1,
  kStderr = 2,
  kExit = 3,
  kStdinEOF = 4,
};

/// A text message of the session: resize or signal. Zero sizes and an empty signal are left out.
struct ControlMessage {
  std::string Type{};
  std::uint16_t Cols = 0;
  std::uint16_t Rows = 0;
  std::string Signal{};
};

/// The JSON form, keys in the order type, cols, rows, signal.
std::string EncodeControlMessage(const ControlMessage& msg);

/// Submissions after the writer stopped (or while it stops).
inline constexpr base::Sentinel kAdapterClosed{"adapter closed"};

class WsAdapter {
 public:
  /// Starts the writer task on `conn`; `pty` selects terminal mode (raw bytes, no stream numbers).
  /// Pings go out every `ping_period`, each with `ping_write_deadline`.
  WsAdapter(std::shared_ptr<net::WsConn> conn, bool pty);
  WsAdapter(std::shared_ptr<net::WsConn> conn, bool pty, base::Clock::duration ping_period,
            base::Clock::duration ping_write_deadline);
  WsAdapter(const WsAdapter&) = delete;
  WsAdapter& operator=(const WsAdapter&) = delete;
  WsAdapter(WsAdapter&&) = delete;
  WsAdapter& operator=(WsAdapter&&) = delete;
  /// Stops the writer and waits for its task.
  ~WsAdapter();

  /// Encodes `msg` and submits it as a text message.
  base::Error WriteControl(const ControlMessage& msg);
  /// Terminal mode: the bytes alone; otherwise the stream number followed by the bytes.
  base::Error WriteStream(StreamID id, std::string_view data);
  /// Terminal mode only: the bytes as one binary message.
  base::Error Write(std::string_view data);
  /// The bytes unchanged as one binary message, in either mode.
  base::Error WriteRaw(std::string_view data);
  /// WriteStream without waiting: `done` gets the outcome, on the io thread (or at once, with
  /// kAdapterClosed, once stopped). Safe on the io thread; `done` must not block.
  void PostStream(StreamID id, std::string_view data, std::function<void(base::Error)> done);
  /// Raises the stop signal; queued messages are never written. Idempotent, never blocks.
  void Stop();
  /// Stops and waits for the writer task to end, at most `limit` for a write still going out;
  /// false when it did not end in time (the caller then closes the connection, which ends the
  /// write, and the task ends soon after). Not from the writer task.
  bool StopAndJoin(base::Clock::duration limit);
  /// Stops and closes the network connection.
  base::Error Close();
  [[nodiscard]] bool Stopped() const { return stop_ctx_.Done(); }
  [[nodiscard]] bool IsPTY() const { return pty_; }

 private:
  // What the submitters and the connection's completions share: it outlives the adapter while
  // a message is still with the connection.
  struct State {
    std::mutex mu;
    std::condition_variable cv;
    // Messages handed to the connection whose outcome has not come back.
    std::size_t in_flight = 0;
    bool stopped = false;
  };
  base::Error Submit(net::MessageType type, std::string data);
  void PingLoop();

  std::shared_ptr<net::WsConn> conn_;
  bool pty_ = false;
  base::Clock::duration ping_period_{};
  base::Clock::duration ping_write_deadline_{};
  std::shared_ptr<State> state_ = std::make_shared<State>();
  // Taken by submitters for the hand-over, so the connection's order is the submission order.
  std::mutex submit_mu_;
  base::Context stop_ctx_{};
  base::Canceler stop_{};
  // Fired when the ping task has ended.
  base::Event ended_{};
  std::thread thread_{};
};

}  // namespace plovet::plovets
