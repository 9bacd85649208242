// A small HTTP/1.1 server on loopback (TCP or a Unix socket) for the client's tests: it records
// each request exactly as received and lets a test script the raw bytes of each answer, including
// answers that stall, stop half-way or reset the connection.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "lib/net/http_header.h"

namespace plovet::net::testing {

struct SeenRequest {
  std::string method{};
  std::string target{};
  /// Header lines as sent, names spelled as on the wire.
  std::vector<std::pair<std::string, std::string>> headers{};
  std::string body{};
  int conn = 0;  // which accepted connection carried it, from 1

  [[nodiscard]] bool Has(std::string_view name) const {
    return std::ranges::any_of(headers, [&](const auto& h) { return h.first == name; });
  }
  [[nodiscard]] std::string Get(std::string_view name) const {
    for (const auto& h : headers) {
      if (h.first == name) return h.second;
    }
    return {};
  }
};

class ServerConn {
 public:
  explicit ServerConn(int fd) : fd_(fd) {}
  bool Write(std::string_view data) const {
    while (!data.empty()) {
      const ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
  /// A complete answer with a Content-Length.
  void Reply(int status, std::string_view body = {},
             const std::vector<std::pair<std::string, std::string>>& headers = {}) const {
    std::string out = "HTTP/1.1 " + std::to_string(status) + " ";
    out.append(StatusText(status)).append("\r\n");
    for (const auto& [k, v] : headers) {
      out.append(k).append(": ").append(v).append("\r\n");
    }
    out += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    out += body;
    Write(out);
  }
  /// An answer whose body is blanks without end, written until the peer goes away (a hostile or
  /// broken server); the connection closes after it.
  void ReplyEndlessly(int status = 200, std::string_view content_type = "application/json") {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " ";
    head.append(StatusText(status)).append("\r\nContent-Type: ").append(content_type);
    head += "\r\nConnection: close\r\n\r\n";
    close_ = true;
    if (!Write(head)) return;
    const std::string blanks(16 * 1024, ' ');
    while (Write(blanks)) {
    }
  }
  /// Closes the connection after this answer.
  void Close() { close_ = true; }
  /// Closes with a TCP reset.
  void Reset() {
    linger l{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    close_ = true;
  }
  [[nodiscard]] bool closing() const { return close_; }
  [[nodiscard]] int fd() const { return fd_; }

 private:
  int fd_;
  bool close_ = false;
};

class TestServer {
 public:
  using Handler = std::function<void(const SeenRequest&, ServerConn&)>;

  /// Listens on 127.0.0.1 and a free port, or on `unix_path` when given.
  explicit TestServer(Handler handler, std::string unix_path = {})
      : handler_(std::move(handler)), unix_path_(std::move(unix_path)) {
    if (unix_path_.empty()) {
      listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      Check(::bind(listen_fd_, reinterpret_cast<sockaddr*>(&a), sizeof a));
      socklen_t len = sizeof a;
      ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&a), &len);
      port_ = ntohs(a.sin_port);
    } else {
      listen_fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un a{};
      a.sun_family = AF_UNIX;
      std::strncpy(a.sun_path, unix_path_.c_str(), sizeof a.sun_path - 1);
      ::unlink(unix_path_.c_str());
      Check(::bind(listen_fd_, reinterpret_cast<sockaddr*>(&a), sizeof a));
    }
    ::listen(listen_fd_, 16);
    accept_thread_ = std::thread([this] { AcceptLoop(); });
  }
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;
  ~TestServer() {
    stopping_ = true;
    ::shutdown(listen_fd_, SHUT_RDWR);
    accept_thread_.join();
    ::close(listen_fd_);
    {
      const std::lock_guard lock(mu_);
      for (int fd : open_fds_) {
        ::shutdown(fd, SHUT_RDWR);
      }
    }
    for (auto& t : conn_threads_) {
      t.join();
    }
    if (!unix_path_.empty()) ::unlink(unix_path_.c_str());
  }

  [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  [[nodiscard]] int port() const { return port_; }
  [[nodiscard]] std::vector<SeenRequest> seen() const {
    const std::lock_guard lock(mu_);
    return seen_;
  }
  [[nodiscard]] int connections() const { return connections_.load(); }

 private:
  void AcceptLoop() {
    while (!stopping_) {
      const int fd = ::accept(listen_fd_, nullptr, nullptr);
      if (fd < 0) return;
      const int id = ++connections_;
      const std::lock_guard lock(mu_);
      open_fds_.push_back(fd);
      conn_threads_.emplace_back([this, fd, id] { Serve(fd, id); });
    }
  }

  void Serve(int fd, int id) {
    std::string buf;
    ServerConn conn(fd);
    while (!conn.closing()) {
      SeenRequest req;
      if (!ReadRequest(fd, buf, req)) break;
      req.conn = id;
      {
        const std::lock_guard lock(mu_);
        seen_.push_back(req);
      }
      handler_(req, conn);
    }
    {
      const std::lock_guard lock(mu_);
      std::erase(open_fds_, fd);
    }
    ::close(fd);
  }

  static bool Fill(int fd, std::string& buf) {
    char chunk[4096];
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buf.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

  static bool ReadRequest(int fd, std::string& buf, SeenRequest& req) {
    std::size_t end;
    while ((end = buf.find("\r\n\r\n")) == std::string::npos) {
      if (!Fill(fd, buf)) return false;
    }
    const std::string head = buf.substr(0, end);
    buf.erase(0, end + 4);
    std::size_t pos = head.find("\r\n");
    const std::string line = head.substr(0, pos);
    const auto sp1 = line.find(' ');
    const auto sp2 = line.rfind(' ');
    req.method = line.substr(0, sp1);
    req.target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    std::size_t length = 0;
    while (pos != std::string::npos) {
      const auto next = head.find("\r\n", pos + 2);
      const std::string h = head.substr(pos + 2, next == std::string::npos ? next : next - pos - 2);
      pos = next;
      const auto colon = h.find(':');
      if (colon == std::string::npos) continue;
      std::string value = h.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') {
        value.erase(0, 1);
      }
      req.headers.emplace_back(h.substr(0, colon), value);
      if (h.substr(0, colon) == "Content-Length") length = std::stoul(value);
    }
    while (buf.size() < length) {
      if (!Fill(fd, buf)) return false;
    }
    req.body = buf.substr(0, length);
    buf.erase(0, length);
    return true;
  }

  static void Check(int rc) {
    if (rc != 0) std::abort();  // no loopback port or socket path: nothing to test against
  }

  Handler handler_;
  std::string unix_path_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::thread accept_thread_;
  mutable std::mutex mu_;
  std::vector<int> open_fds_;
  std::vector<std::thread> conn_threads_;
  std::vector<SeenRequest> seen_;
};

}  // namespace plovet::net::testing
