// The process-wide io thread that runs every WebSocket and forwarded-socket operation.
#pragma once

namespace boost::asio {
class io_context;
}

namespace plovet::net {

/// One Asio io_context run by one thread for the life of the process. It is created on first use
/// and intentionally never destroyed: static destructors never join its thread, so connections
/// that are still open simply end with the process. Each connection binds its sockets and timers
/// to a strand of this context. Thread-safe.
class IoRuntime {
 public:
  /// The runtime, started on the first call.
  static IoRuntime& Get();

  /// The context to build sockets, timers and strands on. Handlers run on the io thread and must
  /// never block.
  boost::asio::io_context& Context();
  /// Whether the calling thread is the io thread.
  [[nodiscard]] bool OnIoThread() const;

  IoRuntime(const IoRuntime&) = delete;
  IoRuntime& operator=(const IoRuntime&) = delete;
  IoRuntime(IoRuntime&&) = delete;
  IoRuntime& operator=(IoRuntime&&) = delete;

 private:
  struct State;
  IoRuntime();
  ~IoRuntime() = default;
  State* state_;
};

/// Blocking calls (dial, read, write, close with a wait) wait for work the io thread does, so one
/// made on the io thread would hang it. Debug builds abort with `what` in the message; release
/// builds do nothing.
void AssertNotOnIoThread(const char* what);

}  // namespace plovet::net
