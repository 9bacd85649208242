// Loopback TCP listener over plain sockets; poll on the socket and an eventfd lets Close wake a
// blocked Accept (closing a descriptor does not wake a thread blocked in accept on Linux).
#include "lib/net/tcp_listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

#include <fmt/format.h>

namespace plovet::net {
namespace {

std::string FormatSockaddr(const sockaddr_storage& ss) {
  char buf[INET6_ADDRSTRLEN] = {};
  if (ss.ss_family == AF_INET) {
    const auto& a = reinterpret_cast<const sockaddr_in&>(ss);
    inet_ntop(AF_INET, &a.sin_addr, buf, sizeof buf);
    return fmt::format("{}:{}", buf, ntohs(a.sin_port));
  }
  if (ss.ss_family == AF_INET6) {
    const auto& a = reinterpret_cast<const sockaddr_in6&>(ss);
    inet_ntop(AF_INET6, &a.sin6_addr, buf, sizeof buf);
    return fmt::format("[{}]:{}", buf, ntohs(a.sin6_port));
  }
  return {};
}

base::Error SysError(int errno_value, std::string prefix) {
  return base::Wrap(base::FromErrno(errno_value), std::move(prefix));
}

}  // namespace

OwnedFd& OwnedFd::operator=(OwnedFd&& other) noexcept {
  if (this != &other) {
    Reset();
    fd_ = other.Release();
  }
  return *this;
}

int OwnedFd::Release() {
  return std::exchange(fd_, -1);
}

void OwnedFd::Reset() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

base::Result<std::unique_ptr<TcpListener>> TcpListener::Listen(std::uint16_t port) {
  const std::string where = fmt::format("listen tcp 127.0.0.1:{}", port);
  OwnedFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd.Valid()) return SysError(errno, where + ": socket");
  // As Go's listeners do: a port whose earlier connections linger in TIME_WAIT can be reused.
  // Two live listeners still cannot share a port on Linux (that would take SO_REUSEPORT).
  const int one = 1;
  (void)::setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    return SysError(errno, where + ": bind");
  }
  if (::listen(fd.Get(), SOMAXCONN) != 0) return SysError(errno, where + ": listen");
  sockaddr_in bound{};
  socklen_t len = sizeof bound;
  if (::getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&bound), &len) != 0) {
    return SysError(errno, where + ": getsockname");
  }
  OwnedFd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!wake.Valid()) return SysError(errno, where + ": eventfd");
  return std::unique_ptr<TcpListener>(
      new TcpListener(fd.Release(), wake.Release(), ntohs(bound.sin_port)));
}

TcpListener::TcpListener(int fd, int wake_fd, std::uint16_t port)
    : fd_(fd), wake_fd_(wake_fd), port_(port) {}

TcpListener::~TcpListener() {
  const std::lock_guard lock(mu_);
  closed_ = true;
  CloseFdsLocked();
}

std::string TcpListener::Addr() const {
  return fmt::format("127.0.0.1:{}", port_);
}

base::Result<OwnedFd> TcpListener::Accept() {
  int fd = -1;
  int wake = -1;
  {
    const std::lock_guard lock(mu_);
    if (closed_) return base::Wrap(base::kNetClosed, "accept tcp " + Addr());
    fd = fd_;
    wake = wake_fd_;
    ++accepting_;
  }
  base::Result<OwnedFd> result = base::kNetClosed;
  for (;;) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
    const int n = ::poll(fds, 2, -1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result = SysError(errno, "accept tcp " + Addr() + ": poll");
      break;
    }
    if (fds[1].revents != 0) {
      result = base::Wrap(base::kNetClosed, "accept tcp " + Addr());
      break;
    }
    const int c = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (c >= 0) {
      const int one = 1;
      (void)::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      result = OwnedFd(c);
      break;
    }
    // Another thread took the connection, or it was reset before we got it: wait again.
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED) {
      continue;
    }
    result = SysError(errno, "accept tcp " + Addr());
    break;
  }
  const std::lock_guard lock(mu_);
  --accepting_;
  if (closed_) {
    CloseFdsLocked();
    if (result.ok()) return base::Wrap(base::kNetClosed, "accept tcp " + Addr());
  }
  return result;
}

void TcpListener::Close() {
  const std::lock_guard lock(mu_);
  if (closed_) return;
  closed_ = true;
  if (accepting_ > 0) {
    // Wakes every waiting Accept; the last one to leave closes the descriptors.
    const std::uint64_t one = 1;
    (void)!::write(wake_fd_, &one, sizeof one);
    // Stop taking connections now rather than when the last Accept has left.
    (void)::shutdown(fd_, SHUT_RDWR);
  }
  CloseFdsLocked();
}

void TcpListener::CloseFdsLocked() {
  if (accepting_ > 0) return;
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (wake_fd_ >= 0) ::close(std::exchange(wake_fd_, -1));
}

std::string SocketLocalAddr(int fd) {
  sockaddr_storage ss{};
  socklen_t len = sizeof ss;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len) != 0) return {};
  return FormatSockaddr(ss);
}

std::string SocketPeerAddr(int fd) {
  sockaddr_storage ss{};
  socklen_t len = sizeof ss;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&ss), &len) != 0) return {};
  return FormatSockaddr(ss);
}

}  // namespace plovet::net
