#include "testing/fakeservice/tcp_relay.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <future>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/asio/write.hpp>

#include "lib/net/async_callback.h"

namespace plovet::fakeservice {

namespace asio = boost::asio;

TcpSocket::TcpSocket(TcpSocket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

TcpSocket::~TcpSocket() {
  Close();
}

void TcpSocket::Shutdown() const {
  if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

void TcpSocket::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

base::Result<std::shared_ptr<NetNamespace>> NetNamespace::OfProcess(int pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/ns/net";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return base::Wrap(base::FromErrno(errno), "open " + path);
  return std::make_shared<NetNamespace>(fd);
}

NetNamespace::~NetNamespace() {
  if (fd_ >= 0) ::close(fd_);
}

int NetNamespace::Socket(int family) const {
  // A socket belongs to the network namespace of the thread that makes it: a thread of its
  // own joins the namespace for that and ends, so no thread of this process stays there.
  int fd = -1;
  int err = 0;
  std::thread([&] {
    if (::setns(fd_, CLONE_NEWNET) != 0) {
      err = errno;
      return;
    }
    fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) err = errno;
  }).join();
  if (fd < 0) errno = err;
  return fd;
}

DialResult DialLoopback(const std::string& host, int port, const std::string& localhost,
                        const NetNamespace* net) {
  DialResult r;
  std::string h = host;
  if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  std::vector<std::string> candidates{h};
  if (h == "localhost") {
    candidates = net != nullptr ? std::vector<std::string>{"127.0.0.1", "::1"}
                                : std::vector<std::string>{localhost};
  }
  std::vector<asio::ip::address> addrs;
  for (const std::string& c : candidates) {
    boost::system::error_code ec;
    const asio::ip::address addr = asio::ip::make_address(c, ec);
    if (ec || !addr.is_loopback()) {
      r.kind = DialResult::Kind::kDenied;
      r.error = "target not allowed: " + host;
      return r;
    }
    addrs.push_back(addr);
  }
  if (port < 1 || port > 65535) {
    r.error = "invalid port " + std::to_string(port);
    return r;
  }
  TcpSocket sock;
  asio::ip::address addr;
  for (const asio::ip::address& a : addrs) {
    const asio::ip::tcp::endpoint ep(a, static_cast<std::uint16_t>(port));
    const int family = a.is_v6() ? AF_INET6 : AF_INET;
    TcpSocket s(net != nullptr ? net->Socket(family)
                               : ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!s.ok()) {
      r.error = std::string("socket: ") + std::strerror(errno);
      return r;
    }
    int rc = 0;
    do {
      rc = ::connect(s.fd(), ep.data(), static_cast<socklen_t>(ep.size()));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      r.error = std::string("connect: ") + std::strerror(errno);
      continue;
    }
    sock = std::move(s);
    addr = a;
    break;
  }
  if (!sock.ok()) return r;
  const int one = 1;
  ::setsockopt(sock.fd(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  r.kind = DialResult::Kind::kConnected;
  r.socket = std::move(sock);
  r.target = addr.is_v6() ? "[" + addr.to_string() + "]:" + std::to_string(port)
                          : addr.to_string() + ":" + std::to_string(port);
  return r;
}

base::Result<WsMessage> NextMessage(WsConnection& ws) {
  while (true) {
    auto m = ws.ReadMessage(Millis{3600 * 1000});
    if (m.ok() || !base::Is(m.error(), base::kDeadlineExceeded)) return m;
  }
}

void DrainUntilGone(WsConnection& ws) {
  while (NextMessage(ws).ok()) {
  }
}

namespace {

using asio::awaitable;
using asio::use_awaitable;
constexpr auto kTuple = asio::as_tuple(use_awaitable);

// The most one binary message to the client carries.
constexpr std::size_t kChunk = std::size_t{32} << 10;

// WsConnection::PostRead as an Asio operation: the next data message, or the end.
template <class Token>
auto AsyncRead(WsConnection& ws, Token&& token) {
  return asio::async_initiate<Token, void(base::Result<WsMessage>)>(
      [&ws](auto handler) {
        ws.PostRead(net::PostedCompletion<base::Result<WsMessage>>(std::move(handler)));
      },
      token);
}

// WsConnection::PostWrite as an Asio operation.
template <class Token>
auto AsyncWrite(WsConnection& ws, WsMessage message, Token&& token) {
  return asio::async_initiate<Token, void(base::Error)>(
      [&ws](auto handler, WsMessage m) {
        ws.PostWrite(std::move(m), net::PostedCompletion<base::Error>(std::move(handler)));
      },
      token, std::move(message));
}

// One relayed connection's two ways, both on the target socket's strand.
class StreamRelay {
 public:
  StreamRelay(WsConnection& ws, asio::ip::tcp::socket target, const RelayOptions& options)
      : ws_(ws), target_(std::move(target)), options_(options) {}

  // The target's bytes to the client until either ends: true when the target ended first and
  // the WebSocket is to be closed (the blocking close is the calling thread's).
  awaitable<bool> TargetSide() {
    std::string buf(kChunk, '\0');
    bool first = true;
    for (;;) {
      auto [ec, n] = co_await target_.async_read_some(asio::buffer(buf), kTuple);
      if (ec || n == 0) break;
      // Each message is made before its co_await: GCC 12 mishandles a temporary of a class
      // type in the awaited expression.
      WsMessage chunk{.kind = WsMessage::Kind::kBinary, .data = buf.substr(0, n)};
      const base::Error sent = co_await AsyncWrite(ws_, std::move(chunk), use_awaitable);
      // The WebSocket is gone; the other way sees that too.
      if (sent) co_return false;
      if (first && options_.inject_text) {
        WsMessage text{.kind = WsMessage::Kind::kText, .data = *options_.inject_text};
        (void)co_await AsyncWrite(ws_, std::move(text), use_awaitable);
      }
      first = false;
    }
    // The other way shut the socket down at its end: that is no end of the target's.
    if (client_side_ended_) co_return false;
    target_ended_ = true;
    co_return true;
  }

  // The client's binary messages to the target until the WebSocket ends or `on_text` asks for
  // the end; then the socket is shut down, which ends the target's reads.
  awaitable<RelayEnd> ClientSide() {
    RelayEnd end = RelayEnd::kClientGone;
    for (;;) {
      base::Result<WsMessage> m = co_await AsyncRead(ws_, use_awaitable);
      if (!m.ok()) break;
      if (m->kind == WsMessage::Kind::kBinary) {
        // A failed write means the target is gone; the other way notices and ends the WebSocket.
        if (!m->data.empty())
          (void)co_await asio::async_write(target_, asio::buffer(m->data), kTuple);
        continue;
      }
      if (options_.on_text && options_.on_text(m->data)) {
        end = RelayEnd::kReleased;
        break;
      }
    }
    client_side_ended_ = true;
    boost::system::error_code ignored;
    (void)target_.shutdown(asio::socket_base::shutdown_both, ignored);
    co_return end;
  }

  [[nodiscard]] bool TargetEnded() const { return target_ended_; }

 private:
  WsConnection& ws_;
  asio::ip::tcp::socket target_;
  const RelayOptions& options_;
  bool client_side_ended_ = false;
  bool target_ended_ = false;
};

// Moves `socket`'s descriptor into `target`; false (and `socket` kept) when it cannot be.
bool Adopt(TcpSocket& socket, asio::ip::tcp::socket& target) {
  sockaddr_storage ss{};
  socklen_t len = sizeof ss;
  if (::getsockname(socket.fd(), reinterpret_cast<sockaddr*>(&ss), &len) != 0) return false;
  boost::system::error_code ec;
  (void)target.assign(ss.ss_family == AF_INET6 ? asio::ip::tcp::v6() : asio::ip::tcp::v4(),
                      socket.fd(), ec);
  if (ec) return false;
  (void)socket.Release();
  return true;
}

}  // namespace

RelayEnd Relay(WsConnection& ws, TcpSocket& socket, const RelayOptions& options) {
  // Closing the WebSocket blocks (a closing handshake, a drop's grace), so this thread does it
  // once the target ended; the relay's loops never block. Its end also ends the client side.
  const auto end_ws = [&] {
    if (options.drop_at_end) {
      ws.Drop();
    } else {
      (void)ws.Close(options.close_code);
    }
  };
  const auto strand = asio::make_strand(ws.IoContext());
  asio::ip::tcp::socket target(strand);
  if (!Adopt(socket, target)) {
    // A socket that cannot be relayed counts as a target that ended at once.
    socket.Close();
    end_ws();
    return RelayEnd::kTargetClosed;
  }
  StreamRelay relay(ws, std::move(target), options);
  std::future<bool> target_ended = asio::co_spawn(strand, relay.TargetSide(), asio::use_future);
  std::future<RelayEnd> client_side = asio::co_spawn(strand, relay.ClientSide(), asio::use_future);
  if (target_ended.get()) end_ws();
  const RelayEnd end = client_side.get();
  return relay.TargetEnded() ? RelayEnd::kTargetClosed : end;
}

}  // namespace plovet::fakeservice
