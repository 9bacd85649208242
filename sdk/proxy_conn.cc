// Proxied TCP streams over a proxy WebSocket of their own (direct form) or over a pooled control
// connection (control form).
#include "sdk/proxy_conn.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <fmt/format.h>

#include "lib/base/chan.h"
#include "lib/base/hostport.h"
#include "lib/base/json.h"
#include "lib/base/quote.h"
#include "lib/net/http_error.h"
#include "lib/net/io_runtime.h"
#include "lib/net/ws_conn.h"
#include "sdk/api_error.h"
#include "sdk/client.h"
#include "sdk/control_pool.h"

namespace plovet::plovets {
namespace {

// Both ways, as on control connections: a message of a fast stream fits without reallocation.
constexpr std::size_t kProxyBuffer = std::size_t{1} << 20;
// How long our close frame may take to go out before the socket is closed regardless.
constexpr auto kCloseWriteWait = std::chrono::seconds(1);
// Messages of a direct stream taken from the WebSocket and not yet read by PostRead. Past this,
// the WebSocket holds its next message back, which stops reading from the service: a slow
// reader slows the target down instead of growing memory.
constexpr std::size_t kReadAhead = std::size_t{1} << 20;
// What the default PostRead reads at once.
constexpr std::size_t kPostReadBuffer = std::size_t{32} << 10;

using MessageDone = std::function<void(base::Result<net::Message>)>;

// The writes of one stream going out now, for the control form's Close to wait on. Shared with
// the completions of posted writes, which may run after the stream is gone.
struct WriteGate {
  std::mutex mu;
  std::condition_variable cv;
  int writing = 0;

  void Leave() {
    {
      const std::lock_guard lock(mu);
      --writing;
    }
    cv.notify_all();
  }
};

struct ProxyResponseMessage {
  static constexpr std::string_view kJsonType = "plovets.ProxyResponseMessage";
  std::string Status{};
  std::string Target{};
};

void ReadJson(base::JsonReader& r, ProxyResponseMessage& m) {
  r.Get("status", m.Status).Get("target", m.Target);
}

// Where a stream's messages come from and how it ends; the direct and control forms differ only
// here.
class MessageSource {
 public:
  MessageSource() = default;
  MessageSource(const MessageSource&) = delete;
  MessageSource& operator=(const MessageSource&) = delete;
  MessageSource(MessageSource&&) = delete;
  MessageSource& operator=(MessageSource&&) = delete;
  virtual ~MessageSource() = default;
  // The next message, or why there is none. Only one caller at a time.
  virtual base::Result<net::Message> Next(const base::Context& ctx) = 0;
  // As Next, without waiting: `done` gets the outcome within this call when it is at hand,
  // otherwise later on the io thread. One at a time, and never mixed with Next.
  virtual void PostNext(MessageDone done) = 0;
  // The stream is closed: nothing more is taken.
  virtual void EndStream() = 0;
};

// Reads the WebSocket itself (the direct form): with ReadMessage, or from the first PostNext on
// by delivery on the io thread, into a read-ahead of at most about kReadAhead.
class WsSource final : public MessageSource, public std::enable_shared_from_this<WsSource> {
 public:
  explicit WsSource(std::shared_ptr<net::WsConn> ws) : ws_(std::move(ws)) {}
  base::Result<net::Message> Next(const base::Context& ctx) override {
    return ws_->ReadMessage(ctx);
  }

  void PostNext(MessageDone done) override {
    std::unique_lock lock(mu_);
    if (!delivering_) {
      delivering_ = true;
      lock.unlock();
      std::weak_ptr<WsSource> weak = shared_from_this();
      ws_->StartDelivery(
          [weak](net::Message& m) {
            auto s = weak.lock();
            return s ? s->Deliver(m) : true;
          },
          [weak](const base::Error& err) {
            if (auto s = weak.lock()) s->ReadEnded(err);
          });
      lock.lock();
    }
    if (ahead_.empty() && !end_) {
      waiting_ = std::move(done);
      return;
    }
    if (ahead_.empty()) {
      const base::Error end = end_;
      lock.unlock();
      return done(end);
    }
    net::Message m = std::move(ahead_.front());
    ahead_.pop_front();
    ahead_bytes_ -= m.data.size();
    const bool resume = held_ && ahead_bytes_ < kReadAhead;
    if (resume) held_ = false;
    lock.unlock();
    if (resume) ws_->ResumeDelivery();
    done(std::move(m));
  }

  // Whatever still comes is dropped, and a message held back is let go, so that the closing
  // handshake is not stuck behind it.
  void EndStream() override {
    std::unique_lock lock(mu_);
    discard_ = true;
    ahead_.clear();
    ahead_bytes_ = 0;
    const bool resume = std::exchange(held_, false);
    lock.unlock();
    if (resume) ws_->ResumeDelivery();
  }

 private:
  // io thread: a message for a waiting read, or for the read-ahead while it has room.
  bool Deliver(net::Message& m) {
    std::unique_lock lock(mu_);
    if (discard_) return true;
    if (auto done = std::exchange(waiting_, nullptr)) {
      lock.unlock();
      done(std::move(m));
      return true;
    }
    if (ahead_bytes_ >= kReadAhead) {
      held_ = true;
      return false;
    }
    ahead_bytes_ += m.data.size();
    ahead_.push_back(std::move(m));
    return true;
  }
  // io thread, after every message read before the end was delivered.
  void ReadEnded(const base::Error& err) {
    std::unique_lock lock(mu_);
    end_ = err ? err : base::Error(base::kEOF);
    auto done = std::exchange(waiting_, nullptr);
    lock.unlock();
    if (done) done(end_);
  }

  std::shared_ptr<net::WsConn> ws_;
  std::mutex mu_;
  bool delivering_ = false;
  std::deque<net::Message> ahead_;
  std::size_t ahead_bytes_ = 0;
  // A read waiting for the next message; only while ahead_ is empty.
  MessageDone waiting_;
  // Whether the WebSocket holds a message back until ResumeDelivery.
  bool held_ = false;
  bool discard_ = false;
  base::Error end_;  // set once reading has ended
};

// Takes the messages the control connection's read loop queued while it is lent out; ends when
// the connection closes (and the queue is empty) or when the stream is closed.
class QueueSource final : public MessageSource, public std::enable_shared_from_this<QueueSource> {
 public:
  explicit QueueSource(std::shared_ptr<ControlConnection> control) : control_(std::move(control)) {}

  base::Result<net::Message> Next(const base::Context& ctx) override {
    base::Chan<net::Message>& queue = control_->ReadQueue();
    base::Event& conn_closed = control_->Closed();
    for (;;) {
      if (auto m = TryNext()) return std::move(*m);
      std::optional<base::Clock::duration> wait;
      if (const auto deadline = ReadDeadline()) {
        const auto now = base::Clock::now();
        if (now >= *deadline) return net::kIOTimeout;
        wait = *deadline - now;
      }
      auto ready = base::Select(ctx, {&queue, &conn_closed, &stream_closed_}, wait);
      if (!ready.ok()) return ready.error();
    }
  }

  void PostNext(MessageDone done) override {
    if (auto m = TryNext()) return done(std::move(*m));
    // No task waits: the queue and both ends notify a waker, whose first notice tries again on
    // the io thread.
    auto tried = std::make_shared<std::atomic<bool>>(false);
    auto waker = std::make_shared<base::Waker>([self = shared_from_this(), tried, done] {
      if (tried->exchange(true)) return;
      boost::asio::post(net::IoRuntime::Get().Context(), [self, done] {
        self->Watch(nullptr);
        self->PostNext(done);
      });
    });
    Watch(waker);
    // Something may have come before the waker was in place.
    if (control_->ReadQueue().Ready() || control_->Closed().IsSet() || stream_closed_.IsSet()) {
      waker->Notify();
    }
  }

  // Wakes a waiting Next, which then gives end of stream; so do all later calls.
  void EndStream() override { stream_closed_.Fire(); }

  void SetReadDeadline(std::optional<base::Clock::time_point> deadline) {
    const std::lock_guard lock(mu_);
    read_deadline_ = deadline;
  }

 private:
  std::optional<base::Clock::time_point> ReadDeadline() const {
    const std::lock_guard lock(mu_);
    return read_deadline_;
  }

  // The next message or the end when either is at hand.
  std::optional<base::Result<net::Message>> TryNext() {
    base::Chan<net::Message>& queue = control_->ReadQueue();
    if (stream_closed_.IsSet()) return base::kEOF;
    if (auto m = queue.TryRecv()) return std::move(*m);
    if (control_->Closed().IsSet() || queue.Closed()) {
      // The read loop queues everything it read before it closes the connection.
      if (auto m = queue.TryRecv()) return std::move(*m);
      return base::kEOF;
    }
    return std::nullopt;
  }

  // Puts the waker of a waiting PostNext on the queue and both ends; null takes it off.
  void Watch(std::shared_ptr<base::Waker> waker) {
    std::initializer_list<base::Selectable*> sources = {&control_->ReadQueue(), &control_->Closed(),
                                                        &stream_closed_};
    if (watching_) {
      for (auto* s : sources)
        s->RemoveWaker(watching_);
    }
    watching_ = std::move(waker);
    if (watching_) {
      for (auto* s : sources)
        s->AddWaker(watching_);
    }
  }

  std::shared_ptr<ControlConnection> control_;
  base::Event stream_closed_;
  mutable std::mutex mu_;
  std::optional<base::Clock::time_point> read_deadline_;
  // Only the one PostNext at a time touches it.
  std::shared_ptr<base::Waker> watching_;
};

// The stream's end for a reader: a normal close is the end of the stream.
base::Error StreamError(const base::Error& err) {
  if (const auto* ce = base::As<net::CloseError>(err)) {
    if (ce->code == net::kCloseNormalClosure || ce->code == net::kCloseGoingAway) {
      return base::kEOF;
    }
  }
  return err;
}

// The next bytes of the stream from `source`: text messages after the reply carry nothing of
// the stream and are skipped, as are empty ones.
void PostStreamBytes(std::shared_ptr<MessageSource> source,
                     std::function<void(base::Result<std::string>)> done) {
  MessageSource& s = *source;
  s.PostNext([source = std::move(source), done = std::move(done)](base::Result<net::Message> m) {
    if (!m.ok()) return done(StreamError(m.error()));
    if (m->type != net::MessageType::kBinary || m->data.empty()) {
      return PostStreamBytes(source, done);
    }
    done(std::move(m->data));
  });
}

// The stream (direct form): reads hand out the current binary message chunk by chunk, writes send
// one binary message each.
class ProxyConn : public NetConn {
 public:
  ProxyConn(std::shared_ptr<net::WsConn> ws, ProxyAddr remote_addr,
            std::shared_ptr<MessageSource> source)
      : conn_(std::move(ws)), remote_addr_(std::move(remote_addr)), source_(std::move(source)) {}

  base::Result<std::size_t> Read(char* buf, std::size_t n) override {
    const std::lock_guard lock(read_mu_);
    if (ReadEnded()) return base::kEOF;
    for (;;) {
      if (read_off_ < read_reader_.size()) {
        const std::size_t k = std::min(n, read_reader_.size() - read_off_);
        std::memcpy(buf, read_reader_.data() + read_off_, k);
        read_off_ += k;
        if (k > 0 || n == 0) return k;
      }
      if (n == 0) return std::size_t{0};
      read_reader_.clear();
      read_off_ = 0;
      auto m = source_->Next(base::Context::Background());
      if (!m.ok()) return StreamError(m.error());
      // Text messages after the reply carry nothing of the stream.
      if (m->type == net::MessageType::kBinary) read_reader_ = std::move(m->data);
    }
  }

  base::Result<std::size_t> Write(std::string_view bytes) override {
    const std::lock_guard lock(write_mu_);
    if (!EnterWrite()) return base::kNetClosed;
    const base::Error err = Send(bytes);
    gate_->Leave();
    if (err) return err;
    return bytes.size();
  }

  void PostWrite(std::string_view bytes, std::shared_ptr<const void> keep,
                 std::function<void(base::Error)> done) override {
    // A write deadline needs the blocking write's bound.
    if (WriteDeadline()) {
      NetConn::PostWrite(bytes, std::move(keep), std::move(done));
      return;
    }
    {
      const std::lock_guard lock(write_mu_);
      if (EnterWrite()) {
        conn_->PostMessage(net::MessageType::kBinary, bytes, std::move(keep),
                           base::Context::Background(),
                           [gate = gate_, done = std::move(done)](base::Error err) {
                             gate->Leave();
                             done(std::move(err));
                           });
        return;
      }
    }
    done(base::kNetClosed);
  }

  void PostRead(std::function<void(base::Result<std::string>)> done) override {
    PostStreamBytes(source_, std::move(done));
  }

  base::Error CloseWrite() override {
    const std::lock_guard lock(write_mu_);
    const std::lock_guard gate(gate_->mu);
    if (write_closed_) return {};
    if (WriteRefused()) return base::kNetClosed;
    write_closed_ = true;
    return {};
  }

  base::Error Close() override {
    if (closed_.exchange(true)) return {};
    source_->EndStream();
    (void)conn_->WriteClose(net::kCloseNormalClosure, "", kCloseWriteWait);
    conn_->Close();
    return {};
  }

  [[nodiscard]] std::optional<ProxyAddr> LocalAddr() const override { return std::nullopt; }
  [[nodiscard]] ProxyAddr RemoteAddr() const override { return remote_addr_; }

  base::Error SetDeadline(std::optional<base::Clock::time_point> deadline) override {
    if (base::Error err = SetReadDeadline(deadline)) return err;
    return SetWriteDeadline(deadline);
  }
  base::Error SetReadDeadline(std::optional<base::Clock::time_point> deadline) override {
    conn_->SetReadDeadline(deadline);
    return {};
  }
  base::Error SetWriteDeadline(std::optional<base::Clock::time_point> deadline) override {
    const std::lock_guard lock(deadline_mu_);
    write_deadline_ = deadline;
    return {};
  }

 protected:
  // Whether writes must fail at once (the control form after Close).
  [[nodiscard]] virtual bool WriteRefused() const { return false; }
  // Whether reads give end of stream at once, leftovers of the current message included.
  [[nodiscard]] virtual bool ReadEnded() const { return false; }

  std::shared_ptr<net::WsConn> conn_;
  ProxyAddr remote_addr_;
  std::atomic<bool> closed_{false};  // the one-time guard of Close
  std::mutex read_mu_;
  std::mutex write_mu_;
  const std::shared_ptr<WriteGate> gate_ = std::make_shared<WriteGate>();

  [[nodiscard]] const std::shared_ptr<MessageSource>& Source() const { return source_; }

 private:
  // Counts a write in unless writes are refused by now.
  bool EnterWrite() {
    const std::lock_guard gate(gate_->mu);
    if (write_closed_ || WriteRefused()) return false;
    ++gate_->writing;
    return true;
  }

  // One binary message, bounded by the write deadline when there is one.
  base::Error Send(std::string_view bytes) {
    const auto write = [&](const base::Context& ctx) {
      return conn_->WriteBinary(ctx, bytes);
    };
    base::Error err;
    const auto deadline = WriteDeadline();
    if (deadline) {
      const base::CancelScope bounded(base::Context::Background(), *deadline - base::Clock::now());
      err = write(bounded.ctx());
      if (err && bounded.ctx().Done() && !base::Is(err, base::kNetClosed)) err = net::kIOTimeout;
    } else {
      err = write(base::Context::Background());
    }
    return err;
  }

  std::optional<base::Clock::time_point> WriteDeadline() const {
    const std::lock_guard lock(deadline_mu_);
    return write_deadline_;
  }

  std::shared_ptr<MessageSource> source_;
  // Set once by CloseWrite, under the gate's lock: no write may start after the end of input.
  bool write_closed_ = false;
  // The binary message being read and how much of it was handed out.
  std::string read_reader_;
  std::size_t read_off_ = 0;
  mutable std::mutex deadline_mu_;
  std::optional<base::Clock::time_point> write_deadline_;
};

// The control form: the stream's Close ends the operation and lends the connection back.
class ControlProxyConn final : public ProxyConn {
 public:
  ControlProxyConn(std::shared_ptr<net::WsConn> ws, ProxyAddr remote_addr,
                   std::shared_ptr<ControlConnection> control, std::shared_ptr<ControlPool> pool)
      : ProxyConn(std::move(ws), std::move(remote_addr), MakeSource(control)),
        queue_(std::static_pointer_cast<QueueSource>(Source())),
        control_(std::move(control)),
        pool_(std::move(pool)) {}
  ControlProxyConn(const ControlProxyConn&) = delete;
  ControlProxyConn& operator=(const ControlProxyConn&) = delete;
  ControlProxyConn(ControlProxyConn&&) = delete;
  ControlProxyConn& operator=(ControlProxyConn&&) = delete;
  // A stream dropped without Close still ends its operation, or the connection would stay busy
  // with the service relaying to nobody.
  ~ControlProxyConn() override { (void)ControlProxyConn::Close(); }

  base::Error Close() override {
    if (closed_.exchange(true)) return {};
    queue_->EndStream();
    // Wait for a reader still inside Read, so that nothing of the connection's next operation
    // is taken from its queue once it is back in the pool.
    { const std::lock_guard lock(read_mu_); }
    // A write still going out would interleave with the release. One that cannot finish in the
    // time a direct close allows leaves the connection unfit for the next operation, so it is
    // closed instead and the pool drops it.
    // Writes look at closed_ under the gate, so none starts after this wait.
    bool quiet = false;
    {
      std::unique_lock gate(gate_->mu);
      quiet = gate_->cv.wait_for(gate, kCloseWriteWait, [&] { return gate_->writing == 0; });
    }
    if (quiet) (void)control_->SendRelease();
    // What the target sent before the service took the release may still be on its way, and
    // the service does not acknowledge the release: lent again, the connection would hand those
    // bytes to the next operation (as a proxy reply, as command output, or as a stray exit
    // report). So it is closed rather than lent, and the pool drops it at a later check-out.
    control_->Close();
    pool_->Checkin(control_);
    return {};
  }

  base::Error SetReadDeadline(std::optional<base::Clock::time_point> deadline) override {
    queue_->SetReadDeadline(deadline);
    return {};
  }

 protected:
  [[nodiscard]] bool WriteRefused() const override { return closed_.load(); }
  [[nodiscard]] bool ReadEnded() const override { return closed_.load(); }

 private:
  static std::shared_ptr<MessageSource> MakeSource(
      const std::shared_ptr<ControlConnection>& control) {
    return std::make_shared<QueueSource>(control);
  }

  std::shared_ptr<QueueSource> queue_;
  std::shared_ptr<ControlConnection> control_;
  std::shared_ptr<ControlPool> pool_;
};

std::string StartMessage(const ProxyTarget& t) {
  // Keys in sorted order, as the service's other clients write them.
  base::Json params = base::Json::object();
  params["host"] = t.host;
  params["keep_alive"] = true;
  params["port"] = t.port;
  base::Json msg = base::Json::object();
  msg["operation"] = "proxy";
  msg["params"] = std::move(params);
  msg["type"] = "start";
  return base::JsonDump(msg);
}

std::string InitMessage(const ProxyTarget& t) {
  base::Json msg = base::Json::object();
  msg["host"] = t.host;
  msg["port"] = t.port;
  return base::JsonDump(msg);
}

// Sends `message` on `ws` and waits for the reply from `source`. The calls themselves give way
// to `ctx`, so no helper task is needed to keep the wait cancellable.
base::Result<ProxyAddr> WsProxyHandshake(const base::Context& ctx, net::WsConn& ws,
                                         std::string_view message, MessageSource& source) {
  if (base::Error err = ws.WriteText(ctx, message)) {
    if (base::Error done = ctx.Err()) return done;
    return base::Wrap(err, "failed to send init message");
  }
  // The reply is the first text message: binary ones still on their way from an earlier
  // operation on a pooled connection belong to nobody now.
  auto reply = source.Next(ctx);
  while (reply.ok() && reply->type != net::MessageType::kText)
    reply = source.Next(ctx);
  if (!reply.ok()) {
    if (base::Error done = ctx.Err()) return done;
    return base::Wrap(reply.error(), "failed to read response");
  }
  ProxyResponseMessage resp;
  if (base::Error err = base::DecodeJson(reply->data, resp)) {
    return base::Wrap(err, "failed to read response");
  }
  if (resp.Status != "connected") return base::Errorf("unexpected status: {}", resp.Status);
  return ProxyAddr{.network = "tcp", .address = resp.Target};
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A refused upgrade with what the service answered: its status and, when the body is the
// service's error, its message ("plovet not found: box"). The refusal stays in the chain.
base::Error WithHandshakeAnswer(const base::Error& err) {
  const auto* hs = base::As<net::HandshakeError>(err);
  if (hs == nullptr || hs->response.status == 0) return err;
  const net::HandshakeResponse& r = hs->response;
  std::string detail = fmt::format("HTTP {}", r.status);
  if (!r.body.empty() && r.status >= 400) {
    net::Response resp;
    resp.status = r.status;
    for (const auto& h : r.headers)
      resp.headers.Add(h.name, h.value);
    if (auto api = ParseAPIError(resp, r.body)) detail += ": " + api->Error();
  }
  return base::WithCause(fmt::format("{} ({})", err.Message(), detail), err);
}

}  // namespace

void NetConn::PostWrite(std::string_view bytes, std::shared_ptr<const void> /*keep*/,
                        std::function<void(base::Error)> done) {
  auto n = Write(bytes);
  done(n.ok() ? base::Error{} : n.error());
}

void NetConn::PostRead(std::function<void(base::Result<std::string>)> done) {
  std::string buf(kPostReadBuffer, '\0');
  auto n = Read(buf.data(), buf.size());
  if (!n.ok()) return done(n.error());
  buf.resize(*n);
  done(std::move(buf));
}

base::Result<ProxyTarget> ParseProxyAddr(std::string_view address) {
  auto hp = base::SplitHostPort(address);
  if (!hp.ok()) return base::Wrapf(hp.error(), "invalid address {}", base::Quote(address));
  int port = 0;
  if (AllDigits(hp->port) && hp->port.size() <= 5) port = std::stoi(hp->port);
  if (port < 1 || port > 65535) {
    return base::Errorf("invalid port in address {}: must be 1-65535", base::Quote(address));
  }
  ProxyTarget t;
  t.host = hp->host.empty() ? "localhost" : std::move(hp->host);
  t.port = port;
  return t;
}

base::Result<std::string> BuildProxyURL(const Client& client, std::string_view name) {
  return PlovetWebSocketURL(client, name, "proxy");
}

base::Result<std::shared_ptr<net::WsConn>> DialProxyWebSocket(const base::Context& ctx,
                                                              const Client& client,
                                                              std::string_view name) {
  auto url = BuildProxyURL(client, name);
  if (!url.ok()) return url.error();
  net::DialOptions opts;
  opts.headers = ControlHeaders(client);
  // After the client identifier, before the client signals.
  auto at = std::find_if(opts.headers.begin(), opts.headers.end(),
                         [](const net::WsHeader& h) { return h.name == "User-Agent"; });
  at = at == opts.headers.end() ? at : std::next(at);
  opts.headers.insert(at, net::WsHeader{.name = "Plovet-Client-Features", .value = "control"});
  opts.read_buffer_size = kProxyBuffer;
  opts.write_buffer_size = kProxyBuffer;
  auto ws = net::WsConn::Dial(ctx, *url, opts);
  if (!ws.ok()) return base::Wrap(WithHandshakeAnswer(ws.error()), "failed to connect");
  return std::move(*ws);
}

base::Result<std::shared_ptr<NetConn>> InitSocketTCP(const base::Context& ctx,
                                                     std::shared_ptr<net::WsConn> ws,
                                                     std::string_view address) {
  auto target = ParseProxyAddr(address);
  if (!target.ok()) return target.error();
  auto source = std::make_shared<WsSource>(ws);
  auto remote = WsProxyHandshake(ctx, *ws, InitMessage(*target), *source);
  if (!remote.ok()) return remote.error();
  return std::shared_ptr<NetConn>(
      std::make_shared<ProxyConn>(std::move(ws), std::move(*remote), std::move(source)));
}

base::Result<std::shared_ptr<NetConn>> InitControlSocketTCP(
    const base::Context& ctx, std::shared_ptr<net::WsConn> ws, std::string_view address,
    std::shared_ptr<ControlConnection> control, std::shared_ptr<ControlPool> pool) {
  auto target = ParseProxyAddr(address);
  if (!target.ok()) return target.error();
  QueueSource source(control);
  auto remote = WsProxyHandshake(ctx, *ws, StartMessage(*target), source);
  if (!remote.ok()) {
    if (base::Is(remote.error(), base::kEOF) && !ctx.Done()) {
      // The queue ends only when the connection closed under the handshake.
      return base::Wrap(base::kNetClosed, "failed to read response");
    }
    return remote.error();
  }
  return std::shared_ptr<NetConn>(std::make_shared<ControlProxyConn>(
      std::move(ws), std::move(*remote), std::move(control), std::move(pool)));
}

base::Result<std::shared_ptr<NetConn>> Client::ProxySocket(const base::Context& ctx,
                                                           std::string_view network,
                                                           const std::string& name,
                                                           std::string_view address) {
  if (network != "tcp") return base::Errorf("unsupported network type {}", base::Quote(network));
  auto ws = DialProxyWebSocket(ctx, *this, name);
  if (!ws.ok()) return ws.error();
  auto stream = InitSocketTCP(ctx, *ws, address);
  if (!stream.ok()) {
    (*ws)->Close();
    return stream.error();
  }
  return std::move(*stream);
}

base::Result<std::shared_ptr<NetConn>> Plovet::ProxySocket(const base::Context& ctx,
                                                           std::string_view network,
                                                           std::string_view address) {
  return client_->ProxySocket(ctx, network, Name(), address);
}

}  // namespace plovet::plovets
