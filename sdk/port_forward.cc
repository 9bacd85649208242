// Port forwarding sessions: one accept task per listener, and per accepted connection a set-up
// task, which then waits while the connection's bytes move on the io runtime (sdk/stream_relay.h)
// and closes the stream when the relay asks for it.
#include "sdk/port_forward.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "lib/base/hostport.h"
#include "lib/base/log.h"
#include "lib/base/tuning.h"
#include "lib/net/ws_conn.h"
#include "sdk/client.h"
#include "sdk/control_pool.h"
#include "sdk/plovet.h"
#include "sdk/proxy_conn.h"
#include "sdk/stream_relay.h"

namespace plovet::plovets {
namespace {

// Pause after a failed accept, doubling while accepts keep failing (out of descriptors, say),
// so that a lasting failure does not spin a core.
constexpr auto kAcceptBackoffFirst = std::chrono::milliseconds(5);
constexpr auto kAcceptBackoffMax = std::chrono::seconds(1);

// Watches a local connection while its stream is being set up, when nothing reads it: a local
// failure (a reset) ends the set-up at once, and the local end of input ends it once `linger`
// has passed with no stream yet, as it would end a stream that stayed quiet that long. So a
// client that connected, wrote and went away does not keep a task and its descriptors while the
// service does not answer. Nothing of the connection is read.
class SetupWatch {
 public:
  SetupWatch(int fd, base::Canceler cancel, base::Clock::duration linger)
      : fd_(fd), wake_(::eventfd(0, EFD_CLOEXEC)), cancel_(std::move(cancel)), linger_(linger) {
    if (wake_ < 0) return;
    try {
      task_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      // Unwatched: the set-up then ends with the service's answer or the session.
    }
  }
  SetupWatch(const SetupWatch&) = delete;
  SetupWatch& operator=(const SetupWatch&) = delete;
  /// Ends the watch and waits for it.
  ~SetupWatch() {
    if (task_.joinable()) {
      const std::uint64_t one = 1;
      (void)!::write(wake_, &one, sizeof one);
      task_.join();
    }
    if (wake_ >= 0) ::close(wake_);
  }

 private:
  void Run() {
    bool ended = false;
    base::Clock::time_point give_up{};
    for (;;) {
      // POLLRDHUP tells of the peer's end even while its bytes wait unread; errors and a hang-up
      // are reported whatever was asked for.
      pollfd fds[2] = {{fd_, static_cast<short>(ended ? 0 : POLLRDHUP), 0}, {wake_, POLLIN, 0}};
      int timeout = -1;
      if (ended) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(give_up - base::Clock::now());
        timeout =
            static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 1 << 30));
      }
      const int n = ::poll(fds, 2, timeout);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 || fds[1].revents != 0) return;
      if (n == 0) {
        cancel_.Cancel(base::New("the local connection ended before the stream was set up"));
        return;
      }
      if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
        cancel_.Cancel(base::New("the local connection failed before the stream was set up"));
        return;
      }
      if ((fds[0].revents & POLLRDHUP) != 0 && !ended) {
        ended = true;
        give_up = base::Clock::now() + linger_;
      }
    }
  }

  int fd_ = -1;
  int wake_ = -1;
  base::Canceler cancel_;
  base::Clock::duration linger_{};
  std::thread task_;
};

}  // namespace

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
  const base::Clock::duration linger = base::GetTuning().proxy_linger;
  // The set-up of this connection's stream, which the local side's end also ends.
  const base::CancelScope attempt(ctx_);
  std::shared_ptr<NetConn> stream;
  {
    const SetupWatch watch(local.Get(), attempt.canceler(), linger);
    stream = SetUpStream(attempt.ctx());
  }
  if (!stream) return;
  base::LogDebug("Proxy connection established", {{"plovet", plovet_name_},
                                                  {"local", net::SocketLocalAddr(local.Get())},
                                                  {"remote_host", RemoteHost},
                                                  {"remote_port", RemotePort},
                                                  {"target", stream->RemoteAddr().String()}});

  // The relay's own end, or a local socket it cannot take: either way the stream is done.
  const auto side = SocketLocalSide(local);
  if (!side) {
    (void)stream->Close();
    return;
  }
  (void)RelayConnection(base::Context::Background(), side, stream, linger);
}

std::shared_ptr<NetConn> ProxySession::SetUpStream(const base::Context& ctx) {
  // A handle of its own: its probe (when control is on) runs now, bounded by the client's
  // probe time-out, and a later check-out may lend the connection it added.
  const auto handle = client_->Plovet(plovet_name_);
  handle->EnsureControlSupport(ctx);
  const std::string target = base::JoinHostPort(RemoteHost, std::to_string(RemotePort));

  if (handle->ControlAvailable()) {
    auto pool = client_->GetOrCreatePool(plovet_name_);
    if (auto conn = pool->Checkout(ctx); conn.ok()) {
      auto s = InitControlSocketTCP(ctx, (*conn)->Conn(), target, *conn, pool);
      if (!s.ok()) {
        base::LogDebug("Pooled proxy initialization failed",
                       {{"plovet", plovet_name_}, {"error", s.error().Message()}});
        // Cut short by the context, the service's answer may still be on its way.
        if (ctx.Done()) (*conn)->Close();
        pool->Release(*conn);
        return nullptr;
      }
      return std::move(*s);
    }
  }
  auto ws = DialProxyWebSocket(ctx, *client_, plovet_name_);
  if (!ws.ok()) {
    base::LogDebug("Proxy connection failed",
                   {{"plovet", plovet_name_}, {"error", ws.error().Message()}});
    return nullptr;
  }
  auto s = InitSocketTCP(ctx, *ws, target);
  if (!s.ok()) {
    base::LogDebug("Proxy initialization failed",
                   {{"plovet", plovet_name_}, {"error", s.error().Message()}});
    (*ws)->Close();
    return nullptr;
  }
  return std::move(*s);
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
