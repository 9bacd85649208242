// A recording forward proxy for tests: CONNECT tunnels and absolute-form HTTP forwarding, one
// thread per client connection (and one more per tunnel direction).
#include <sys/socket.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "lib/base/chan.h"
#include "testing/fakeservice/conn_set.h"
#include "testing/fakeservice/fake_service.h"

namespace plovet::fakeservice {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

constexpr std::string_view kBadGateway =
    "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// Copies src to dst until src ends; then passes the end on as a half-close of dst.
void Pump(int src, int dst) {
  char buf[16384];
  while (true) {
    const ssize_t n = ::recv(src, buf, sizeof buf, 0);
    if (n <= 0) break;
    std::size_t off = 0;
    while (off < static_cast<std::size_t>(n)) {
      const ssize_t w = ::send(dst, buf + off, static_cast<std::size_t>(n) - off, MSG_NOSIGNAL);
      if (w <= 0) {
        ::shutdown(src, SHUT_RDWR);
        ::shutdown(dst, SHUT_RDWR);
        return;
      }
      off += static_cast<std::size_t>(w);
    }
  }
  ::shutdown(dst, SHUT_WR);
}

}  // namespace

struct ConnectProxy::Impl {
  asio::io_context ioc;  // sockets only; every operation here is synchronous
  internal::ConnSet conns;
  std::optional<tcp::acceptor> acceptor;
  std::uint16_t port = 0;
  bool started = false;
  bool stopped = false;

  mutable std::mutex mu;
  mutable std::condition_variable cv;
  std::vector<Entry> entries;
  std::map<std::string, std::string> targets;
  std::string required_auth;

  void Accept() {
    while (true) {
      tcp::socket sock(ioc);
      beast::error_code ec;
      acceptor->accept(sock, ec);
      if (conns.Stopping()) return;
      if (ec) {
        if (conns.WaitStop(Millis{10})) return;
        continue;
      }
      auto shared = std::make_shared<tcp::socket>(std::move(sock));
      conns.Spawn([this, shared] { Serve(std::move(*shared)); });
    }
  }

  // A connection to `host_port` after mapping; only loopback addresses are dialled.
  std::optional<tcp::socket> Dial(std::string host_port) {
    {
      const std::lock_guard lock(mu);
      if (auto it = targets.find(host_port); it != targets.end()) host_port = it->second;
    }
    const auto colon = host_port.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    std::string host = host_port.substr(0, colon);
    const std::string port_text = host_port.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
      host = host.substr(1, host.size() - 2);
    }
    if (host == "localhost") host = "127.0.0.1";
    beast::error_code ec;
    const auto addr = asio::ip::make_address(host, ec);
    if (ec || !addr.is_loopback()) return std::nullopt;
    unsigned long p = 0;
    try {
      p = std::stoul(port_text);
    } catch (const std::exception&) {
      return std::nullopt;
    }
    if (p == 0 || p > 65535) return std::nullopt;
    tcp::socket up(ioc);
    up.connect(tcp::endpoint(addr, static_cast<std::uint16_t>(p)), ec);
    if (ec) return std::nullopt;
    return up;
  }

  void Serve(tcp::socket client) {
    internal::Tracked tracked(conns, conns.Track(client.native_handle()));
    if (!tracked.ok()) return;
    beast::flat_buffer buf;
    http::request_parser<http::string_body> parser;
    parser.body_limit(64 * 1024 * 1024);
    beast::error_code ec;
    http::read(client, buf, parser, ec);
    if (ec) return;
    auto& req = parser.get();

    Entry entry;
    entry.method = std::string(req.method_string());
    entry.target = std::string(req.target());
    for (const auto& f : req) {
      entry.headers.push_back({std::string(f.name_string()), std::string(f.value())});
    }
    entry.proxy_authorization = FindHeader(entry.headers, "Proxy-Authorization");
    std::string required;
    {
      const std::lock_guard lock(mu);
      entries.push_back(entry);
      required = required_auth;
    }
    cv.notify_all();

    if (!required.empty() && entry.proxy_authorization != required) {
      asio::write(
          client,
          asio::buffer(std::string_view("HTTP/1.1 407 Proxy Authentication Required\r\n"
                                        "Proxy-Authenticate: Basic realm=\"plovet-test\"\r\n"
                                        "Content-Length: 0\r\nConnection: close\r\n\r\n")),
          ec);
      return;
    }

    if (req.method() == http::verb::connect) {
      auto up = Dial(entry.target);
      if (!up) {
        asio::write(client, asio::buffer(kBadGateway), ec);
        return;
      }
      internal::Tracked up_tracked(conns, conns.Track(up->native_handle()));
      if (!up_tracked.ok()) return;
      asio::write(client,
                  asio::buffer(std::string_view("HTTP/1.1 200 Connection established\r\n\r\n")),
                  ec);
      // Bytes the client sent right behind the CONNECT request.
      if (!ec && buf.size() > 0) asio::write(*up, buf.data(), ec);
      if (ec) return;
      Tunnel(client.native_handle(), up->native_handle());
      return;
    }

    // Absolute form: "http://host[:port]/path?query".
    const std::string target = entry.target;
    constexpr std::string_view kScheme = "http://";
    if (target.rfind(kScheme, 0) != 0) {
      asio::write(client, asio::buffer(kBadGateway), ec);
      return;
    }
    const auto slash = target.find('/', kScheme.size());
    std::string authority = target.substr(kScheme.size(), slash - kScheme.size());
    const std::string path = slash == std::string::npos ? "/" : target.substr(slash);
    const auto bracket = authority.rfind(']');
    if (authority.find(':', bracket == std::string::npos ? 0 : bracket) == std::string::npos) {
      authority += ":80";
    }
    auto up = Dial(authority);
    if (!up) {
      asio::write(client, asio::buffer(kBadGateway), ec);
      return;
    }
    internal::Tracked up_tracked(conns, conns.Track(up->native_handle()));
    if (!up_tracked.ok()) return;
    req.target(path);
    req.erase(http::field::proxy_authorization);
    req.erase("Proxy-Connection");
    req.set(http::field::connection, "close");
    http::write(*up, req, ec);
    if (ec) return;
    // The origin closes after its answer; everything it sends goes back unchanged.
    Pump(up->native_handle(), client.native_handle());
  }

  void Tunnel(int client_fd, int up_fd) {
    auto back_done = std::make_shared<base::Event>();
    if (!conns.Spawn([=] {
          Pump(up_fd, client_fd);
          back_done->Fire();
        })) {
      return;
    }
    Pump(client_fd, up_fd);
    // Both sockets live on this thread's stack: wait for the other direction, which ends when
    // the peer closes or when stopping shuts the sockets down.
    while (!back_done->WaitFor(std::chrono::hours(1))) {
    }
  }
};

ConnectProxy::ConnectProxy() : impl_(std::make_shared<Impl>()) {}

ConnectProxy::~ConnectProxy() {
  Stop();
}

base::Error ConnectProxy::Start(std::uint16_t port) {
  Impl& im = *impl_;
  const std::lock_guard lock(im.mu);
  if (im.started || im.stopped) return base::New("connect proxy: already started");
  beast::error_code ec;
  im.acceptor.emplace(im.ioc);
  const tcp::endpoint ep(asio::ip::make_address_v4("127.0.0.1"), port);
  im.acceptor->open(ep.protocol(), ec);
  if (!ec) im.acceptor->set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) im.acceptor->bind(ep, ec);
  if (!ec) im.acceptor->listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    im.acceptor.reset();
    return base::Errorf("connect proxy: listen on 127.0.0.1:{}: {}", port, ec.message());
  }
  im.port = im.acceptor->local_endpoint().port();
  if (!im.conns.Track(im.acceptor->native_handle())) return base::New("connect proxy: stopping");
  im.started = true;
  im.conns.Spawn([&im] { im.Accept(); });
  return {};
}

void ConnectProxy::Stop() {
  {
    const std::lock_guard lock(impl_->mu);
    if (impl_->stopped) return;
    impl_->stopped = true;
  }
  impl_->conns.StopAll();
  beast::error_code ignored;
  if (impl_->acceptor) impl_->acceptor->close(ignored);
}

std::string ConnectProxy::URL() const {
  return fmt::format("http://127.0.0.1:{}", Port());
}

std::uint16_t ConnectProxy::Port() const {
  const std::lock_guard lock(impl_->mu);
  return impl_->port;
}

void ConnectProxy::MapTarget(std::string host_port, std::string to) {
  const std::lock_guard lock(impl_->mu);
  impl_->targets[std::move(host_port)] = std::move(to);
}

void ConnectProxy::RequireAuthorization(std::string value) {
  const std::lock_guard lock(impl_->mu);
  impl_->required_auth = std::move(value);
}

std::vector<ConnectProxy::Entry> ConnectProxy::Entries() const {
  const std::lock_guard lock(impl_->mu);
  return impl_->entries;
}

bool ConnectProxy::WaitForEntries(std::size_t n, Millis timeout) const {
  std::unique_lock lock(impl_->mu);
  return impl_->cv.wait_for(lock, timeout, [&] { return impl_->entries.size() >= n; });
}

}  // namespace plovet::fakeservice
