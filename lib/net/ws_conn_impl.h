// The state of one WebSocket connection shared by its plain and TLS forms, and what the
// connection's source files share: transport errors, dial URLs, TLS names and write ops.
// For lib/net's own use; callers use ws_conn.h.
#pragma once

#include <sys/socket.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <boost/asio/generic/stream_protocol.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/system/error_code.hpp>
#include <openssl/x509.h>

#include "lib/base/chan.h"
#include "lib/net/io_runtime.h"
#include "lib/net/ws_conn.h"

namespace plovet::net::ws_detail {

namespace asio = boost::asio;
using base::Clock;
using base::Error;
using error_code = boost::system::error_code;
using Strand = asio::strand<asio::io_context::executor_type>;
using ControlHandler = WsConn::ControlHandler;

/// The connection's TCP socket. A type of its own so that the WebSocket stream's closing
/// handshake ends in this layer's teardown (ws_conn.cc, found by argument-dependent lookup)
/// rather than in the library's, which waits for the peer's TCP close without bound.
class Socket : public asio::generic::stream_protocol::socket {
 public:
  using Base = asio::generic::stream_protocol::socket;
  using Base::Base;
  /// Called on the strand once both close frames have passed, or once the stream failed and
  /// its own close frame went out: the stream then reports its end, and the socket is this
  /// hook's to close.
  std::function<void()> on_closing_done{};
};

// ---------------------------------------------------------------------------------------------
// Errors, worded the way callers (and their retry rules) expect transport errors to read.

/// A node with its own full text, network flags, and at most one cause kept for Is/As.
class NetNode final : public base::ErrorNode {
 public:
  NetNode(std::string text, Error cause, bool timeout, bool temporary)
      : text_(std::move(text)),
        cause_(std::move(cause)),
        timeout_(timeout),
        temporary_(temporary) {}
  [[nodiscard]] std::string Message() const override { return text_; }
  [[nodiscard]] std::span<const Error> Causes() const override {
    if (!cause_) return {};
    return {&cause_, 1};
  }
  [[nodiscard]] bool Timeout() const override { return timeout_; }
  [[nodiscard]] bool Temporary() const override { return temporary_; }

 private:
  std::string text_;
  Error cause_;
  bool timeout_ = false;
  bool temporary_ = false;
};

/// "prefix: cause".
Error Op(const std::string& prefix, const Error& cause);
/// "i/o timeout", a time-out and temporary.
Error IoTimeout(Error cause = {});
/// "operation was canceled", holding the context's error.
Error Canceled(Error cause);
/// "websocket: write timeout".
Error WriteTimeout();
/// Whether `ec` is the peer's end of the stream (TLS and HTTP forms included).
bool IsEof(const error_code& ec);
/// The system error of `ec` as an errno error, else its message.
Error SysErr(const error_code& ec);
/// "1.2.3.4:5", "[::1]:5", "@" for a local socket, "?" otherwise.
std::string SockAddrText(const sockaddr_storage& ss);

// ---------------------------------------------------------------------------------------------
// Dial URLs and handshake headers (ws_dial_url.cc).

struct Url {
  std::string scheme{};
  std::string user{};
  std::string password{};
  bool has_user = false;
  std::string host{};       // without brackets
  std::string port{};       // explicit or the scheme's default
  std::string authority{};  // host[:port] as written, for the Host header
  std::string target{};     // path and query, "/" at least
};

/// The parts of a ws, wss or proxy URL a dial needs, taken from the one URL parser. Fails with
/// `malformed` when the text does not parse, has no host, a host with a bare colon or a port
/// above 65535.
base::Result<Url> SplitDialUrl(std::string_view text, const Error& malformed);
/// Refuses a header name that is no token, a value with a control byte, and the headers the
/// handshake itself sets.
Error ValidateHeaders(const WsHeaders& headers);
/// Standard base64 with padding.
std::string Base64(std::string_view in);

// ---------------------------------------------------------------------------------------------
// TLS names (ws_tls_names.cc).

/// Whether `host` is an IPv4 or IPv6 address rather than a name.
bool IsIpLiteral(const std::string& host);
/// The certificate's subject-alternative DNS names or IP addresses, joined with ", ".
std::string CertNames(X509* cert, bool want_ip);
/// What verification found wrong. `dns` and `ips` are the leaf certificate's names.
std::string VerifyText(std::int64_t result, const std::string& dns, const std::string& ips,
                       const std::string& host);

// ---------------------------------------------------------------------------------------------
// Blocking waits.

/// The outcome of one posted operation, waited for by the calling thread.
struct Completion {
  base::Event done;
  std::mutex mu;
  Error err;
  void Finish(Error e) {
    {
      const std::lock_guard lock(mu);
      err = std::move(e);
    }
    done.Fire();
  }
  Error Wait() {
    (void)done.Wait(base::Context::Background());
    const std::lock_guard lock(mu);
    return err;
  }
};

enum class OpKind { kText, kBinary, kPing, kPong, kClose };

struct WriteOp {
  OpKind kind = OpKind::kText;
  // The caller's bytes: a blocking caller waits until the op has finished; a posted message
  // gives them to `owned`.
  std::string_view data{};
  std::shared_ptr<const void> owned{};
  int code = 0;
  std::optional<Clock::time_point> deadline{};
  // A blocking caller waits on `done`; a posted message is told through `on_done`.
  std::shared_ptr<Completion> done{};
  std::function<void(Error)> on_done{};
  // A posted message is dropped unwritten when this has ended by its turn.
  std::optional<base::Context> drop_if_done{};
  // The op's one timer: it drops the op while queued and ends the connection once it started.
  std::optional<asio::steady_timer> timer{};
  bool started = false;
  bool finished = false;
  bool timed_out = false;
  Error cancel_err{};
  [[nodiscard]] bool IsControl() const {
    return kind == OpKind::kPing || kind == OpKind::kPong || kind == OpKind::kClose;
  }
};

/// What the dialling thread worked out before handing over to the io thread.
struct DialPlan {
  Url url{};
  bool proxy = false;
  std::string connect_host{};  // the proxy's when there is one
  std::string connect_port{};
  std::string proxy_auth{};  // "Basic ..." or empty
  DialOptions opts{};
  int fd = -1;  // from the dial function, or -1
};

template <bool kTls>
class ImplT;

// ---------------------------------------------------------------------------------------------
// The connection state shared by the plain and TLS forms (ws_conn.cc, the write queue in
// ws_write_queue.cc); everything here but the members marked otherwise is touched only on the
// strand.

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  explicit Connection(std::size_t inbound)
      : strand_(asio::make_strand(IoRuntime::Get().Context())),
        inbound_(inbound),
        deadline_timer_(strand_) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Connection(Connection&&) = delete;
  Connection& operator=(Connection&&) = delete;
  virtual ~Connection() = default;

  Error RunDial(const base::Context& ctx, DialPlan plan);

  base::Result<Message> Read(const base::Context& ctx);

  Error Write(const base::Context* ctx, OpKind kind, std::string_view data, int code,
              std::optional<Clock::duration> deadline);

  void Post(OpKind kind, std::string_view data, std::shared_ptr<const void> keep,
            const base::Context& drop_if_done, std::function<void(Error)> done);

  void Close();

  void SetReadDeadline(std::optional<Clock::time_point> deadline);

  void ResumeDelivery();

  void StartDelivery(std::function<bool(Message&)> deliver,
                     std::function<void(const Error&)> on_read_end);

  void SetHandler(bool ping, ControlHandler h);

  // Immutable once the dial has completed.
  [[nodiscard]] const HandshakeResponse& response() const { return response_; }
  [[nodiscard]] const std::string& local_addr() const { return local_addr_; }
  [[nodiscard]] const std::string& remote_addr() const { return remote_addr_; }

 private:
  friend class ImplT<true>;
  friend class ImplT<false>;

  virtual void StartDial(DialPlan plan) = 0;
  virtual void CancelDialIo() = 0;
  virtual void CloseSocket() = 0;
  virtual void StartReadIo() = 0;
  virtual void StartWriteIo(const std::shared_ptr<WriteOp>& op) = 0;
  // True when the peer's end of its side (or a reset) has reached the socket, read or not.
  virtual bool PeerEndArrived() = 0;

  std::string Conn() const { return " tcp " + local_addr_ + "->" + remote_addr_; }
  Error ClosedErr(const char* op) const { return Op(op + Conn(), base::kNetClosed); }

  // Calls the handler under the lock that SetHandler takes, so that once a new handler is set
  // the old one is neither running nor called again (a pooled connection's next user must not
  // have its deadline renewed by the last user's handler).
  void CallControlHandler(bool ping, std::string_view payload);

  // --- dial
  void AbortDial(Error why);
  Error AbortErr() const;
  void FinishDial(Error err);

  // --- read pump
  void StartRead();
  void Resume();
  void Delivered(Message m);
  void SwitchToDelivery(std::function<bool(Message&)> deliver,
                        std::function<void(const Error&)> on_read_end);
  void FinishRead(Error err);
  void NotifyReadEnd();
  void SetReadErr(Error e);

  // --- read deadline
  void ArmDeadline();
  void OnDeadline();

  // --- write queue: one frame going out at a time; control frames go ahead of waiting data.
  void Enqueue(const std::shared_ptr<WriteOp>& op);
  void PumpWrite();
  // The peer closed the connection or ended its side: reading has ended with its close, or the
  // socket has its end waiting to be read.
  bool PeerGone();
  void Written(const std::shared_ptr<WriteOp>& op, const error_code& ec);
  Error WriteErr(const error_code& ec) const;
  void OnOpDeadline(const std::shared_ptr<WriteOp>& op);
  void CancelOp(const std::shared_ptr<WriteOp>& op, Error why);
  void FinishOp(const std::shared_ptr<WriteOp>& op, Error err);
  template <class MakeErr>
  void FailQueued(MakeErr make_err, bool data_only = false) {
    std::deque<std::shared_ptr<WriteOp>> keep;
    for (auto& op : queue_) {
      if (data_only && op->IsControl()) {
        keep.push_back(op);
      } else {
        FinishOp(op, make_err());
      }
    }
    queue_.swap(keep);
  }

  HandshakeResponse response_{};
  std::string local_addr_{};
  std::string remote_addr_{};

  Strand strand_;
  base::Chan<Message> inbound_;
  // Set before the dial starts and then only used on the strand.
  std::function<bool(Message&)> deliver_;
  std::function<void(const Error&)> on_read_end_;
  // Messages the deliverer has not taken yet, oldest first.
  std::deque<Message> held_{};
  Error read_end_err_{};
  // The read deadline's one timer. The deadline moves while a read is pending (renewed from any
  // thread), so the timer follows it under deadline_mu_ and ends the read once it has passed.
  asio::steady_timer deadline_timer_;

  // Dial state.
  std::shared_ptr<Completion> dial_done_{};
  bool dial_finished_ = false;
  Error abort_{};
  std::string lookup_host_{};
  std::string dial_addr_{};

  // Connection state.
  bool open_ = false;
  bool local_closed_ = false;
  bool timed_out_ = false;
  bool reading_ = false;
  bool paused_ = false;
  bool read_done_ = false;
  bool writing_ = false;
  bool close_queued_ = false;
  std::deque<std::shared_ptr<WriteOp>> queue_{};

  // Set on the strand while reading waits for room in the inbound queue; the reader that makes
  // room clears it and resumes the reading.
  std::atomic<bool> resume_wanted_{false};

  // Shared with other threads, each under its mutex.
  std::mutex read_mu_;
  Error read_err_;
  std::mutex deadline_mu_;
  std::optional<Clock::time_point> deadline_;
  // When the deadline timer fires; empty while it is not waiting.
  std::optional<Clock::time_point> armed_;
  std::mutex handler_mu_;
  ControlHandler ping_handler_;
  ControlHandler pong_handler_;
};

}  // namespace plovet::net::ws_detail
