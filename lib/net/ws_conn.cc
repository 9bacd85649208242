// WsConn on Beast: an async state machine per connection on a strand of the io thread (dial,
// read pump and read deadline here; the write queue in ws_write_queue.cc), with blocking calls
// that post to the strand and wait for the outcome.
#include "lib/net/ws_conn.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <utility>

#include <boost/asio/generic/stream_protocol.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "lib/base/chan.h"
#include "lib/base/hostport.h"
#include "lib/base/text.h"
#include "lib/net/io_runtime.h"
#include "lib/net/ws_conn_impl.h"

namespace plovet::net::ws_detail {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using base::EqualFold;
using base::JoinHostPort;

/// "prefix: cause".
Error Op(const std::string& prefix, const Error& cause) {
  return base::Make<NetNode>(prefix + ": " + cause.Message(), cause, false, false);
}
Error IoTimeout(Error cause) {
  return base::Make<NetNode>("i/o timeout", std::move(cause), true, true);
}
Error Canceled(Error cause) {
  return base::Make<NetNode>("operation was canceled", std::move(cause), false, false);
}
Error WriteTimeout() {
  return base::Make<NetNode>("websocket: write timeout", Error(), true, true);
}

bool IsEof(const error_code& ec) {
  return ec == asio::error::eof || ec == ssl::error::stream_truncated ||
         ec == http::error::end_of_stream || ec == http::error::partial_message;
}

Error SysErr(const error_code& ec) {
  if (ec.category() == boost::system::system_category()) return base::FromErrno(ec.value());
  return base::New(ec.message());
}

std::string SockAddrText(const sockaddr_storage& ss) {
  char buf[INET6_ADDRSTRLEN] = {};
  if (ss.ss_family == AF_INET) {
    const auto& a = reinterpret_cast<const sockaddr_in&>(ss);
    inet_ntop(AF_INET, &a.sin_addr, buf, sizeof buf);
    return std::string(buf) + ":" + std::to_string(ntohs(a.sin_port));
  }
  if (ss.ss_family == AF_INET6) {
    const auto& a = reinterpret_cast<const sockaddr_in6&>(ss);
    inet_ntop(AF_INET6, &a.sin6_addr, buf, sizeof buf);
    return "[" + std::string(buf) + "]:" + std::to_string(ntohs(a.sin6_port));
  }
  if (ss.ss_family == AF_UNIX) return "@";
  return "?";
}

Error Connection::RunDial(const base::Context& ctx, DialPlan plan) {
  std::weak_ptr<Connection> weak = weak_from_this();
  deliver_ = plan.opts.deliver;
  on_read_end_ = plan.opts.on_read_end;
  inbound_.SetOnSpace([weak] {
    auto self = weak.lock();
    if (self && self->resume_wanted_.exchange(false)) {
      asio::post(self->strand_, [self] { self->Resume(); });
    }
  });
  auto done = std::make_shared<Completion>();
  asio::post(strand_, [self = shared_from_this(), plan = std::move(plan), done]() mutable {
    self->dial_done_ = done;
    self->StartDial(std::move(plan));
  });
  // Posted after the start, so the cut finds a step under way or the dial finished.
  const auto reg = ctx.OnDone([weak, ctx] {
    if (auto self = weak.lock()) {
      asio::post(self->strand_, [self, ctx] { self->AbortDial(ctx.Err()); });
    }
  });
  return done->Wait();
}

base::Result<Message> Connection::Read(const base::Context& ctx) {
  AssertNotOnIoThread("WsConn::ReadMessage");
  auto r = inbound_.Recv(ctx);
  if (r.ok()) return r;
  if (r.error().node() != nullptr && r.error().node()->sentinel() == &base::kClosed) {
    const std::lock_guard lock(read_mu_);
    return read_err_;
  }
  return r;
}

void Connection::Close() {
  SetReadErr(ClosedErr("read"));
  inbound_.Drain();
  inbound_.Close();
  asio::post(strand_, [self = shared_from_this()] {
    self->local_closed_ = true;
    self->CloseSocket();
    self->FailQueued([&] { return self->ClosedErr("write"); });
    self->FinishRead(self->ClosedErr("read"));
  });
}

void Connection::SetReadDeadline(std::optional<Clock::time_point> deadline) {
  {
    const std::lock_guard lock(deadline_mu_);
    deadline_ = deadline;
    // A timer that fires before the new deadline finds it there and waits on, and one that
    // finds none stops: only an earlier deadline needs the io thread now. Readers renew the
    // deadline after every message, so this keeps the renewal off the io thread.
    if (!deadline || (armed_ && *armed_ <= *deadline)) return;
  }
  asio::post(strand_, [self = shared_from_this()] { self->ArmDeadline(); });
}

void Connection::ResumeDelivery() {
  asio::post(strand_, [self = shared_from_this()] { self->Resume(); });
}

void Connection::StartDelivery(std::function<bool(Message&)> deliver,
                               std::function<void(const Error&)> on_read_end) {
  asio::post(strand_, [self = shared_from_this(), deliver = std::move(deliver),
                       on_read_end = std::move(on_read_end)]() mutable {
    self->SwitchToDelivery(std::move(deliver), std::move(on_read_end));
  });
}

void Connection::SetHandler(bool ping, ControlHandler h) {
  const std::lock_guard lock(handler_mu_);
  (ping ? ping_handler_ : pong_handler_) = std::move(h);
}

void Connection::CallControlHandler(bool ping, std::string_view payload) {
  const std::lock_guard lock(handler_mu_);
  const ControlHandler& h = ping ? ping_handler_ : pong_handler_;
  if (h) h(payload);
}

void Connection::AbortDial(Error why) {
  if (!dial_done_ || dial_finished_ || abort_) return;
  abort_ = std::move(why);
  // Closing the socket ends whichever step is under way; its handler then finds abort_. Beast's
  // composed steps (the proxy's answer, the upgrade) pass a per-operation cancellation on to the
  // read or write pending at that moment but keep no record of it, so one that arrives while an
  // inner read's completion is queued is lost and the step reads on: only the close is sure.
  CancelDialIo();
  CloseSocket();
}

Error Connection::AbortErr() const {
  const std::string prefix =
      dial_addr_.empty() ? "dial tcp: lookup " + lookup_host_ : "dial tcp " + dial_addr_;
  if (base::IsTimeout(abort_)) return Op(prefix, IoTimeout(abort_));
  return Op(prefix, Canceled(abort_));
}

void Connection::FinishDial(Error err) {
  if (dial_finished_) return;
  dial_finished_ = true;
  if (err) {
    CloseSocket();
  } else {
    open_ = true;
    StartRead();
  }
  dial_done_->Finish(std::move(err));
}

void Connection::StartRead() {
  if (read_done_ || reading_ || !open_) return;
  // Back-pressure: while the queue is full nothing more is read, so the peer's sends block.
  if (!deliver_ && inbound_.Size() >= inbound_.Capacity()) {
    // The reader wakes us when it takes a message, and only then: ask first, then look again,
    // as it may have taken one in between.
    resume_wanted_.store(true);
    if (inbound_.Size() >= inbound_.Capacity()) {
      paused_ = true;
      return;
    }
    resume_wanted_.store(false);
  }
  reading_ = true;
  StartReadIo();
}

void Connection::Resume() {
  if (!paused_) return;
  while (!held_.empty()) {
    if (!deliver_(held_.front())) return;
    held_.pop_front();
  }
  paused_ = false;
  // Reading ended behind messages that were still held: the end is told after them.
  if (read_done_) return NotifyReadEnd();
  StartRead();
}

void Connection::Delivered(Message m) {
  reading_ = false;
  if (deliver_) {
    // Behind messages still held, a new one waits its turn.
    if (!held_.empty() || !deliver_(m)) {
      held_.push_back(std::move(m));
      paused_ = true;
      return;
    }
  } else if (!inbound_.TrySend(std::move(m))) {
    return;  // closed locally
  }
  StartRead();
}

void Connection::SwitchToDelivery(std::function<bool(Message&)> deliver,
                                  std::function<void(const Error&)> on_read_end) {
  deliver_ = std::move(deliver);
  on_read_end_ = std::move(on_read_end);
  // What was read ahead for ReadMessage goes first, in order. A queue that was full had
  // paused reading, which Resume takes up again once these are taken.
  while (auto m = inbound_.TryRecv())
    held_.push_back(std::move(*m));
  resume_wanted_.store(false);
  if (!held_.empty()) paused_ = true;
  if (paused_) return Resume();
  if (read_done_) return NotifyReadEnd();
  StartRead();
}

void Connection::FinishRead(Error err) {
  reading_ = false;
  // An end of our own drops what was held back; one the peer sent comes after it.
  if (local_closed_ || timed_out_) held_.clear();
  if (!read_done_) {
    read_done_ = true;
    read_end_err_ = err;
    SetReadErr(err);
    inbound_.Close();
    deadline_timer_.cancel();
  }
  if (held_.empty()) NotifyReadEnd();
}

void Connection::NotifyReadEnd() {
  if (!on_read_end_) return;
  // Called once; released afterwards so that whatever it holds is not kept alive by us.
  auto end = std::move(on_read_end_);
  on_read_end_ = nullptr;
  end(read_end_err_);
}

void Connection::SetReadErr(Error e) {
  const std::lock_guard lock(read_mu_);
  if (!read_err_) read_err_ = std::move(e);
}

void Connection::ArmDeadline() {
  if (read_done_) return;
  std::optional<Clock::time_point> d;
  {
    const std::lock_guard lock(deadline_mu_);
    d = deadline_;
    armed_ = d;
  }
  if (!d) {
    deadline_timer_.cancel();
    return;
  }
  deadline_timer_.expires_at(*d);
  deadline_timer_.async_wait([weak = weak_from_this()](const error_code& ec) {
    if (auto self = weak.lock(); self && !ec) self->OnDeadline();
  });
}

void Connection::OnDeadline() {
  std::optional<Clock::time_point> d;
  {
    const std::lock_guard lock(deadline_mu_);
    d = deadline_;
    if (!d || read_done_) {
      armed_.reset();
      return;
    }
  }
  if (Clock::now() < *d) {
    ArmDeadline();
    return;
  }
  timed_out_ = true;
  const bool was_reading = reading_;
  // As for the dial, the close rather than a cancellation of the read: Beast's read of a message
  // is several socket reads and would lose a cancellation that fell between two of them.
  CloseSocket();
  if (!was_reading) FinishRead(Op("read" + Conn(), IoTimeout()));
}

// The closing handshake's teardown, which the WebSocket stream runs once both close frames have
// passed (or once it failed and its own close frame went out). The library's waits for the
// peer to close its TCP connection, and holds up the read or close that is under way until it
// has: a peer that keeps it open would hang the stream's end for good. Here the stream is told
// its teardown is done at once, so that its end reaches the reader now, and the connection
// waits for the peer's end in the background, within a bound (Linger).
template <class Handler>
void FinishTeardown(Socket& s, Handler&& handler) {
  if (s.on_closing_done) s.on_closing_done();
  asio::post(s.get_executor(),
             beast::bind_front_handler(std::forward<Handler>(handler), error_code{}));
}
template <class Handler>
void async_teardown(beast::role_type /*role*/, Socket& s, Handler&& handler) {
  FinishTeardown(s, std::forward<Handler>(handler));
}
template <class Handler>
void async_teardown(beast::role_type /*role*/, ssl::stream<Socket>& s, Handler&& handler) {
  FinishTeardown(s.next_layer(), std::forward<Handler>(handler));
}

template <bool kTls>
struct StreamOf {
  using type = websocket::stream<Socket>;
};
template <>
struct StreamOf<true> {
  using type = websocket::stream<ssl::stream<Socket>>;
};

template <bool kTls>
class ImplT final : public Connection {
 public:
  using Ws = typename StreamOf<kTls>::type;

  ImplT(std::unique_ptr<ssl::context> ssl_ctx, std::size_t inbound)
      : Connection(inbound),
        ssl_ctx_(std::move(ssl_ctx)),
        ws_(MakeWs()),
        resolver_(strand_),
        linger_timer_(strand_) {
    // The socket is a member of this object, so it never calls the hook after it is gone.
    Sock().on_closing_done = [this] {
      Linger();
    };
  }

 private:
  Ws MakeWs() {
    if constexpr (kTls) {
      return Ws(strand_, *ssl_ctx_);
    } else {
      return Ws(strand_);
    }
  }
  Socket& Sock() { return beast::get_lowest_layer(ws_); }

  void CloseSocket() override {
    // After the closing handshake the socket is the linger's: it closes within its bound.
    if (lingering_) return;
    error_code ignored;
    Sock().close(ignored);
  }

  // The closing handshake is over: the peer, which should close the TCP connection first, gets
  // close_tcp_wait to do so; then ours is closed regardless. Reads and writes have ended
  // already, so nothing waits on this but the socket.
  void Linger() {
    if (lingering_) return;
    lingering_ = true;
    linger_timer_.expires_after(plan_.opts.close_tcp_wait);
    linger_timer_.async_wait([self = Self()](const error_code& ec) {
      if (!ec) self->EndLinger();
    });
    if constexpr (kTls) {
      // Our close_notify and the peer's, then its TCP close.
      ws_.next_layer().async_shutdown([self = Self()](const error_code&) { self->AwaitPeerEnd(); });
    } else {
      AwaitPeerEnd();
    }
  }
  void AwaitPeerEnd() {
    if (!lingering_) return;
    // Whatever still comes has no reader; only the end matters.
    Sock().async_read_some(asio::buffer(linger_buf_),
                           [self = Self()](const error_code& ec, std::size_t) {
                             if (ec) return self->EndLinger();
                             self->AwaitPeerEnd();
                           });
  }
  void EndLinger() {
    if (!lingering_) return;
    lingering_ = false;
    linger_timer_.cancel();
    CloseSocket();
  }
  void CancelDialIo() override { resolver_.cancel(); }

  // --- dial steps
  void StartDial(DialPlan plan) override {
    plan_ = std::move(plan);
    lookup_host_ = plan_.connect_host;
    if (abort_) return FinishDial(AbortErr());
    if (plan_.fd >= 0) {
      sockaddr_storage ss{};
      socklen_t len = sizeof ss;
      getsockname(plan_.fd, reinterpret_cast<sockaddr*>(&ss), &len);
      const int family = ss.ss_family;
      error_code ec;
      Sock().assign(asio::generic::stream_protocol(family, family == AF_UNIX ? 0 : IPPROTO_TCP),
                    plan_.fd, ec);
      if (ec) {
        ::close(plan_.fd);
        return FinishDial(Op("dial", SysErr(ec)));
      }
      dial_addr_ = JoinHostPort(plan_.connect_host, plan_.connect_port);
      return Connected();
    }
    if (IsIpLiteral(plan_.connect_host)) {
      // An address needs no lookup (and must not wait for the resolver thread).
      error_code ec;
      const auto port = static_cast<std::uint16_t>(std::stoul(plan_.connect_port));
      endpoints_.emplace_back(asio::ip::make_address(plan_.connect_host, ec), port);
      return ConnectNext();
    }
    resolver_.async_resolve(
        plan_.connect_host, plan_.connect_port,
        [self = Self()](const error_code& ec, const asio::ip::tcp::resolver::results_type& res) {
          self->Resolved(ec, res);
        });
  }
  void Resolved(const error_code& ec, const asio::ip::tcp::resolver::results_type& res) {
    if (abort_) return FinishDial(AbortErr());
    if (ec) {
      Error cause;
      if (ec == asio::error::host_not_found_try_again) {
        cause = base::Make<NetNode>("Temporary failure in name resolution", Error(), false, true);
      } else if (ec == asio::error::host_not_found || ec == asio::error::no_data) {
        cause = base::New("no such host");
      } else {
        cause = SysErr(ec);
      }
      return FinishDial(Op("dial tcp: lookup " + plan_.connect_host, cause));
    }
    for (const auto& e : res) {
      endpoints_.push_back(e.endpoint());
    }
    ConnectNext();
  }
  void ConnectNext() {
    if (next_endpoint_ >= endpoints_.size()) return FinishDial(first_err_);
    const auto ep = endpoints_[next_endpoint_++];
    dial_addr_ = JoinHostPort(ep.address().to_string(), std::to_string(ep.port()));
    error_code ignored;
    Sock().close(ignored);
    // Opened here rather than by the connect so that it is close-on-exec: a child process this
    // program starts must not hold the connection open after we close it.
    const int family = ep.address().is_v6() ? AF_INET6 : AF_INET;
    const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
      const error_code ec(errno, boost::system::system_category());
      if (!first_err_) first_err_ = Op("dial tcp " + dial_addr_, Op("socket", SysErr(ec)));
      return ConnectNext();
    }
    error_code assigned;
    Sock().assign(asio::generic::stream_protocol(family, IPPROTO_TCP), fd, assigned);
    if (assigned) {
      ::close(fd);
      if (!first_err_) first_err_ = Op("dial tcp " + dial_addr_, Op("socket", SysErr(assigned)));
      return ConnectNext();
    }
    Sock().async_connect(asio::generic::stream_protocol::endpoint(ep),
                         [self = Self()](const error_code& ec) { self->ConnectDone(ec); });
  }
  void ConnectDone(const error_code& ec) {
    if (abort_) return FinishDial(AbortErr());
    if (ec) {
      if (!first_err_) first_err_ = Op("dial tcp " + dial_addr_, Op("connect", SysErr(ec)));
      return ConnectNext();
    }
    Connected();
  }
  void Connected() {
    const int fd = Sock().native_handle();
    sockaddr_storage ss{};
    socklen_t len = sizeof ss;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len) == 0) {
      local_addr_ = SockAddrText(ss);
    }
    len = sizeof ss;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&ss), &len) == 0) {
      remote_addr_ = SockAddrText(ss);
    }
    if (ss.ss_family == AF_INET || ss.ss_family == AF_INET6) {
      const int one = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    if (plan_.proxy) return ProxyConnect();
    Secure();
  }
  void ProxyConnect() {
    const std::string target = JoinHostPort(plan_.url.host, plan_.url.port);
    proxy_req_ = "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n";
    if (!plan_.proxy_auth.empty()) {
      proxy_req_ += "Proxy-Authorization: " + plan_.proxy_auth + "\r\n";
    }
    proxy_req_ += "\r\n";
    asio::async_write(
        Sock(), asio::buffer(proxy_req_), [self = Self()](const error_code& ec, std::size_t) {
          if (self->abort_) return self->FinishDial(self->AbortErr());
          if (ec) return self->FinishDial(self->ProxyErr(ec));
          self->proxy_res_.emplace();
          self->proxy_res_->skip(true);
          http::async_read_header(
              self->Sock(), self->proxy_buf_, *self->proxy_res_,
              [self](const error_code& ec2, std::size_t) { self->ProxyAnswered(ec2); });
        });
  }
  Error ProxyErr(const error_code& ec) const {
    if (IsEof(ec)) return Op("proxyconnect tcp", base::kUnexpectedEOF);
    if (ec.category() == boost::system::system_category()) {
      return Op("proxyconnect tcp", Op("read" + Conn(), Op("read", SysErr(ec))));
    }
    return Op("proxyconnect tcp", base::New(ec.message()));
  }
  void ProxyAnswered(const error_code& ec) {
    if (abort_) return FinishDial(AbortErr());
    if (ec) return FinishDial(ProxyErr(ec));
    const auto& res = proxy_res_->get();
    if (res.result_int() != 200) {
      const auto reason = res.reason();
      return FinishDial(base::Errorf("proxyconnect tcp: {} {}", res.result_int(),
                                     std::string_view(reason.data(), reason.size())));
    }
    if (proxy_buf_.size() != 0) {
      return FinishDial(base::New("proxyconnect tcp: unexpected bytes after the proxy's answer"));
    }
    Secure();
  }
  void Secure() {
    if constexpr (kTls) {
      SSL* s = ws_.next_layer().native_handle();
      const std::string& host = plan_.url.host;
      if (IsIpLiteral(host)) {
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(s), host.c_str());
      } else {
        SSL_ctrl(s, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                 const_cast<char*>(host.c_str()));
        SSL_set1_host(s, host.c_str());
      }
      // Keep the leaf's names for the error text: a failed handshake keeps no peer certificate.
      ws_.next_layer().set_verify_callback([this](bool preverified, ssl::verify_context& vc) {
        X509_STORE_CTX* sc = vc.native_handle();
        if (X509_STORE_CTX_get_error_depth(sc) == 0) {
          if (X509* cert = X509_STORE_CTX_get_current_cert(sc)) {
            leaf_dns_ = CertNames(cert, false);
            leaf_ips_ = CertNames(cert, true);
          }
        }
        return preverified;
      });
      ws_.next_layer().async_handshake(ssl::stream_base::client,
                                       [self = Self()](const error_code& ec) {
                                         if (self->abort_) {
                                           return self->FinishDial(self->AbortErr());
                                         }
                                         if (ec) return self->FinishDial(self->TlsErr(ec));
                                         self->Upgrade();
                                       });
    } else {
      Upgrade();
    }
  }
  Error TlsErr(const error_code& ec) {
    if constexpr (kTls) {
      SSL* s = ws_.next_layer().native_handle();
      const std::int64_t result = SSL_get_verify_result(s);
      if (result != X509_V_OK) {
        return base::New("tls: failed to verify certificate: " +
                         VerifyText(result, leaf_dns_, leaf_ips_, plan_.url.host));
      }
      if (IsEof(ec)) return base::kEOF;
      if (ec.category() == asio::error::get_ssl_category()) {
        const char* reason = ERR_reason_error_string(static_cast<std::uint64_t>(ec.value()));
        return base::New(std::string("tls: ") + (reason != nullptr ? reason : "handshake failure"));
      }
      if (ec.category() == boost::system::system_category()) {
        return Op("read" + Conn(), Op("read", SysErr(ec)));
      }
      return base::New("tls: " + ec.message());
    } else {
      (void)ec;
      return {};
    }
  }
  void Upgrade() {
    const DialOptions& o = plan_.opts;
    ws_.auto_fragment(false);
    ws_.read_message_max(kReadMessageMax);
    if (o.write_buffer_size > 0) {
      ws_.write_buffer_bytes(std::max<std::size_t>(o.write_buffer_size, 8));
    }
    if (o.read_buffer_size > 0) buf_.reserve(o.read_buffer_size);
    websocket::permessage_deflate pmd;
    pmd.client_enable = false;
    ws_.set_option(pmd);
    // The stream's own time-outs stay off, as they are by default: its handshake time-out would
    // bound the upgrade alone, not the whole dial, and the read deadline is the caller's.
    ws_.set_option(
        websocket::stream_base::decorator([headers = o.headers](websocket::request_type& req) {
          req.erase(http::field::user_agent);
          for (const auto& h : headers) {
            if (EqualFold(h.name, "Host")) {
              req.set(http::field::host, h.value);
            } else {
              req.insert(h.name, h.value);
            }
          }
        }));
    std::string host = plan_.url.authority;
    for (const auto& h : o.headers) {
      if (EqualFold(h.name, "Host")) host = h.value;
    }
    ws_.async_handshake(res_, host, plan_.url.target,
                        [self = Self()](const error_code& ec) { self->Upgraded(ec); });
  }
  void Upgraded(const error_code& ec) {
    if (abort_) return FinishDial(AbortErr());
    HandshakeResponse r;
    r.status = static_cast<int>(res_.result_int());
    for (const auto& f : res_) {
      r.headers.push_back({std::string(f.name_string()), std::string(f.value())});
    }
    r.body = std::move(res_.body());
    if (ec) {
      // Only a failed handshake means an answer came: the response's status is preset before
      // the read, so after a transport error (a reset, an end of stream) it tells nothing, and
      // that error is what the caller must see, to retry it as the connection failure it is.
      if (ec == websocket::condition::handshake_failed) {
        return FinishDial(base::Make<HandshakeError>(std::move(r)));
      }
      if (IsEof(ec)) return FinishDial(base::kEOF);
      if (ec.category() == boost::system::system_category()) {
        return FinishDial(Op("read" + Conn(), Op("read", SysErr(ec))));
      }
      return FinishDial(base::New("websocket: " + ec.message()));
    }
    response_ = std::move(r);
    ws_.control_callback(
        [weak = weak_from_this()](websocket::frame_type kind, beast::string_view payload) {
          auto self = weak.lock();
          if (!self || kind == websocket::frame_type::close) return;
          static_cast<ImplT*>(self.get())
              ->CallControlHandler(kind == websocket::frame_type::ping,
                                   std::string_view(payload.data(), payload.size()));
        });
    FinishDial({});
  }

  // --- io
  void StartReadIo() override {
    ws_.async_read(buf_, [self = Self()](const error_code& ec, std::size_t) {
      if (ec) return self->FinishRead(self->ReadErr(ec));
      Message m;
      m.type = self->ws_.got_text() ? MessageType::kText : MessageType::kBinary;
      m.data = beast::buffers_to_string(self->buf_.data());
      self->buf_.consume(self->buf_.size());
      if (self->buf_.capacity() > (std::size_t{4} << 20)) self->buf_.shrink_to_fit();
      self->Delivered(std::move(m));
    });
  }
  Error ReadErr(const error_code& ec) {
    if (timed_out_) return Op("read" + Conn(), IoTimeout());
    if (ec == websocket::error::closed) {
      const auto& reason = ws_.reason();
      int code = reason.code;
      if (code == 0) code = kCloseNoStatusReceived;
      return base::Make<CloseError>(code, std::string(reason.reason.data(), reason.reason.size()));
    }
    if (local_closed_ || ec == asio::error::operation_aborted ||
        ec == asio::error::bad_descriptor) {
      return ClosedErr("read");
    }
    if (IsEof(ec)) return base::Make<CloseError>(kCloseAbnormalClosure, "unexpected EOF");
    if (ec == websocket::error::message_too_big) return kReadLimit;
    if (ec.category() == boost::system::system_category()) {
      return Op("read" + Conn(), Op("read", SysErr(ec)));
    }
    return base::New("websocket: " + ec.message());
  }
  void StartWriteIo(const std::shared_ptr<WriteOp>& op) override {
    auto done = [self = Self(), op](const error_code& ec, std::size_t = 0) {
      self->Written(op, ec);
    };
    switch (op->kind) {
      case OpKind::kText:
      case OpKind::kBinary:
        ws_.text(op->kind == OpKind::kText);
        // The stream reports a frame as aborted when its reading failed while the frame went
        // out (the peer ended its side), even once every byte was written: such a frame has
        // reached the peer and counts as sent, or its sender would send it again elsewhere.
        ws_.async_write(asio::buffer(op->data.data(), op->data.size()),
                        [self = Self(), op](const error_code& ec, std::size_t n) {
                          const bool whole = !op->data.empty() && n == op->data.size();
                          self->Written(op, whole ? error_code{} : ec);
                        });
        break;
      case OpKind::kPing:
        ws_.async_ping(websocket::ping_data(op->data.data(), op->data.size()),
                       [done](const error_code& ec) { done(ec); });
        break;
      case OpKind::kPong:
        ws_.async_pong(websocket::ping_data(op->data.data(), op->data.size()),
                       [done](const error_code& ec) { done(ec); });
        break;
      case OpKind::kClose:
        ws_.async_close(
            websocket::close_reason(static_cast<websocket::close_code>(op->code),
                                    beast::string_view(op->data.data(), op->data.size())),
            [done](const error_code& ec) { done(ec); });
        break;
    }
  }

  bool PeerEndArrived() override {
    pollfd p{Sock().native_handle(), POLLRDHUP, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
  }

  std::shared_ptr<ImplT> Self() { return std::static_pointer_cast<ImplT>(shared_from_this()); }

  std::unique_ptr<ssl::context> ssl_ctx_;  // before ws_, which refers to it
  Ws ws_;
  asio::ip::tcp::resolver resolver_;
  beast::flat_buffer buf_{};
  websocket::response_type res_{};
  DialPlan plan_{};
  std::vector<asio::ip::tcp::endpoint> endpoints_{};
  std::size_t next_endpoint_ = 0;
  Error first_err_{};
  std::string proxy_req_{};
  beast::flat_buffer proxy_buf_{};
  std::optional<http::response_parser<http::empty_body>> proxy_res_{};
  std::string leaf_dns_{};
  std::string leaf_ips_{};
  // From the end of the closing handshake until the socket is closed.
  bool lingering_ = false;
  asio::steady_timer linger_timer_;
  std::array<char, 2048> linger_buf_{};
};

}  // namespace plovet::net::ws_detail

namespace plovet::net {

namespace {

namespace ssl = boost::asio::ssl;
using base::Clock;
using base::Error;
using base::JoinHostPort;
using error_code = boost::system::error_code;
using ws_detail::Base64;
using ws_detail::DialPlan;
using ws_detail::ImplT;
using ws_detail::OpKind;
using ws_detail::SplitDialUrl;
using ws_detail::ValidateHeaders;

}  // namespace

std::string HandshakeResponse::Get(std::string_view name) const {
  for (const auto& h : headers) {
    if (base::EqualFold(h.name, name)) return h.value;
  }
  return {};
}

std::string CloseError::Message() const {
  std::string s = "websocket: close " + std::to_string(code);
  switch (code) {
    case 1000:
      s += " (normal)";
      break;
    case 1001:
      s += " (going away)";
      break;
    case 1002:
      s += " (protocol error)";
      break;
    case 1003:
      s += " (unsupported data)";
      break;
    case 1005:
      s += " (no status)";
      break;
    case 1006:
      s += " (abnormal closure)";
      break;
    case 1007:
      s += " (invalid payload data)";
      break;
    case 1008:
      s += " (policy violation)";
      break;
    case 1009:
      s += " (message too big)";
      break;
    case 1010:
      s += " (mandatory extension missing)";
      break;
    case 1011:
      s += " (internal server error)";
      break;
    case 1015:
      s += " (TLS handshake error)";
      break;
    default:
      break;
  }
  if (!text.empty()) s += ": " + text;
  return s;
}

base::Result<std::shared_ptr<WsConn>> WsConn::Dial(const base::Context& ctx, std::string_view url,
                                                   const DialOptions& opts) {
  AssertNotOnIoThread("WsConn::Dial");
  const Error malformed = base::New("malformed ws or wss URL");
  // Host and target go into the request line and the Host header as they stand: a control byte
  // or a space there would end the line early or inject a header.
  auto unsafe = [](std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
      const auto b = static_cast<unsigned char>(c);
      return b <= 0x20 || b == 0x7f;
    });
  };
  const Error unsafe_err =
      base::New("malformed ws or wss URL: control character or space in host or path");
  auto parsed = SplitDialUrl(url, malformed);
  if (!parsed.ok()) return unsafe(url) ? unsafe_err : parsed.error();
  const bool tls = parsed->scheme == "wss";
  if (!tls && parsed->scheme != "ws") return malformed;
  if (unsafe(parsed->authority) || unsafe(parsed->target)) return unsafe_err;
  if (Error e = ValidateHeaders(opts.headers)) return e;

  DialPlan plan;
  plan.url = std::move(*parsed);
  plan.opts = opts;
  plan.connect_host = plan.url.host;
  plan.connect_port = plan.url.port;
  if (!opts.proxy.empty()) {
    auto proxy = SplitDialUrl(opts.proxy, base::New("invalid proxy URL"));
    if (!proxy.ok()) return proxy.error();
    if (proxy->scheme != "http") return base::Errorf("proxy: unknown scheme: {}", proxy->scheme);
    plan.proxy = true;
    plan.connect_host = proxy->host;
    plan.connect_port = proxy->port;
    if (proxy->has_user) plan.proxy_auth = "Basic " + Base64(proxy->user + ":" + proxy->password);
  }

  std::unique_ptr<ssl::context> ssl_ctx;
  if (tls) {
    ssl_ctx = std::make_unique<ssl::context>(ssl::context::tls_client);
    error_code ec;
    // Reads SSL_CERT_FILE and SSL_CERT_DIR when they are set, else the system store.
    ssl_ctx->set_default_verify_paths(ec);
    ssl_ctx->set_verify_mode(ssl::verify_peer);
    SSL_CTX_set_min_proto_version(ssl_ctx->native_handle(), TLS1_2_VERSION);
  }
  std::shared_ptr<Impl> impl;
  if (tls) {
    impl = std::make_shared<ImplT<true>>(std::move(ssl_ctx), opts.inbound_queue);
  } else {
    impl = std::make_shared<ImplT<false>>(nullptr, opts.inbound_queue);
  }
  // The handshake time-out bounds the whole dial, the caller's own connect included: a context
  // that ends at it cuts the dial as the caller's does, with kDeadlineExceeded.
  std::optional<base::CancelScope> bounded;
  if (opts.handshake_timeout > Clock::duration::zero()) {
    bounded.emplace(ctx, opts.handshake_timeout);
  }
  const base::Context& dial_ctx = bounded ? bounded->ctx() : ctx;
  if (opts.dial) {
    auto fd = opts.dial(dial_ctx, "tcp", JoinHostPort(plan.connect_host, plan.connect_port));
    if (!fd.ok()) return fd.error();
    plan.fd = *fd;
  }
  if (Error e = impl->RunDial(dial_ctx, std::move(plan))) return e;
  return std::make_shared<WsConn>(std::move(impl));
}

WsConn::WsConn(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
WsConn::~WsConn() {
  try {
    impl_->Close();
  } catch (...) {
    // Out of memory while closing: nothing better to do in a destructor.
  }
}

const HandshakeResponse& WsConn::Response() const {
  return impl_->response();
}
std::string WsConn::LocalAddr() const {
  return impl_->local_addr();
}
std::string WsConn::RemoteAddr() const {
  return impl_->remote_addr();
}

base::Result<Message> WsConn::ReadMessage(const base::Context& ctx) {
  return impl_->Read(ctx);
}

Error WsConn::WriteText(const base::Context& ctx, std::string_view data) {
  return impl_->Write(&ctx, OpKind::kText, data, 0, std::nullopt);
}
Error WsConn::WriteBinary(const base::Context& ctx, std::string_view data) {
  return impl_->Write(&ctx, OpKind::kBinary, data, 0, std::nullopt);
}
void WsConn::PostMessage(MessageType type, std::shared_ptr<const std::string> data,
                         const base::Context& drop_if_done, std::function<void(Error)> done) {
  const std::string_view view = *data;
  PostMessage(type, view, std::move(data), drop_if_done, std::move(done));
}
void WsConn::PostMessage(MessageType type, std::string_view data, std::shared_ptr<const void> keep,
                         const base::Context& drop_if_done, std::function<void(Error)> done) {
  impl_->Post(type == MessageType::kText ? OpKind::kText : OpKind::kBinary, data, std::move(keep),
              drop_if_done, std::move(done));
}
Error WsConn::WritePing(std::string_view payload, Clock::duration write_deadline) {
  if (payload.size() > 125) return base::New("websocket: invalid control frame");
  return impl_->Write(nullptr, OpKind::kPing, payload, 0, write_deadline);
}
Error WsConn::WritePong(std::string_view payload, Clock::duration write_deadline) {
  if (payload.size() > 125) return base::New("websocket: invalid control frame");
  return impl_->Write(nullptr, OpKind::kPong, payload, 0, write_deadline);
}
Error WsConn::WriteClose(int code, std::string_view reason, Clock::duration write_deadline) {
  if (reason.size() > 123 || code < 1000 || code > 4999) {
    return base::New("websocket: invalid control frame");
  }
  return impl_->Write(nullptr, OpKind::kClose, reason, code, write_deadline);
}
void WsConn::Close() {
  impl_->Close();
}
void WsConn::ResumeDelivery() {
  impl_->ResumeDelivery();
}
void WsConn::StartDelivery(std::function<bool(Message& message)> deliver,
                           std::function<void(const Error& err)> on_read_end) {
  impl_->StartDelivery(std::move(deliver), std::move(on_read_end));
}
void WsConn::SetReadDeadline(std::optional<Clock::time_point> deadline) {
  impl_->SetReadDeadline(deadline);
}
void WsConn::SetPingHandler(ControlHandler handler) {
  impl_->SetHandler(true, std::move(handler));
}
void WsConn::SetPongHandler(ControlHandler handler) {
  impl_->SetHandler(false, std::move(handler));
}

}  // namespace plovet::net
