#include "testing/fakeservice/tcp_relay.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>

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

bool SendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

RelayEnd Relay(WsConnection& ws, TcpSocket& socket, const RelayOptions& options) {
  // Set before this side shuts the socket down, so the reader does not take that for the
  // target's end.
  std::atomic<bool> stopping{false};
  std::atomic<bool> target_ended{false};
  const int fd = socket.fd();

  std::thread from_target([&] {
    std::string buf(32 * 1024, '\0');
    bool first = true;
    while (true) {
      const ssize_t n = ::recv(fd, buf.data(), buf.size(), 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      if (ws.WriteBinary(std::string_view(buf.data(), static_cast<std::size_t>(n)))) {
        // The WebSocket is gone; the other direction sees that too.
        return;
      }
      if (first && options.inject_text) (void)ws.WriteText(*options.inject_text);
      first = false;
    }
    if (stopping.load()) return;
    target_ended = true;
    // Ending the WebSocket also ends the client-side read below.
    if (options.drop_at_end) {
      ws.Drop();
    } else {
      (void)ws.Close(options.close_code);
    }
  });

  RelayEnd end = RelayEnd::kClientGone;
  while (true) {
    auto m = NextMessage(ws);
    if (!m.ok()) break;
    if (m->kind == WsMessage::Kind::kBinary) {
      // A failed write means the target is gone; its reader notices and ends the WebSocket.
      if (!m->data.empty()) (void)SendAll(fd, m->data);
      continue;
    }
    if (options.on_text && options.on_text(m->data)) {
      end = RelayEnd::kReleased;
      break;
    }
  }
  stopping = true;
  socket.Shutdown();
  from_target.join();
  socket.Close();
  if (target_ended.load()) return RelayEnd::kTargetClosed;
  return end;
}

}  // namespace plovet::fakeservice
