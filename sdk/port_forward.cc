// Port forwarding sessions: one accept task per listener, and per accepted connection a set-up
// task. Over a proxy WebSocket of its own a connection's bytes then move on the io thread while
// that task waits for the ends; over a pooled control connection the task copies one way and
// one more task the other.
#include "sdk/port_forward.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/generic/stream_protocol.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <fmt/format.h>

#include "lib/base/hostport.h"
#include "lib/base/log.h"
#include "lib/base/tuning.h"
#include "lib/net/io_runtime.h"
#include "lib/net/ws_conn.h"
#include "sdk/client.h"
#include "sdk/control_pool.h"
#include "sdk/linger.h"
#include "sdk/local_copy.h"
#include "sdk/plovet.h"
#include "sdk/proxy_conn.h"

namespace plovet::plovets {
namespace {

// Per direction and connection; large enough that a fast stream moves in few messages.
constexpr std::size_t kCopyBuffer = std::size_t{256} << 10;
// Pause after a failed accept, doubling while accepts keep failing (out of descriptors, say),
// so that a lasting failure does not spin a core.
constexpr auto kAcceptBackoffFirst = std::chrono::milliseconds(5);
constexpr auto kAcceptBackoffMax = std::chrono::seconds(1);

bool WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// Pieces of local input on their way to the stream at once. Reading the next piece overlaps
// sending the earlier ones, instead of each read waiting until its piece has gone out.
constexpr std::size_t kPiecesInFlight = 4;

// The pieces of one copy; shared with the completions of the writes, which may run after the
// copier has given up.
struct CopyWindow {
  std::mutex mu;
  std::condition_variable cv;
  std::vector<std::unique_ptr<char[]>> pieces;
  std::vector<std::size_t> idle;  // indexes into pieces
  bool failed = false;
};

// Until the stream ends or fails, or the local side stops taking bytes (which cuts the linger
// short: the stream is closed at once).
void CopyStreamToLocal(NetConn& stream, int fd, Linger& linger) {
  const auto buf = std::make_unique_for_overwrite<char[]>(kCopyBuffer);
  for (;;) {
    auto n = stream.Read(buf.get(), kCopyBuffer);
    if (!n.ok()) break;
    linger.BeginWrite();
    const bool written = WriteAll(fd, buf.get(), *n);
    linger.EndWrite();
    if (!written) return linger.Cut();
  }
  linger.End();
}

// Incoming stream bytes taken for the local socket and not yet written to it. Past this, the
// WebSocket holds its next message back, which stops reading from the service.
constexpr std::size_t kLocalWriteWindow = std::size_t{1} << 20;

// The bytes of one forwarded connection over the WebSocket of a direct stream, moved on the io
// thread itself: each piece read from the local socket goes straight into a WebSocket write, and
// each incoming message straight into a write to the local socket, so that no byte waits for
// another thread. Every handler runs on the io thread, which runs them one at a time. The
// connection's own task starts the relay, waits for each direction to end and makes the
// blocking calls that end the stream.
class IoRelay final : public std::enable_shared_from_this<IoRelay> {
 public:
  // Takes `local` over; null (and `local` kept) when the socket cannot be waited on.
  static std::shared_ptr<IoRelay> Start(net::OwnedFd& local, std::shared_ptr<net::WsConn> ws) {
    sockaddr_storage ss{};
    socklen_t len = sizeof ss;
    if (::getsockname(local.Get(), reinterpret_cast<sockaddr*>(&ss), &len) != 0) return nullptr;
    const int family = ss.ss_family;
    auto relay = std::shared_ptr<IoRelay>(new IoRelay(std::move(ws)));
    boost::system::error_code ec;
    (void)relay->sock_.assign(
        boost::asio::generic::stream_protocol(family, family == AF_UNIX ? 0 : IPPROTO_TCP),
        local.Get(), ec);
    if (ec) return nullptr;
    (void)local.Release();
    std::weak_ptr<IoRelay> weak = relay;
    boost::asio::post(relay->sock_.get_executor(), [relay] { relay->ReadLocal(); });
    relay->ws_->StartDelivery(
        [weak](net::Message& m) {
          auto r = weak.lock();
          return r ? r->Deliver(m) : true;
        },
        [weak](const base::Error&) {
          if (auto r = weak.lock()) r->StreamEnded();
        });
    return relay;
  }

  // Blocks until the local input has ended and every piece read has gone out or failed; true
  // when the input ended cleanly and every piece went out.
  bool WaitLocalEnd() {
    (void)up_done_.Wait(base::Context::Background());
    return up_clean_;
  }
  // After the local end of input: blocks while the stream's bytes keep coming; true when the
  // plovet stayed quiet for `quiet`, false when the stream or the local side ended first.
  bool LingerExpired(base::Clock::duration quiet) { return linger_.Wait(quiet); }
  // Blocks until the stream has ended and what it brought is written, or the local socket stopped
  // taking bytes; the local socket is then shut down.
  void WaitStreamEnd() const { (void)down_done_.Wait(base::Context::Background()); }

  IoRelay(const IoRelay&) = delete;
  IoRelay& operator=(const IoRelay&) = delete;
  IoRelay(IoRelay&&) = delete;
  IoRelay& operator=(IoRelay&&) = delete;
  ~IoRelay() = default;

 private:
  explicit IoRelay(std::shared_ptr<net::WsConn> ws)
      : sock_(net::IoRuntime::Get().Context()), ws_(std::move(ws)) {
    for (std::size_t i = 0; i < kPiecesInFlight; ++i) {
      pieces_.push_back(std::make_unique_for_overwrite<char[]>(kCopyBuffer));
      idle_.push_back(i);
    }
  }

  // --- local socket to stream: one read at a time, up to kPiecesInFlight pieces on their way.
  void ReadLocal() {
    if (reading_ || up_ended_ || idle_.empty()) return;
    const std::size_t piece = idle_.back();
    idle_.pop_back();
    reading_ = true;
    sock_.async_read_some(
        boost::asio::buffer(pieces_[piece].get(), kCopyBuffer),
        [self = shared_from_this(), piece](const boost::system::error_code& ec, std::size_t n) {
          self->LocalRead(piece, ec, n);
        });
  }
  void LocalRead(std::size_t piece, const boost::system::error_code& ec, std::size_t n) {
    reading_ = false;
    if (ec || n == 0) {
      idle_.push_back(piece);
      EndLocalInput(ec == boost::asio::error::eof);
      return;
    }
    // The completion holds the relay, and with it the piece.
    ws_->PostMessage(
        net::MessageType::kBinary, {pieces_[piece].get(), n}, nullptr, base::Context::Background(),
        [self = shared_from_this(), piece](base::Error err) { self->PieceSent(piece, err); });
    ReadLocal();
  }
  void PieceSent(std::size_t piece, const base::Error& err) {
    idle_.push_back(piece);
    if (err) return EndLocalInput(false);
    if (up_ended_) return FinishUpIfQuiet();
    ReadLocal();
  }
  void EndLocalInput(bool clean) {
    if (!up_ended_) {
      up_ended_ = true;
      up_clean_ = clean;
    } else if (!clean) {
      up_clean_ = false;
    }
    if (!clean && reading_) {
      // A send failed: the read still waiting ends now, while bytes already on their way to
      // the local side still go.
      boost::system::error_code ignored;
      (void)sock_.shutdown(boost::asio::socket_base::shutdown_receive, ignored);
    }
    FinishUpIfQuiet();
  }
  void FinishUpIfQuiet() {
    if (reading_ || idle_.size() != kPiecesInFlight) return;
    (void)up_done_.Fire();
  }

  // --- stream to local socket: messages queue up to kLocalWriteWindow, written in order.
  bool Deliver(net::Message& m) {
    // Text messages after the reply carry nothing of the stream.
    if (down_ended_ || m.type != net::MessageType::kBinary || m.data.empty()) return true;
    if (pending_bytes_ >= kLocalWriteWindow) {
      resume_wanted_ = true;
      return false;
    }
    pending_bytes_ += m.data.size();
    pending_.push_back(std::move(m.data));
    WriteLocal();
    return true;
  }
  void WriteLocal() {
    if (writing_ || pending_.empty()) return;
    writing_ = true;
    linger_.BeginWrite();
    // Deque elements stay where they are while later ones are added behind them.
    boost::asio::async_write(sock_, boost::asio::buffer(pending_.front()),
                             [self = shared_from_this()](const boost::system::error_code& ec,
                                                         std::size_t) { self->LocalWritten(ec); });
  }
  void LocalWritten(const boost::system::error_code& ec) {
    writing_ = false;
    linger_.EndWrite();
    if (ec) {
      // The local side takes no more: what the stream still brings goes nowhere, and a linger
      // closes the stream at once.
      pending_.clear();
      pending_bytes_ = 0;
      linger_.Cut();
      return EndDownstream();
    }
    pending_bytes_ -= pending_.front().size();
    pending_.pop_front();
    if (resume_wanted_ && pending_bytes_ < kLocalWriteWindow) {
      resume_wanted_ = false;
      ws_->ResumeDelivery();
    }
    if (!pending_.empty()) return WriteLocal();
    if (stream_ended_) EndDownstream();
  }
  void StreamEnded() {
    stream_ended_ = true;
    if (!writing_ && pending_.empty()) EndDownstream();
  }
  // The stream's end shuts the local socket down, which also ends a local read still waiting.
  void EndDownstream() {
    if (down_ended_) return;
    down_ended_ = true;
    if (resume_wanted_) {
      // Whatever the WebSocket still holds back is dropped as it comes.
      resume_wanted_ = false;
      ws_->ResumeDelivery();
    }
    boost::system::error_code ignored;
    (void)sock_.shutdown(boost::asio::socket_base::shutdown_both, ignored);
    linger_.End();
    (void)down_done_.Fire();
  }

  boost::asio::generic::stream_protocol::socket sock_;
  std::shared_ptr<net::WsConn> ws_;
  base::Event up_done_;
  base::Event down_done_;
  plovets::Linger linger_;
  // Io thread only, but for up_clean_, which the waiter reads after up_done_.
  std::vector<std::unique_ptr<char[]>> pieces_;
  std::vector<std::size_t> idle_;  // indexes into pieces_
  bool reading_ = false;
  bool up_ended_ = false;
  bool up_clean_ = false;
  std::deque<std::string> pending_;
  std::size_t pending_bytes_ = 0;
  bool writing_ = false;
  bool resume_wanted_ = false;
  bool stream_ended_ = false;
  bool down_ended_ = false;
};

}  // namespace

bool CopyLocalToStream(int fd, NetConn& stream) {
  auto w = std::make_shared<CopyWindow>();
  for (std::size_t i = 0; i < kPiecesInFlight; ++i) {
    w->pieces.push_back(std::make_unique_for_overwrite<char[]>(kCopyBuffer));
    w->idle.push_back(i);
  }
  bool ended = false;
  std::unique_lock lock(w->mu);
  for (;;) {
    w->cv.wait(lock, [&] { return w->failed || !w->idle.empty(); });
    if (w->failed) break;
    const std::size_t piece = w->idle.back();
    w->idle.pop_back();
    lock.unlock();
    char* const buf = w->pieces[piece].get();
    ssize_t n = 0;
    do {
      n = ::read(fd, buf, kCopyBuffer);
    } while (n < 0 && errno == EINTR);
    if (n > 0) {
      stream.PostWrite({buf, static_cast<std::size_t>(n)}, w, [w, piece](base::Error err) {
        {
          const std::lock_guard done(w->mu);
          if (err) w->failed = true;
          w->idle.push_back(piece);
        }
        w->cv.notify_all();
      });
    }
    lock.lock();
    if (n <= 0) {
      w->idle.push_back(piece);
      ended = n == 0;
      break;
    }
  }
  w->cv.wait(lock, [&] { return w->idle.size() == kPiecesInFlight; });
  return ended && !w->failed;
}

base::Result<std::shared_ptr<ProxySession>> ProxySession::Create(const base::Context& ctx,
                                                                 std::shared_ptr<Client> client,
                                                                 std::string plovet_name,
                                                                 int local_port, int remote_port,
                                                                 std::string remote_host) {
  if (local_port < 0 || local_port > 65535) {
    return base::Errorf("failed to listen on port {}: listen tcp: address {}: invalid port",
                        local_port, local_port);
  }
  auto listener = net::TcpListener::Listen(static_cast<std::uint16_t>(local_port));
  if (!listener.ok())
    return base::Wrapf(listener.error(), "failed to listen on port {}", local_port);
  base::LogDebug("Starting proxy listener",
                 {{"plovet", plovet_name},
                  {"local", fmt::format("localhost:{}", local_port)},
                  {"remote_host", remote_host.empty() ? "localhost" : remote_host},
                  {"remote_port", remote_port}});
  auto session = Serve(ctx, std::move(client), std::move(plovet_name), std::move(*listener),
                       local_port, remote_port, std::move(remote_host));
  if (!session.ok()) return base::Wrapf(session.error(), "failed to listen on port {}", local_port);
  return session;
}

base::Result<std::shared_ptr<ProxySession>> ProxySession::Serve(
    const base::Context& ctx, std::shared_ptr<Client> client, std::string plovet_name,
    std::unique_ptr<net::Acceptor> listener, int local_port, int remote_port,
    std::string remote_host) {
  std::shared_ptr<ProxySession> session(
      new ProxySession(ctx, std::move(client), std::move(plovet_name), std::move(listener),
                       local_port, remote_port, std::move(remote_host)));
  try {
    std::thread([session] { session->AcceptLoop(); }).detach();
  } catch (const std::system_error& e) {
    (void)session->Close();
    return base::Errorf("failed to start accepting: {}", e.what());
  }
  return session;
}

ProxySession::ProxySession(const base::Context& ctx, std::shared_ptr<Client> client,
                           std::string plovet_name, std::unique_ptr<net::Acceptor> listener,
                           int local_port, int remote_port, std::string remote_host)
    : LocalPort(local_port),
      RemotePort(remote_port),
      RemoteHost(std::move(remote_host)),
      listener_(std::move(listener)),
      client_(std::move(client)),
      plovet_name_(std::move(plovet_name)) {
  std::tie(ctx_, cancel_) = base::WithCancel(ctx);
  // The listener stops taking connections the moment the context ends, rather than at the loop's
  // next look: a connection made after that is refused instead of left to the loop's timing.
  close_on_end_ = ctx_.OnDone([weak = std::weak_ptr<net::Acceptor>(listener_)] {
    if (auto l = weak.lock()) l->Close();
  });
}

ProxySession::~ProxySession() {
  cancel_();
}

base::Error ProxySession::Close() {
  if (!closed_.Fire()) return {};
  cancel_();
  if (listener_) listener_->Close();
  return {};
}

std::string ProxySession::LocalAddr() const {
  return listener_ ? listener_->Addr() : "";
}

void ProxySession::Wait() const {
  (void)closed_.Wait(base::Context::Background());
}

bool ProxySession::Stopped() const {
  return closed_.IsSet() || ctx_.Done();
}

void ProxySession::AcceptLoop() {
  base::Clock::duration backoff{};
  while (!Stopped()) {
    auto local = listener_->Accept();
    if (!local.ok()) {
      if (Stopped()) break;
      backoff = backoff == base::Clock::duration{}
                    ? base::Clock::duration(kAcceptBackoffFirst)
                    : std::min<base::Clock::duration>(backoff * 2, kAcceptBackoffMax);
      // Close ends the session's context, so the pause ends with it.
      (void)ctx_.WaitFor(backoff);
      continue;
    }
    backoff = {};
    // A connection that came in after the session's context ended is not served: it is closed
    // at once, and the loop stops.
    if (Stopped()) break;
    try {
      std::thread([self = shared_from_this(), fd = std::move(*local)]() mutable {
        self->HandleConnection(std::move(fd));
      }).detach();
    } catch (const std::system_error&) {
      // No thread to serve it: the connection was closed with the task's arguments.
    }
  }
  (void)Close();
}

void ProxySession::HandleConnection(net::OwnedFd local) {
  if (ctx_.Done()) return;
  // A handle of its own: its probe (when control is on) runs now, bounded by the client's
  // probe time-out, and a later check-out may lend the connection it added.
  const auto handle = client_->Plovet(plovet_name_);
  handle->EnsureControlSupport(ctx_);
  const std::string target = base::JoinHostPort(RemoteHost, std::to_string(RemotePort));

  std::shared_ptr<NetConn> stream;
  if (handle->ControlAvailable()) {
    auto pool = client_->GetOrCreatePool(plovet_name_);
    if (auto conn = pool->Checkout(ctx_); conn.ok()) {
      auto s = InitControlSocketTCP(ctx_, (*conn)->Conn(), target, *conn, pool);
      if (!s.ok()) {
        base::LogDebug("Pooled proxy initialization failed",
                       {{"plovet", plovet_name_}, {"error", s.error().Message()}});
        // Cut short by the context, the service's answer may still be on its way.
        if (ctx_.Done()) (*conn)->Close();
        pool->Release(*conn);
        return;
      }
      stream = std::move(*s);
    }
  }
  if (!stream) {
    auto ws = DialProxyWebSocket(ctx_, *client_, plovet_name_);
    if (!ws.ok()) {
      base::LogDebug("Proxy connection failed",
                     {{"plovet", plovet_name_}, {"error", ws.error().Message()}});
      return;
    }
    auto s = InitSocketTCP(ctx_, *ws, target);
    if (!s.ok()) {
      base::LogDebug("Proxy initialization failed",
                     {{"plovet", plovet_name_}, {"error", s.error().Message()}});
      (*ws)->Close();
      return;
    }
    stream = std::move(*s);
  }
  base::LogDebug("Proxy connection established", {{"plovet", plovet_name_},
                                                  {"local", net::SocketLocalAddr(local.Get())},
                                                  {"remote_host", RemoteHost},
                                                  {"remote_port", RemotePort},
                                                  {"target", stream->RemoteAddr().String()}});

  // After the local end of input the target's answer still comes back, until the plovet has
  // been quiet for the linger; closing the stream then is the end of input the target sees. The
  // stream's end shuts the local socket down, which ends the local reads. A failure either way
  // ends both.
  const base::Clock::duration linger = base::GetTuning().proxy_linger;
  if (auto ws = DirectWebSocket(*stream)) {
    if (auto relay = IoRelay::Start(local, std::move(ws))) {
      if (!relay->WaitLocalEnd() || relay->LingerExpired(linger)) (void)stream->Close();
      relay->WaitStreamEnd();
      return;
    }
  }
  // A stream on a pooled control connection takes its messages from the connection's queue,
  // so its bytes are copied by two tasks.
  const int fd = local.Get();
  auto quiet = std::make_shared<Linger>();
  std::thread up;
  try {
    up = std::thread([fd, stream, quiet, linger] {
      if (!CopyLocalToStream(fd, *stream)) {
        (void)stream->Close();
        return;
      }
      (void)stream->CloseWrite();
      if (quiet->Wait(linger)) (void)stream->Close();
    });
  } catch (const std::system_error&) {
    (void)stream->Close();
    return;
  }
  CopyStreamToLocal(*stream, fd, *quiet);
  (void)::shutdown(fd, SHUT_RDWR);
  up.join();
}

base::Result<std::vector<std::shared_ptr<ProxySession>>> Client::ProxyPorts(
    const base::Context& ctx, const std::string& name, const std::vector<PortMapping>& mappings) {
  std::vector<std::shared_ptr<ProxySession>> sessions;
  sessions.reserve(mappings.size());
  for (const auto& m : mappings) {
    auto s = ProxySession::Create(ctx, shared_from_this(), name, m.LocalPort, m.RemotePort,
                                  m.RemoteHost);
    if (!s.ok()) {
      for (const auto& made : sessions)
        (void)made->Close();
      return base::Wrapf(s.error(), "failed to create proxy for port {}", m.LocalPort);
    }
    sessions.push_back(std::move(*s));
  }
  return sessions;
}

base::Result<std::vector<std::shared_ptr<ProxySession>>> Plovet::ProxyPorts(
    const base::Context& ctx, const std::vector<PortMapping>& mappings) {
  return client_->ProxyPorts(ctx, Name(), mappings);
}

}  // namespace plovet::plovets
