// A TCP listener on the IPv4 loopback address with a blocking Accept that Close from another
// thread ends at once.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "lib/base/error.h"

namespace plovet::net {

/// An owned socket descriptor: closed when the last holder drops it.
class OwnedFd {
 public:
  OwnedFd() = default;
  explicit OwnedFd(int fd) : fd_(fd) {}
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  OwnedFd(OwnedFd&& other) noexcept : fd_(other.Release()) {}
  OwnedFd& operator=(OwnedFd&& other) noexcept;
  ~OwnedFd() { Reset(); }
  [[nodiscard]] int Get() const { return fd_; }
  [[nodiscard]] bool Valid() const { return fd_ >= 0; }
  /// Gives up ownership without closing.
  int Release();
  /// Closes the descriptor (if any).
  void Reset();

 private:
  int fd_ = -1;
};

/// Where a server takes its connections from: a TcpListener, or a test's scripted source.
class Acceptor {
 public:
  Acceptor() = default;
  Acceptor(const Acceptor&) = delete;
  Acceptor& operator=(const Acceptor&) = delete;
  Acceptor(Acceptor&&) = delete;
  Acceptor& operator=(Acceptor&&) = delete;
  virtual ~Acceptor() = default;
  /// Blocks for the next connection; after Close fails at once with base::kNetClosed.
  virtual base::Result<OwnedFd> Accept() = 0;
  /// Ends a waiting Accept and every later one. Idempotent; safe from any thread.
  virtual void Close() = 0;
  /// "ip:port" of the listening end.
  [[nodiscard]] virtual std::string Addr() const = 0;
};

/// Listens on 127.0.0.1 only, whatever name the caller had in mind, so a forwarded port is never
/// reachable from other machines. Thread-safe: Accept may block on one thread while Close runs
/// on another.
class TcpListener final : public Acceptor {
 public:
  /// Binds 127.0.0.1:`port` (0 lets the system choose) and listens. Errors read like Go's
  /// "listen tcp 127.0.0.1:8080: bind: address already in use", with the errno value findable
  /// through base::IsErrno.
  static base::Result<std::unique_ptr<TcpListener>> Listen(std::uint16_t port);

  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;
  TcpListener(TcpListener&&) = delete;
  TcpListener& operator=(TcpListener&&) = delete;
  ~TcpListener() override;

  /// Blocks until a connection arrives and gives its descriptor (blocking mode, close-on-exec,
  /// TCP_NODELAY set). After Close, or when Close runs during the wait, fails at once with
  /// base::kNetClosed. Other failures ("accept tcp 127.0.0.1:PORT: too many open files") carry
  /// their errno value; the listener stays usable.
  base::Result<OwnedFd> Accept() override;

  /// Stops listening: a waiting Accept returns, later ones fail; the port is released once no
  /// Accept is still running. Idempotent.
  void Close() override;

  /// The bound port (the chosen one for port 0) and "127.0.0.1:PORT".
  [[nodiscard]] std::uint16_t Port() const { return port_; }
  [[nodiscard]] std::string Addr() const override;

 private:
  TcpListener(int fd, int wake_fd, std::uint16_t port);
  void CloseFdsLocked();

  mutable std::mutex mu_;
  int fd_ = -1;
  int wake_fd_ = -1;  // an eventfd that Close makes readable
  std::uint16_t port_ = 0;
  bool closed_ = false;
  int accepting_ = 0;  // Accept calls that may still touch fd_
};

/// "ip:port" of a connected socket's own end, or of its peer; empty when unknown.
std::string SocketLocalAddr(int fd);
std::string SocketPeerAddr(int fd);

}  // namespace plovet::net
