// A small blocking WebSocket client and a loopback TCP echo target for the stand-in's relay
// route tests.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

namespace plovet::fakeservice::testing {

/// One WebSocket client connection to 127.0.0.1.
struct WsClient {
  boost::asio::io_context ioc;
  boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws{ioc};
  boost::beast::websocket::response_type upgrade;
  boost::beast::error_code ec;

  /// Connects and upgrades; false (with `ec` set) on failure.
  bool Dial(std::uint16_t port, const std::string& target,
            const std::string& user_agent = "plovets-test-sdk/1.0") {
    namespace websocket = boost::beast::websocket;
    ws.next_layer().connect(
        boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port), ec);
    if (ec) return false;
    ws.set_option(websocket::stream_base::decorator([user_agent](websocket::request_type& r) {
      r.set("Authorization", "Bearer t");
      r.set("User-Agent", user_agent);
      r.set("Plovet-Client-Features", "control");
    }));
    ws.handshake(upgrade, "127.0.0.1", target, ec);
    return !ec;
  }
  bool Text(const std::string& s) {
    ws.text(true);
    ws.write(boost::asio::buffer(s), ec);
    return !ec;
  }
  bool Binary(const std::string& s) {
    ws.binary(true);
    ws.write(boost::asio::buffer(s), ec);
    return !ec;
  }
  /// The next data message; empty with `ec` set once the connection ended (websocket::error::
  /// closed after a close frame, `ws.reason()` holding the code).
  std::string Read() {
    boost::beast::flat_buffer b;
    ws.read(b, ec);
    return boost::beast::buffers_to_string(b.data());
  }
  [[nodiscard]] bool GotText() const { return ws.got_text(); }
  /// Starts a close (code 1000) with a read pending, so that whatever the server sends before
  /// its close answer is seen: gives that message's data, or empty with `ec` set (the read
  /// ends closed or cancelled) when nothing came first.
  std::string CloseAndReadRest() {
    namespace websocket = boost::beast::websocket;
    boost::beast::flat_buffer b;
    ws.async_read(b, [this](boost::beast::error_code e, std::size_t) { ec = e; });
    ws.async_close(websocket::close_code::normal, [](boost::beast::error_code) {});
    ioc.run();
    ioc.restart();
    return boost::beast::buffers_to_string(b.data());
  }
  /// Reads binary messages until `n` bytes arrived, skipping text messages (kept in `texts`).
  std::string ReadBytes(std::size_t n, std::vector<std::string>* texts = nullptr) {
    std::string out;
    while (out.size() < n) {
      std::string m = Read();
      if (ec) break;
      if (GotText()) {
        if (texts != nullptr) texts->push_back(m);
        continue;
      }
      out += m;
    }
    return out;
  }
};

/// A TCP server on 127.0.0.1 that echoes every connection's bytes; `close_after` > 0 makes it
/// close a connection once that many bytes were echoed.
class EchoTarget {
 public:
  explicit EchoTarget(std::size_t close_after = 0) : close_after_(close_after) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 64);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    accept_ = std::thread([this] { Accept(); });
  }
  EchoTarget(const EchoTarget&) = delete;
  EchoTarget& operator=(const EchoTarget&) = delete;
  ~EchoTarget() {
    stopping_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    accept_.join();
    {
      const std::lock_guard lock(mu_);
      for (int c : open_)
        ::shutdown(c, SHUT_RDWR);
    }
    for (auto& t : conns_)
      t.join();
    ::close(fd_);
  }
  [[nodiscard]] std::uint16_t port() const { return port_; }
  /// Connections accepted so far.
  [[nodiscard]] int accepted() const { return accepted_.load(); }
  /// Waits until `n` connections saw their peer's end (the relay closed them); false on
  /// time-out.
  bool WaitEnded(int n, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, timeout, [&] { return ended_ >= n; });
  }

 private:
  void Accept() {
    while (true) {
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0 || stopping_) {
        if (c >= 0) ::close(c);
        return;
      }
      ++accepted_;
      const std::lock_guard lock(mu_);
      open_.push_back(c);
      conns_.emplace_back([this, c] { Serve(c); });
    }
  }
  void Serve(int c) {
    char buf[65536];
    std::size_t total = 0;
    while (true) {
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) {
        const std::lock_guard lock(mu_);
        ++ended_;
        cv_.notify_all();
        break;
      }
      ssize_t off = 0;
      while (off < n) {
        const ssize_t w = ::send(c, buf + off, static_cast<std::size_t>(n - off), MSG_NOSIGNAL);
        if (w <= 0) break;
        off += w;
      }
      total += static_cast<std::size_t>(n);
      if (close_after_ > 0 && total >= close_after_) break;
    }
    const std::lock_guard lock(mu_);
    std::erase(open_, c);
    ::close(c);
  }

  std::size_t close_after_ = 0;
  int fd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> accepted_{0};
  std::mutex mu_;
  std::condition_variable cv_;
  int ended_ = 0;
  std::vector<int> open_;
  std::vector<std::thread> conns_;
  std::thread accept_;
};

}  // namespace plovet::fakeservice::testing
