// WsConn against scripted WebSocket servers, a TLS server with a test CA and a CONNECT proxy,
// all on loopback.
#include "lib/net/ws_conn.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lib/base/chan.h"
#include "lib/base/context.h"
#include "lib/net/io_runtime.h"

namespace plovet::net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using base::Clock;
using base::Context;
using base::Error;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using namespace std::chrono_literals;

// ---------------------------------------------------------------------------------------------
// Loopback servers.

/// Accepts loopback connections and serves each on its own thread. Destruction shuts every
/// connection down, so serve functions blocked in a read return.
class Listener {
 public:
  using Serve = std::function<void(tcp::socket)>;
  // The address stays zeroed apart from family and host, so the port is 0 and the kernel picks a
  // free one, which getsockname reads back. The socket is already listening before the accept
  // thread starts, so a client may connect as soon as the constructor returns, even if the thread
  // has not run yet.
  explicit Listener(Serve serve) : serve_(std::move(serve)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(::listen(fd_, 16), 0);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Loop(); });
  }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  Listener(Listener&&) = delete;
  Listener& operator=(Listener&&) = delete;
  // The order matters. Shutting down the listening socket makes accept4 fail, which ends Loop, and
  // after the join no thread adds to conn_fds_ or conns_, so both can be walked without a lock.
  // Connections are then shut down to wake blocked serve functions, and closed last, because a
  // serve thread still uses its descriptor number in its final shutdown.
  ~Listener() {
    ::shutdown(fd_, SHUT_RDWR);
    thread_.join();
    ::close(fd_);
    for (int c : conn_fds_) {
      ::shutdown(c, SHUT_RDWR);
    }
    for (auto& t : conns_) {
      t.join();
    }
    for (int c : conn_fds_) {
      ::close(c);
    }
  }
  [[nodiscard]] int port() const { return port_; }
  [[nodiscard]] std::string Url(const std::string& scheme = "ws",
                                const std::string& path = "/") const {
    return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Atomic because the accept thread increments it while a test reads it. It counts TCP
  // connections taken from the queue, whether or not a handshake ever follows.
  [[nodiscard]] int accepted() const { return accepted_.load(); }

 private:
  // Runs on thread_ alone. An interrupted accept is retried; every other failure ends the loop,
  // including the one the destructor provokes by shutting the listening socket down.
  void Loop() {
    for (;;) {
      const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) {
        if (errno == EINTR) continue;
        return;
      }
      ++accepted_;
      // The serve thread owns a duplicate; the original stays open (so its number is not
      // reused) until destruction, which uses it to shut the connection down.
      conn_fds_.push_back(c);
      // Closing one duplicate leaves the TCP connection open as long as another descriptor refers
      // to it, whereas shutdown acts on the connection itself. So when the serve function drops
      // its socket, the peer sees nothing until the shutdown at the end of this thread.
      const int mine = ::dup(c);
      conns_.emplace_back([this, c, mine] {
        asio::io_context io;
        tcp::socket s(io);
        s.assign(tcp::v4(), mine);
        // An exception that leaves a thread function ends the whole process, so Asio and Beast
        // errors thrown by the serve function have to stop here.
        try {
          serve_(std::move(s));
        } catch (const std::exception&) {
          // The client went away mid-script; the test checks what it needs itself.
        }
        ::shutdown(c, SHUT_RDWR);  // the peer sees the end even though `c` stays open
      });
    }
  }

  Serve serve_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<int> accepted_{0};
  std::thread thread_;
  // Written by the accept thread and read by the destructor after it has joined that thread, which
  // is why neither this vector nor conns_ has a mutex.
  std::vector<int> conn_fds_;
  std::vector<std::thread> conns_;
};

using Request = http::request<http::string_body>;

/// Reads the upgrade request, shows it to `seen` (before answering, so a client that got its 101
/// finds it recorded), and accepts it.
template <class Ws>
Request AcceptUpgrade(Ws& ws, const std::function<void(const Request&)>& seen = {}) {
  // This buffer is dropped on return, along with whatever was read past the request header. That
  // costs nothing here, since a WebSocket client must wait for the 101 answer before it sends
  // frames.
  beast::flat_buffer b;
  Request req;
  // The request is read by hand from the layer under the WebSocket so that the test can look at
  // it. The accept overload that takes a request then answers this one instead of reading another.
  http::read(ws.next_layer(), b, req);
  if (seen) seen(req);
  // 64 MiB. Beast's default limit for an incoming message is 16 MiB, and the largest messages in
  // these tests are 32 MiB, so with the default their reads would fail.
  ws.read_message_max(std::size_t{64} << 20);
  ws.accept(req);
  return req;
}

/// Serves one WebSocket that sends the text messages "m0" to "m<count-1>" and closes normally.
Listener::Serve SendsNumberedMessages(int count) {
  // The count is captured by value because the returned function runs later, on a Listener thread,
  // after this call has ended.
  return [count](tcp::socket s) {
    websocket::stream<tcp::socket> ws(std::move(s));
    AcceptUpgrade(ws);
    ws.text(true);
    for (int i = 0; i < count; ++i) {
      ws.write(asio::buffer("m" + std::to_string(i)));
    }
    // Sends the close frame after the last message and then waits for the client's own close
    // frame, so the client sees all the messages before a normal end.
    ws.close(websocket::close_code::normal);
  };
}

/// Echoes every message with its type; on the text "ping me" it sends a ping "s1" instead.
/// Reports "close <code> <reason>" when the client closes.
template <class Ws>
void Echo(Ws& ws, base::Chan<std::string>* events = nullptr) {
  // Handles one message per round with a fresh buffer, since Beast appends to what a buffer
  // already holds. Any read error ends the loop, but just a proper close frame is reported:
  // ws.reason() is filled in for that case, giving for instance "close 1000 bye".
  for (;;) {
    beast::flat_buffer buf;
    boost::system::error_code ec;
    ws.read(buf, ec);
    if (ec) {
      if (ec == websocket::error::closed && events != nullptr) {
        events->TrySend("close " + std::to_string(ws.reason().code) + " " +
                        std::string(ws.reason().reason.data(), ws.reason().reason.size()));
      }
      return;
    }
    if (ws.got_text() && beast::buffers_to_string(buf.data()) == "ping me") {
      // The ping replaces the echo, so a client that sends "ping me" gets no message back and must
      // not wait for one.
      ws.ping("s1");
      continue;
    }
    // The outgoing type is a setting of the stream that lasts until changed, so it is set from the
    // message just read before each write. Without this a binary message could come back as text.
    ws.text(ws.got_text());
    ws.write(buf.data());
  }
}

// The three pointers are copied into the serve function and used on its threads, so what they
// point to must outlive the Listener; callers declare them before it. A mutex is required whenever
// a request vector is given, because connections are served in parallel.
Listener::Serve EchoServer(std::vector<Request>* requests = nullptr, std::mutex* mu = nullptr,
                           base::Chan<std::string>* events = nullptr) {
  return [=](tcp::socket s) {
    websocket::stream<tcp::socket> ws(std::move(s));
    AcceptUpgrade(ws, [=](const Request& req) {
      if (requests == nullptr) return;
      const std::lock_guard lock(*mu);
      requests->push_back(req);
    });
    Echo(ws, events);
  };
}

/// Accepts the TCP connection, reports it, and never answers.
Listener::Serve BlackHole(base::Event* accepted) {
  // Reads and discards bytes one at a time until the client goes away or the Listener shuts the
  // connection down. The event fires before the first read, so it tells that TCP was accepted, not
  // that a request arrived.
  return [accepted](tcp::socket s) {
    accepted->Fire();
    char c = 0;
    boost::system::error_code ec;
    while (!ec) {
      s.read_some(asio::buffer(&c, 1), ec);
    }
  };
}

// Binds to port 0, notes the number the kernel chose and closes the socket. Since nothing ever
// listens on it, a connect to that port is refused, which is what the callers want to provoke.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  (void)::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  (void)::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

/// A dial function that connects to 127.0.0.1:port whatever address it is asked for.
DialFunc DialLoopback(int port, std::string* asked = nullptr) {
  // Returns a plain connected descriptor and keeps no copy, so closing it is up to the receiver.
  // What was asked for is recorded as network and address, for example "tcp svc.test:80", and
  // otherwise ignored. The string behind `asked` must outlive every dial made with this function.
  return [port, asked](const Context&, const std::string& network,
                       const std::string& address) -> base::Result<int> {
    if (asked != nullptr) *asked = network + " " + address;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      // close may overwrite errno, so the reason for the failed connect is saved first.
      const int e = errno;
      ::close(fd);
      return base::FromErrno(e);
    }
    return fd;
  };
}

// Uses EXPECT and returns null on failure, because the ASSERT macros need a function that returns
// void. Callers therefore check the pointer with ASSERT_TRUE before they use it.
std::shared_ptr<WsConn> MustDial(const std::string& url, const DialOptions& opts = {}) {
  auto r = WsConn::Dial(Context::Background(), url, opts);
  EXPECT_TRUE(r.ok()) << r.error().Message();
  return r.ok() ? *r : nullptr;
}

// ---------------------------------------------------------------------------------------------

TEST(WsConn, RoundTripsMessagesAndControlFrames) {
  // Declared before the server on purpose: locals are destroyed in reverse order, so the Listener
  // joins its serve threads before the vector, mutex and channel they write to disappear.
  std::vector<Request> requests;
  std::mutex mu;
  base::Chan<std::string> events(8);
  Listener srv(EchoServer(&requests, &mu, &events));
  auto conn = MustDial(srv.Url("ws", "/v1/exec?cmd=ls&tty=true"));
  ASSERT_TRUE(conn);
  EXPECT_EQ(conn->Response().status, 101);
  EXPECT_THAT(conn->RemoteAddr(), StartsWith("127.0.0.1:"));

  const Context bg;
  // The explicit length 3 keeps the NUL byte, which would otherwise end the string at once. The
  // empty message checks that nothing is still delivered as something. 100000 bytes exceed 65535,
  // the most that a frame's 16-bit length field can express.
  const struct {
    MessageType type;
    std::string data;
  } cases[] = {
      {MessageType::kText, "hello"},
      {MessageType::kBinary, std::string("\0\1\xff", 3)},
      {MessageType::kBinary, ""},
      {MessageType::kText, std::string(100000, 'z')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data.size());
    // An Error converts to true when it holds a failure, so ASSERT_FALSE on a write means that the
    // write succeeded. The same reading applies to the writes, pings and closes throughout these
    // tests.
    ASSERT_FALSE(c.type == MessageType::kText ? conn->WriteText(bg, c.data)
                                              : conn->WriteBinary(bg, c.data));
    auto m = conn->ReadMessage(bg);
    ASSERT_TRUE(m.ok()) << m.error().Message();
    EXPECT_EQ(m->type, c.type);
    EXPECT_EQ(m->data, c.data);
  }

  // Our ping comes back as a pong; the server's ping reaches the ping handler (and is answered).
  base::Chan<std::string> control(8);
  conn->SetPongHandler([&](std::string_view p) { control.TrySend("pong " + std::string(p)); });
  conn->SetPingHandler([&](std::string_view p) { control.TrySend("ping " + std::string(p)); });
  ASSERT_FALSE(conn->WritePing("c1", 1s));
  // No ReadMessage is pending while the test waits here, so this also shows that control frames
  // are handled without the caller reading messages.
  auto got = control.Recv(bg);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(*got, "pong c1");
  ASSERT_FALSE(conn->WriteText(bg, "ping me"));
  got = control.Recv(bg);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(*got, "ping s1");

  // A read given up by its context leaves the connection usable.
  {
    // Nothing has been sent that the server would answer, so the read can end just through its 20
    // ms context. The error must be the context's own, and unlike a read deadline it must not
    // stick to the connection.
    base::CancelScope scope(bg, 20ms);
    auto r = conn->ReadMessage(scope.ctx());
    EXPECT_TRUE(base::Is(r.error(), base::kDeadlineExceeded)) << r.error().Message();
  }
  {
    base::CancelScope scope(bg);
    // The context has ended before the write begins, so nothing may go out. If "never" had been
    // sent after all, its echo would arrive first and the comparison with "still here" below would
    // fail.
    scope.Cancel();
    EXPECT_TRUE(base::Is(conn->WriteText(scope.ctx(), "never"), base::kCanceled));
  }
  ASSERT_FALSE(conn->WriteText(bg, "still here"));
  EXPECT_EQ(conn->ReadMessage(bg)->data, "still here");

  EXPECT_FALSE(conn->WriteClose(kCloseNormalClosure, "bye", 1s));
  // The server reports the close frame as it received it, which shows that both the code and the
  // reason text crossed the wire.
  auto closed = events.Recv(bg);
  ASSERT_TRUE(closed.ok());
  EXPECT_EQ(*closed, "close 1000 bye");
  const std::lock_guard lock(mu);
  ASSERT_EQ(requests.size(), 1U);
  EXPECT_EQ(requests[0].target(), "/v1/exec?cmd=ls&tty=true");
  EXPECT_EQ(requests[0].count(http::field::user_agent), 0U);  // no library name goes out
  EXPECT_EQ(requests[0].count(http::field::sec_websocket_extensions), 0U);  // no compression
}

TEST(WsConn, SendsHandshakeHeadersInOrder) {
  std::vector<Request> requests;
  std::mutex mu;
  Listener srv(EchoServer(&requests, &mu));
  DialOptions opts;
  opts.headers = {{"Authorization", "Bearer t0k"},
                  {"X-Trail", "1"},
                  {"X-Trail", "2"},
                  {"User-Agent", "plovets-test-sdk/1.0"}};
  auto conn = MustDial(srv.Url(), opts);
  ASSERT_TRUE(conn);
  conn->Close();
  const std::lock_guard lock(mu);
  ASSERT_EQ(requests.size(), 1U);
  const Request& req = requests[0];
  EXPECT_EQ(req[http::field::authorization], "Bearer t0k");
  EXPECT_EQ(req[http::field::user_agent], "plovets-test-sdk/1.0");
  EXPECT_EQ(req[http::field::host], "127.0.0.1:" + std::to_string(srv.port()));
  std::vector<std::string> trail;
  // Beast keeps fields of the same name next to each other in the order they came, and find
  // returns the first. Walking until the name changes thus collects the repeated values, here "1"
  // and then "2".
  for (auto it = req.find("X-Trail"); it != req.end() && it->name_string() == "X-Trail"; ++it) {
    trail.emplace_back(it->value());
  }
  EXPECT_EQ(trail, (std::vector<std::string>{"1", "2"}));
}

TEST(WsConnDial, RefusesBadHeadersBeforeConnecting) {
  Listener srv(EchoServer());
  // One case for each way to be refused: a line break in a value, a NUL in a value (explicit
  // length 3, so that it is not cut off at "a"), a space in a name, and a header that belongs to
  // the handshake itself. The messages quote the header's name and not its value.
  const struct {
    WsHeader header;
    std::string want;
  } cases[] = {
      {{"Authorization", "Bearer a\r\nX-Evil: 1"},
       "net/http: invalid header field value for \"Authorization\""},
      {{"X-Nul", std::string("a\0b", 3)}, "net/http: invalid header field value for \"X-Nul\""},
      {{"Bad Name", "v"}, "net/http: invalid header field name \"Bad Name\""},
      {{"Sec-WebSocket-Key", "x"}, "websocket: duplicate header not allowed: Sec-WebSocket-Key"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    DialOptions opts;
    opts.headers = {c.header};
    auto r = WsConn::Dial(Context::Background(), srv.Url(), opts);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().Message(), c.want);
  }
  // Checked after all the cases, so a single connection made for any of them would show. The
  // headers have to be judged before the dial, not when the request is written.
  EXPECT_EQ(srv.accepted(), 0);
}

TEST(WsConnDial, KeepsTheRefusedHandshakeAnswer) {
  const struct {
    http::status status;
    std::string body;
  } cases[] = {{http::status::too_many_requests, R"({"error":"slow down"})"},
               {http::status::not_found, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    // Captures the loop variable by reference. That holds because the Listener is created inside
    // the loop body, and its destructor joins the serve threads before the next case begins.
    Listener srv([&](tcp::socket s) {
      beast::flat_buffer b;
      Request req;
      http::read(s, b, req);
      // 11 is Beast's way of writing HTTP/1.1.
      http::response<http::string_body> res(c.status, 11);
      res.set("X-Why", "nope");
      res.body() = c.body;
      // Sets Content-Length from the body. This gives the 404 case a clear end too: the client
      // sees a length of 0 and need not wait for the connection to close to know that the body is
      // empty.
      res.prepare_payload();
      http::write(s, res);
    });
    auto r = WsConn::Dial(Context::Background(), srv.Url());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().Message(), "websocket: bad handshake");
    // The message is the same for both cases, so the status, headers and body have to be taken
    // from the typed error in the chain. The header is looked up as "x-why" although it was sent
    // as "X-Why", which checks that case does not matter.
    const auto* he = base::As<HandshakeError>(r.error());
    ASSERT_NE(he, nullptr);
    EXPECT_EQ(he->response.status, static_cast<int>(c.status));
    EXPECT_EQ(he->response.Get("x-why"), "nope");
    EXPECT_EQ(he->response.body, c.body);
  }
}

TEST(WsConnDial, ReportsFailuresInTransportTerms) {
  // Set once any client reaches the black hole. The block on control bytes asserts that it is
  // still unset, so that block has to stay ahead of those that really dial this listener.
  base::Event accepted;
  Listener hole(BlackHole(&accepted));
  const std::string hole_addr = "127.0.0.1:" + std::to_string(hole.port());
  const int free_port = FreePort();

  {
    SCOPED_TRACE("refused");
    auto r = WsConn::Dial(Context::Background(), "ws://127.0.0.1:" + std::to_string(free_port));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().Message(),
              "dial tcp 127.0.0.1:" + std::to_string(free_port) + ": connect: connection refused");
    EXPECT_TRUE(base::Is(r.error(), std::errc::connection_refused));
  }
  {
    SCOPED_TRACE("malformed");
    // In order: a foreign scheme, a missing colon, missing slashes, an empty host, a port with a
    // letter, a port one above the maximum of 65535, an IPv6 address without brackets, and a
    // bracket that is never closed. All must give the same message.
    for (const char* url : {"http://127.0.0.1/", "ws//x", "ws:x", "ws://:80/", "ws://h:8x/",
                            "ws://h:65536/", "ws://::1:80/", "ws://[::1/"}) {
      auto r = WsConn::Dial(Context::Background(), url);
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error().Message(), "malformed ws or wss URL") << url;
    }
  }
  {
    SCOPED_TRACE("control bytes and spaces");
    // Each would end the request line early or inject a header; nothing may be sent.
    for (const std::string url : {"/a\r\nX-Injected: 1", "/a b", "/a\tb", "/?q=\n", "/\x7f"}) {
      auto r = WsConn::Dial(Context::Background(), "ws://" + hole_addr + url);
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error().Message(),
                "malformed ws or wss URL: control character or space in host or path")
          << url;
    }
    auto r = WsConn::Dial(Context::Background(), "ws://h\r\nX-Injected: 1/");
    ASSERT_FALSE(r.ok());
    EXPECT_THAT(r.error().Message(), StartsWith("malformed ws or wss URL"));
    // The black hole was the target of all the URLs with a bad path, so the unset event shows that
    // they were turned down before a connection was made.
    EXPECT_FALSE(accepted.IsSet());
  }
  {
    SCOPED_TRACE("handshake time-out");
    DialOptions opts;
    // The TCP connect succeeds and then no answer comes, so the 50 ms run out while the client
    // waits for the upgrade response. The error still names the address that was dialled.
    opts.handshake_timeout = 50ms;
    auto r = WsConn::Dial(Context::Background(), hole.Url(), opts);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().Message(), "dial tcp " + hole_addr + ": i/o timeout");
    EXPECT_TRUE(base::IsTimeout(r.error()));
  }
  {
    SCOPED_TRACE("handshake time-out over the caller's dial");
    // The bound covers the caller's dial function, and what follows it.
    const struct {
      const char* name;
      DialFunc dial;
      std::string want;
    } cases[] = {
        {"a dial that waits for its context",
         [](const Context& c, const std::string&, const std::string&) -> base::Result<int> {
           // The test passes a background context, which never ends by itself. This wait can
           // return just because the context handed to the dial function carries the handshake
           // time-out, and its error comes back without an added address.
           c.Wait();
           return c.Err();
         },
         "context deadline exceeded"},
        {"an upgrade nobody answers", DialLoopback(hole.port()),
         "dial tcp svc.test:80: i/o timeout"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      DialOptions opts;
      opts.handshake_timeout = 50ms;
      opts.dial = c.dial;
      auto r = WsConn::Dial(Context::Background(), "ws://svc.test/", opts);
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error().Message(), c.want);
      // The two messages differ, since one failure arises inside the caller's function and the
      // other after it, yet callers can recognise both as an exceeded deadline.
      EXPECT_TRUE(base::Is(r.error(), base::kDeadlineExceeded));
    }
  }
  {
    SCOPED_TRACE("context deadline");
    // The same wait as in the time-out block, but bounded by the caller's context. The message
    // matches that block's, so a reader of the error sees a plain I/O time-out whichever limit ran
    // out.
    base::CancelScope scope(Context::Background(), 50ms);
    auto r = WsConn::Dial(scope.ctx(), hole.Url());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().Message(), "dial tcp " + hole_addr + ": i/o timeout");
    EXPECT_TRUE(base::Is(r.error(), base::kDeadlineExceeded));
    EXPECT_TRUE(base::IsTimeout(r.error()));
  }
  {
    SCOPED_TRACE("cancelled mid-handshake");
    base::Event reached;
    Listener hole2(BlackHole(&reached));
    const std::string hole2_addr = "127.0.0.1:" + std::to_string(hole2.port());
    base::CancelScope scope(Context::Background());
    // Cancels once the server has accepted the connection, so the cancellation falls into the
    // handshake and not before the dial. Should the accept never happen, nothing is cancelled and
    // the checks below decide.
    std::thread canceller([&] {
      if (reached.WaitFor(10s)) scope.Cancel();
    });
    auto r = WsConn::Dial(scope.ctx(), hole2.Url());
    // Joined before the first ASSERT, because a failing ASSERT returns from the test, and
    // destroying a thread that has not been joined ends the process.
    canceller.join();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().Message(), "dial tcp " + hole2_addr + ": operation was canceled");
    EXPECT_TRUE(base::Is(r.error(), base::kCanceled));
    // A cancellation is a decision of the caller and must not be mistaken for a time-out, which
    // callers may treat as worth retrying.
    EXPECT_FALSE(base::IsTimeout(r.error()));
  }
}

// Reads one upgrade request, then resets the connection instead of answering.
class ResetAfterRequest {
 public:
  // Serves exactly one connection on a port chosen by the kernel. A Listener cannot play this
  // part, since it holds a second descriptor for each connection and ends it with an orderly
  // shutdown.
  ResetAfterRequest() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(::listen(fd_, 4), 0);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] {
      const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) return;
      std::string got;
      char buf[4096];
      // Reads up to the blank line that ends the request header, across as many reads as it takes.
      // The client has then finished sending, so the reset meets it while it waits for the answer
      // and shows as a read error.
      while (got.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::read(c, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
      }
      // With lingering switched on and a time of 0, close discards the connection and sends a
      // reset instead of the usual orderly end.
      const linger reset{.l_onoff = 1, .l_linger = 0};
      ::setsockopt(c, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
      ::close(c);
    });
  }
  ResetAfterRequest(const ResetAfterRequest&) = delete;
  ResetAfterRequest& operator=(const ResetAfterRequest&) = delete;
  // The shutdown wakes the thread if no client ever came and it is still in accept4. The
  // descriptor is closed after the join so that the thread cannot use a number that has meanwhile
  // been given away.
  ~ResetAfterRequest() {
    ::shutdown(fd_, SHUT_RDWR);
    thread_.join();
    ::close(fd_);
  }
  [[nodiscard]] std::string Url() const { return "ws://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

TEST(WsConnDial, AResetWhileTheAnswerIsAwaitedIsATransportErrorNotARefusal) {
  const ResetAfterRequest server;
  auto r = WsConn::Dial(Context::Background(), server.Url());
  ASSERT_FALSE(r.ok());
  // A HandshakeError stands for an answer that the server did give. Here none came, so the typed
  // error must be absent and the cause must be the system's connection reset.
  EXPECT_EQ(base::As<HandshakeError>(r.error()), nullptr) << r.error().Message();
  EXPECT_THAT(r.error().Message(), EndsWith("read: connection reset by peer"));
  EXPECT_TRUE(base::Is(r.error(), std::errc::connection_reset));
}

TEST(WsConnDial, UsesTheDialFunctionForTheSocket) {
  std::vector<Request> requests;
  std::mutex mu;
  Listener srv(EchoServer(&requests, &mu));
  std::string asked;
  DialOptions opts;
  opts.dial = DialLoopback(srv.port(), &asked);
  auto conn = MustDial("ws://svc.test/x", opts);
  ASSERT_TRUE(conn);
  // The dial function gets the host name unresolved, with the default port for ws filled in,
  // although the URL names no port.
  EXPECT_EQ(asked, "tcp svc.test:80");
  ASSERT_FALSE(conn->WriteText(Context::Background(), "via fd"));
  EXPECT_EQ(conn->ReadMessage(Context::Background())->data, "via fd");
  const std::lock_guard lock(mu);
  // The Host header comes from the URL and not from the loopback address that the socket is really
  // connected to.
  EXPECT_EQ(requests.at(0)[http::field::host], "svc.test");
}

TEST(WsConn, SurfacesCloseFramesAndAbruptEnds) {
  // 1006 is reserved for local use and is never sent in a close frame, so code 0 stands for a bare
  // TCP end that the client itself must report as 1006. 4000 lies in the range for private use and
  // has no standard name, so the message carries just the number and the reason.
  const struct {
    int code;  // 0: drop the TCP connection without a close frame
    std::string reason;
    std::string want;
  } cases[] = {
      {1011, "", "websocket: close 1011 (internal server error)"},
      {1011, "boom", "websocket: close 1011 (internal server error): boom"},
      {1001, "", "websocket: close 1001 (going away)"},
      {4000, "app", "websocket: close 4000: app"},
      {0, "", "websocket: close 1006 (abnormal closure): unexpected EOF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    Listener srv([&](tcp::socket s) {
      websocket::stream<tcp::socket> ws(std::move(s));
      AcceptUpgrade(ws);
      ws.write(asio::buffer(std::string("last words")));
      // Drops the connection right after a complete message. The client must still deliver that
      // message first and report the abnormal end on the next read.
      if (c.code == 0) {
        ws.next_layer().shutdown(tcp::socket::shutdown_both);
        ws.next_layer().close();
        return;
      }
      ws.close(websocket::close_reason(static_cast<websocket::close_code>(c.code), c.reason));
    });
    auto conn = MustDial(srv.Url());
    ASSERT_TRUE(conn);
    EXPECT_EQ(conn->ReadMessage(Context::Background())->data, "last words");
    auto r = conn->ReadMessage(Context::Background());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().Message(), c.want);
    const auto* ce = base::As<CloseError>(r.error());
    ASSERT_NE(ce, nullptr);
    EXPECT_EQ(ce->code, c.code == 0 ? kCloseAbnormalClosure : c.code);
    // The failure sticks.
    EXPECT_EQ(conn->ReadMessage(Context::Background()).error().Message(), c.want);
  }
}

TEST(WsConn, ReadDeadlineFiresUnlessPongsRenewIt) {
  Listener srv(EchoServer());
  const Context bg;
  {
    SCOPED_TRACE("silent peer");
    auto conn = MustDial(srv.Url());
    ASSERT_TRUE(conn);
    // A read deadline belongs to the connection, unlike a context, which belongs to one call. Once
    // it has passed, the connection is finished for reading, so the second read below must fail
    // with the same message.
    conn->SetReadDeadline(Clock::now() + 50ms);
    auto r = conn->ReadMessage(bg);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(base::IsTimeout(r.error()));
    EXPECT_THAT(r.error().Message(), StartsWith("read tcp 127.0.0.1:"));
    EXPECT_THAT(r.error().Message(), EndsWith(": i/o timeout"));
    EXPECT_EQ(conn->ReadMessage(bg).error().Message(), r.error().Message());
  }
  {
    SCOPED_TRACE("renewed by pongs");
    auto conn = MustDial(srv.Url());
    ASSERT_TRUE(conn);
    WsConn* c = conn.get();
    base::Chan<int> pongs(64);
    // Captures the bare pointer: a shared_ptr to the connection inside a handler that the
    // connection stores would keep it alive for ever. Each pong moves the deadline to 400 ms from
    // its arrival and then lets the pinger go on.
    conn->SetPongHandler([c, &pongs](std::string_view) {
      c->SetReadDeadline(Clock::now() + 400ms);
      pongs.TrySend(1);
    });
    conn->SetReadDeadline(Clock::now() + 400ms);
    // One ping at a time, each after the last pong, for three times the deadline; then a message.
    std::thread pinger([&] {
      // 30 rounds of at least 40 ms make 1200 ms, three times the 400 ms deadline. The blocked
      // read can therefore survive just if the pongs renew a deadline that it is already waiting
      // under.
      for (int i = 0; i < 30; ++i) {
        const Error e = conn->WritePing("k", 1s);
        EXPECT_FALSE(e) << i << ": " << e.Message();
        if (e || !pongs.Recv(bg).ok()) return;
        std::this_thread::sleep_for(40ms);
      }
      EXPECT_FALSE(conn->WriteText(bg, "done"));
    });
    auto r = conn->ReadMessage(bg);
    pinger.join();
    ASSERT_TRUE(r.ok()) << r.error().Message();
    EXPECT_EQ(r->data, "done");
    conn->SetReadDeadline(std::nullopt);
  }
}

TEST(WsConn, ARenewedOrRemovedDeadlineHoldsAndAnEarlierOneFires) {
  Listener srv(EchoServer());
  const Context bg;
  struct Case {
    const char* name;
    // Durations and not points in time, because each is added to the clock when it is set. An
    // empty entry removes the deadline.
    std::vector<std::optional<Clock::duration>> deadlines;  // from now, set in this order
    bool times_out;
  };
  const std::vector<Case> cases = {
      {"renewed later", {50ms, 50ms, 30s}, false},
      {"removed", {50ms, std::nullopt}, false},
      {"brought forward", {30s, 50ms}, true},
      {"removed, then set again", {30s, std::nullopt, 50ms}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto conn = MustDial(srv.Url());
    ASSERT_TRUE(conn);
    for (const auto& d : c.deadlines) {
      // Deadlines are set back to back, before any read. For {50ms, 50ms, 30s} the last one
      // counts, so a timer left over from the first two must not fire during the 1 s read; for
      // {30s, 50ms} the later call must shorten the wait.
      conn->SetReadDeadline(d ? std::optional(Clock::now() + *d) : std::nullopt);
    }
    // Well past the short deadlines: a held deadline leaves the read to this context.
    base::CancelScope scope(bg, 1s);
    auto r = conn->ReadMessage(scope.ctx());
    ASSERT_FALSE(r.ok());
    // Both outcomes are failures, so the text tells them apart: a fired deadline ends in "i/o
    // timeout", while a held one leaves the read to end with its context after 1 s and keeps the
    // connection usable.
    if (c.times_out) {
      EXPECT_THAT(r.error().Message(), EndsWith(": i/o timeout"));
    } else {
      EXPECT_TRUE(base::Is(r.error(), base::kDeadlineExceeded)) << r.error().Message();
      // Reading goes on: the connection still works.
      ASSERT_FALSE(conn->WriteText(bg, "still here"));
      EXPECT_EQ(conn->ReadMessage(bg)->data, "still here");
    }
  }
}

TEST(WsConn, PostedMessagesKeepTheirOrderAndAreDroppedWhenTheirContextEnded) {
  // 32 MiB, 33554432 bytes, are more than the socket buffers take up, so while the server does not
  // read, this frame remains partly written and whatever is posted next has to queue behind it.
  const std::string big(std::size_t{32} << 20, 'p');
  base::Event arriving;
  base::Event release;
  std::mutex mu;
  std::vector<std::string> got;
  base::Event served;
  Listener srv([&](tcp::socket s) {
    websocket::stream<tcp::socket> ws(std::move(s));
    AcceptUpgrade(ws);
    // Reads nothing until the big frame is on its way and the rest has been posted behind it.
    pollfd p{ws.next_layer().native_handle(), POLLIN, 0};
    ::poll(&p, 1, 10000);
    arriving.Fire();
    release.WaitFor(10s);
    for (;;) {
      beast::flat_buffer buf;
      boost::system::error_code ec;
      ws.read(buf, ec);
      if (ec) break;
      const std::lock_guard lock(mu);
      got.push_back(beast::buffers_to_string(buf.data()));
    }
    served.Fire();
  });
  auto conn = MustDial(srv.Url());
  ASSERT_TRUE(conn);
  base::Chan<std::pair<int, Error>> outcomes(8);
  // Posts without blocking and records the outcome under the given number. The data is handed over
  // in a shared_ptr, so it stays alive until the write is over although this call has long
  // returned.
  auto post = [&](int id, std::string data, const Context& ctx) {
    conn->PostMessage(MessageType::kBinary, std::make_shared<const std::string>(std::move(data)),
                      ctx, [&outcomes, id](Error e) {
                        (void)outcomes.TrySend({id, std::move(e)});
                      });
  };
  const Context bg;
  base::CancelScope dropped(bg);
  post(1, big, bg);
  // The first bytes have reached the server, so message 1 is certainly under way when 2 and 3 are
  // posted. Cancelling before release.Fire then makes sure that message 2 loses its context while
  // still waiting in the queue.
  ASSERT_TRUE(arriving.WaitFor(10s));
  post(2, "dropped", dropped.ctx());
  post(3, "kept", bg);
  // The big frame is half written: the end of its own context would not take it back, and
  // the message behind it is dropped at its turn.
  dropped.Cancel();
  release.Fire();
  // Outcomes are collected by number, so the test does not depend on the order in which they are
  // reported.
  std::map<int, Error> by_id;
  for (int i = 0; i < 3; ++i) {
    auto o = outcomes.Recv(bg);
    ASSERT_TRUE(o.ok());
    by_id[o->first] = o->second;
  }
  EXPECT_FALSE(by_id[1]) << by_id[1].Message();
  EXPECT_TRUE(base::Is(by_id[2], base::kCanceled)) << by_id[2].Message();
  EXPECT_FALSE(by_id[3]) << by_id[3].Message();
  // A message posted after the close fails the same way a blocking write does.
  conn->Close();
  post(4, "late", bg);
  auto late = outcomes.Recv(bg);
  ASSERT_TRUE(late.ok());
  EXPECT_EQ(late->first, 4);
  EXPECT_TRUE(base::Is(late->second, base::kNetClosed)) << late->second.Message();
  // The server's loop ends because the client closed. Waiting for this event means that the list
  // of received messages is complete before it is counted.
  ASSERT_TRUE(served.WaitFor(10s));
  const std::lock_guard lock(mu);
  ASSERT_EQ(got.size(), 2U);
  // Compared inside EXPECT_TRUE and not with EXPECT_EQ, which would print both 32 MiB strings on a
  // failure.
  EXPECT_TRUE(got[0] == big);
  EXPECT_EQ(got[1], "kept");
}

TEST(WsConn, ASetHandlerWaitsForTheOldHandlerAndNeverCallsItAgain) {
  Listener srv(EchoServer());
  auto conn = MustDial(srv.Url());
  ASSERT_TRUE(conn);
  std::atomic<bool> running{false};
  std::atomic<int> calls{0};
  base::Event entered;
  conn->SetPongHandler([&](std::string_view) {
    // `running` is true for the 200 ms that the handler takes, and `entered` tells the test that
    // it has begun. The setter is thus called while the old handler is surely still inside.
    running = true;
    ++calls;
    entered.Fire();
    // Long enough that a setter not waiting for the call would return while it runs.
    std::this_thread::sleep_for(200ms);
    running = false;
  });
  ASSERT_FALSE(conn->WritePing("a", 1s));
  ASSERT_TRUE(entered.WaitFor(10s));
  // An empty function removes the handler. The call has to block until the running handler
  // returns, since the caller may destroy what the handler refers to right afterwards; the next
  // line would find `running` still true otherwise.
  conn->SetPongHandler({});
  EXPECT_FALSE(running.load());
  // A later pong reaches nobody: read a message sent after it so the pong has surely arrived.
  ASSERT_FALSE(conn->WritePing("b", 1s));
  // The server handles frames in order, so the pong for "b" leaves before the echo of "after".
  // Once the echo has been read, a wrong second call of the handler would already have been
  // counted.
  ASSERT_FALSE(conn->WriteText(Context::Background(), "after"));
  auto m = conn->ReadMessage(Context::Background());
  ASSERT_TRUE(m.ok()) << m.error().Message();
  EXPECT_EQ(calls.load(), 1);
}

TEST(WsConn, DeliversEveryMessageInOrderThroughAFullQueue) {
  constexpr int kCount = 300;
  Listener srv(SendsNumberedMessages(kCount));
  DialOptions opts;
  // Room for one message while the server sends 300 at full speed, so reading has to pause and
  // resume over and over. A message lost or swapped at such a pause would break the numbering.
  opts.inbound_queue = 1;
  auto conn = MustDial(srv.Url(), opts);
  ASSERT_TRUE(conn);
  for (int i = 0; i < kCount; ++i) {
    auto m = conn->ReadMessage(Context::Background());
    ASSERT_TRUE(m.ok()) << i << ": " << m.error().Message();
    ASSERT_EQ(m->data, "m" + std::to_string(i));
  }
  // The close frame waits its turn behind the last message. It may not overtake messages that were
  // still queued.
  auto end = conn->ReadMessage(Context::Background());
  EXPECT_EQ(end.error().Message(), "websocket: close 1000 (normal)");
}

TEST(WsConn, DeliveryStartedLaterTakesTheMessagesReadAheadFirstAndTheEndLast) {
  // A small read-ahead leaves reading paused behind a full queue; a large one has read the whole
  // stream and its end before delivery starts.
  for (const std::size_t ahead : {std::size_t{1}, std::size_t{1000}}) {
    SCOPED_TRACE(ahead);
    constexpr int kCount = 200;
    Listener srv(SendsNumberedMessages(kCount));
    DialOptions opts;
    opts.inbound_queue = ahead;
    auto conn = MustDial(srv.Url(), opts);
    ASSERT_TRUE(conn);
    auto first = conn->ReadMessage(Context::Background());
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first->data, "m0");
    // Gives reading time to get as far as its queue allows: with room for 1 it stands still, with
    // room for 1000 it holds the remaining 199 messages and the end.
    std::this_thread::sleep_for(200ms);
    // Every third offer is refused once and comes again after ResumeDelivery.
    std::vector<std::string> got;  // io thread only, until `ended`
    int offers = 0;
    std::string end;
    base::Event ended;
    WsConn* raw = conn.get();
    conn->StartDelivery(
        [&](Message& m) {
          // The counter includes repeated offers: m1 and m2 are taken, offer 3 refuses m3, offer 4
          // takes it, offer 5 takes m4 and offer 6 refuses m5. ResumeDelivery is called from
          // inside the callback, before the refusal is returned, and must not be lost for that
          // reason.
          if (++offers % 3 == 0) {
            raw->ResumeDelivery();
            return false;
          }
          got.push_back(m.data);
          return true;
        },
        [&](const Error& err) {
          // The number of messages taken so far is frozen into the text, so an end reported too
          // early shows as a count below 199.
          end = err.Message() + " after " + std::to_string(got.size());
          ended.Fire();
        });
    ASSERT_TRUE(ended.WaitFor(10s));
    // One fewer than sent, because m0 was taken by ReadMessage before delivery began. The loop
    // below therefore starts at 1 and compares m1 with the first entry.
    ASSERT_EQ(got.size(), std::size_t{kCount - 1});
    for (int i = 1; i < kCount; ++i)
      ASSERT_EQ(got[static_cast<std::size_t>(i - 1)], "m" + std::to_string(i));
    EXPECT_EQ(end, "websocket: close 1000 (normal) after " + std::to_string(kCount - 1));
  }
}

TEST(WsConn, CloseFailsBlockedAndLaterCalls) {
  Listener srv(EchoServer());
  auto conn = MustDial(srv.Url());
  ASSERT_TRUE(conn);
  Error read_err;
  // The close may come before or after the reader has begun to wait. Both must give the same
  // error, so the test needs no synchronisation here; read_err is looked at after the join.
  std::thread reader([&] { read_err = conn->ReadMessage(Context::Background()).error(); });
  conn->Close();
  reader.join();
  EXPECT_TRUE(base::Is(read_err, base::kNetClosed)) << read_err.Message();
  EXPECT_THAT(read_err.Message(), AllOf(StartsWith("read tcp 127.0.0.1:"),
                                        EndsWith(": use of closed network connection")));
  EXPECT_TRUE(base::Is(conn->ReadMessage(Context::Background()).error(), base::kNetClosed));
  EXPECT_TRUE(base::Is(conn->WriteText(Context::Background(), "x"), base::kNetClosed));
  EXPECT_TRUE(base::Is(conn->WritePing("", 1s), base::kNetClosed));
  conn->Close();  // twice is harmless
}

TEST(WsConn, WriteCloseWaitsForTheFrameGoingOut) {
  std::string big(std::size_t{16} << 20, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) {
    // The letters repeat every 26 bytes, so a moved piece is noticed: a shift by 4096 bytes, for
    // instance, changes the letter by 14, the remainder of 4096 divided by 26.
    big[i] = static_cast<char>('a' + i % 26);
  }
  base::Event arriving;
  base::Event close_requested;
  base::Event served;
  std::mutex mu;
  std::vector<std::size_t> sizes;
  bool intact = false;
  int close_code = 0;
  Listener srv([&](tcp::socket s) {
    websocket::stream<tcp::socket> ws(std::move(s));
    AcceptUpgrade(ws);
    // Hold back reading until the big frame is on its way and the close has been asked for, so
    // the close must queue behind a frame that is only partly written.
    pollfd p{ws.next_layer().native_handle(), POLLIN, 0};
    ::poll(&p, 1, 10000);
    arriving.Fire();
    close_requested.WaitFor(10s);
    for (;;) {
      beast::flat_buffer buf;
      boost::system::error_code ec;
      ws.read(buf, ec);
      // Held to the end of the round, so it covers the close code as well as the sizes, and the
      // results are stored before `served` fires.
      const std::lock_guard lock(mu);
      if (ec) {
        if (ec == websocket::error::closed) close_code = ws.reason().code;
        served.Fire();
        return;
      }
      sizes.push_back(buf.size());
      intact = beast::buffers_to_string(buf.data()) == big;
    }
  });
  auto conn = MustDial(srv.Url());
  ASSERT_TRUE(conn);
  Error write_err;
  std::thread writer([&] { write_err = conn->WriteBinary(Context::Background(), big); });
  ASSERT_TRUE(arriving.WaitFor(10s));
  // Fired before WriteClose and not after it, because that call blocks until the big frame is out,
  // and the server reads nothing until this event. The other order would stall both sides.
  close_requested.Fire();
  const Error close_err = conn->WriteClose(kCloseNormalClosure, "", 10s);
  writer.join();
  EXPECT_FALSE(write_err) << write_err.Message();
  EXPECT_FALSE(close_err) << close_err.Message();
  const Error late = conn->WriteText(Context::Background(), "late");
  // Either error is right: it depends on whether the connection has already been closed or has so
  // far just sent its close frame.
  EXPECT_TRUE(base::Is(late, base::kNetClosed) || base::Is(late, kCloseSent)) << late.Message();
  ASSERT_TRUE(served.WaitFor(10s));
  const std::lock_guard lock(mu);
  // Exactly one message of 16777216 bytes, so the close frame neither cut the big frame short nor
  // let the late message through.
  EXPECT_EQ(sizes, std::vector<std::size_t>{big.size()});
  EXPECT_TRUE(intact);
  EXPECT_EQ(close_code, kCloseNormalClosure);
}

TEST(WsConn, WriteCloseReturnsWithinItsDeadlineWhenThePeerStalls) {
  base::Event done;
  Listener srv([&](tcp::socket s) {
    websocket::stream<tcp::socket> ws(std::move(s));
    AcceptUpgrade(ws);
    done.WaitFor(10s);  // reads nothing, so the close frame is never answered
  });
  auto conn = MustDial(srv.Url());
  ASSERT_TRUE(conn);
  // Running out of the 50 ms is not an error: the close frame was sent, and the missing answer
  // just means that the connection is ended without it.
  EXPECT_FALSE(conn->WriteClose(kCloseNormalClosure, "", 50ms));
  EXPECT_TRUE(base::Is(conn->WriteText(Context::Background(), "x"), base::kNetClosed));
  done.Fire();
}

/// A peer that runs the closing handshake by hand, so that it can keep the TCP connection open
/// afterwards the way Beast's own server never does. Its reads block: the Listener's end
/// unblocks them when a client never ends.
struct HandEndedPeer {
  enum class Mode {
    kClosesAndHolds,   // sends its close frame, reads the answer, keeps TCP open
    kClosesAndEnds,    // sends its close frame and ends its side of TCP at once
    kAnswersAndHolds,  // answers the client's close frame, keeps TCP open
    kNeverAnswers,     // reads the client's close frame, never answers, keeps TCP open
  };
  Mode mode = Mode::kClosesAndHolds;
  int code = kCloseNormalClosure;
  // What the peer saw, once `done` has fired.
  base::Event done;
  int answer = 0;            // the code of the client's close frame, 0 when none came
  Clock::duration eof_in{};  // from the end of its part of the handshake to the client's TCP end

  /// Serves plain WebSocket, or over TLS with `tls` (a server context).
  Listener::Serve Serve(ssl::context* tls = nullptr) {
    // The returned function keeps a pointer to this object, so the peer must be declared before
    // its Listener. Over TLS the frames go through the encrypted stream while Run also needs the
    // socket beneath it, to end and watch TCP itself; without TLS both are the same socket.
    return [this, tls](tcp::socket s) {
      if (tls == nullptr) {
        websocket::stream<tcp::socket> ws(std::move(s));
        AcceptUpgrade(ws);
        Run(ws.next_layer(), ws.next_layer());
      } else {
        websocket::stream<ssl::stream<tcp::socket>> ws(std::move(s), *tls);
        ws.next_layer().handshake(ssl::stream_base::server);
        AcceptUpgrade(ws);
        Run(ws.next_layer(), ws.next_layer().next_layer());
      }
    };
  }

  template <class Stream>
  void Run(Stream& wire, tcp::socket& raw) {
    auto send_close = [&](int c) {
      // 0x88 marks a final frame of type close, and 2 is the payload length; server frames carry
      // no mask. The code follows with its high byte first, so 1000 goes out as 0x03 0xE8.
      const unsigned char f[4] = {0x88, 2, static_cast<unsigned char>(c >> 8),
                                  static_cast<unsigned char>(c & 0xff)};
      asio::write(wire, asio::buffer(f));
    };
    if (mode == Mode::kClosesAndHolds || mode == Mode::kClosesAndEnds) {
      send_close(code);
      // Ends the sending side alone, so the client's answer can still be read below.
      if (mode == Mode::kClosesAndEnds) raw.shutdown(tcp::socket::shutdown_send);
    }
    // The starting point for modes in which the peer has now done its part. In the modes that wait
    // for the client's close frame it is set again once that frame has arrived.
    auto since = Clock::now();
    // Client frames: 2 header bytes, a 4-byte mask, then (here) a payload of 2 bytes at most.
    std::string in;
    boost::system::error_code ec;
    char buf[512];
    while (!ec) {
      const std::size_t n = wire.read_some(asio::buffer(buf), ec);
      in.append(buf, n);
      // Eight bytes are the whole close frame with a code: 2 of header, 4 of mask, 2 of payload.
      // The low four bits of the first byte give the frame type, and the test for 0 makes sure
      // that the frame is decoded once, however many reads follow.
      if (answer == 0 && in.size() >= 8 && (in[0] & 0x0f) == 0x8) {
        // Payload bytes are XORed with the mask, whose first two bytes are in[2] and in[3]. With a
        // mask of 0x12 0x34, code 1000 arrives as 0x11 0xDC; undoing it gives 0x03 and 0xE8, and 3
        // * 256 + 232 = 1000. The casts keep a negative char from spoiling the sum.
        const auto hi = static_cast<unsigned char>(in[6] ^ in[2]);
        const auto lo = static_cast<unsigned char>(in[7] ^ in[3]);
        answer = hi << 8 | lo;
        if (mode == Mode::kAnswersAndHolds) send_close(kCloseNormalClosure);
        if (mode == Mode::kAnswersAndHolds || mode == Mode::kNeverAnswers) since = Clock::now();
      }
    }
    // Over TLS that was the end of its records; the end of TCP follows.
    ec = {};
    while (!ec)
      raw.read_some(asio::buffer(buf), ec);
    // Measured when the raw socket reports its end, so it tells when the client let go of TCP and
    // not just when it ended its TLS records.
    eof_in = Clock::now() - since;
    done.Fire();
  }
};

/// One closing handshake against a HandEndedPeer.
struct ClosingCase {
  std::string name;
  HandEndedPeer::Mode mode = HandEndedPeer::Mode::kClosesAndHolds;
  // The code sent by a peer that closes first. 0 is used where the client closes first, and the
  // answer is then expected to be 1000.
  int code = 0;
  Clock::duration bound{};           // DialOptions::close_tcp_wait
  Clock::duration close_deadline{};  // the client's WriteClose; zero: the peer closes first
  std::string want_read{};           // the read's end when the peer closes first
  bool eof_at_bound = false;         // the client waits the bound for the peer's TCP close
};

void RunClosingCase(const ClosingCase& c, const std::string& scheme, ssl::context* tls = nullptr) {
  SCOPED_TRACE(c.name + " (" + scheme + ")");
  // Declared before the server, which runs the peer's code on its own thread and joins it when
  // destroyed.
  HandEndedPeer peer;
  peer.mode = c.mode;
  peer.code = c.code;
  Listener srv(peer.Serve(tls));
  DialOptions opts;
  opts.close_tcp_wait = c.bound;
  auto conn = MustDial(srv.Url(scheme), opts);
  ASSERT_TRUE(conn);
  const auto start = Clock::now();
  // A limit for calls that should return at once, so a connection that hangs fails the test
  // instead of blocking it.
  const base::CancelScope patience(Context::Background(), 15s);
  if (c.close_deadline > Clock::duration::zero()) {
    EXPECT_FALSE(conn->WriteClose(kCloseNormalClosure, "", c.close_deadline));
  } else {
    auto r = conn->ReadMessage(patience.ctx());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().Message(), c.want_read);
  }
  // The stream's end does not wait for the socket's.
  EXPECT_LT(Clock::now() - start, c.bound);
  // Once the stream has ended, writes must fail even though the socket may still be open and
  // waiting for the peer.
  const Error late = conn->WriteText(patience.ctx(), "late");
  EXPECT_TRUE(base::Is(late, base::kNetClosed)) << late.Message();
  conn->Close();
  // The 30 s are shorter than the 60 s bound of some cases, so those pass just if the socket is
  // closed well before its bound.
  ASSERT_TRUE(peer.done.WaitFor(30s)) << "the client never closed its socket";
  // A client that closes first sends 1000. One that is closed upon answers with the code it
  // received, so the peer that sent 1011 must get 1011 back.
  EXPECT_EQ(peer.answer, c.code == 0 ? kCloseNormalClosure : c.code);
  if (c.eof_at_bound) {
    // The two sides start their clocks at slightly different moments, hence the 50 ms of leeway.
    // For a bound of 400 ms the socket must end no sooner than 350 ms, while the generous upper
    // limit allows for a slow machine.
    EXPECT_GE(peer.eof_in, c.bound - 50ms);
    EXPECT_LT(peer.eof_in, c.bound + 10s);
  } else {
    EXPECT_LT(peer.eof_in, 10s);
  }
}

TEST(WsConn, TheClosingHandshakeEndsTheStreamAtOnceAndTheSocketWithinItsBound) {
  using Mode = HandEndedPeer::Mode;
  // The bounds are chosen so that each way of ending shows. A holding peer gets 400 ms, which the
  // client must use up. A peer that ends TCP gets 60 s, which the client must not use up. In the
  // last case the 300 ms close deadline, not the 60 s bound, has to end the wait.
  const ClosingCase cases[] = {
      {"the peer closes and holds",
       Mode::kClosesAndHolds,
       1000,
       400ms,
       {},
       "websocket: close 1000 (normal)",
       true},
      {"the peer fails the stream and holds",
       Mode::kClosesAndHolds,
       1011,
       400ms,
       {},
       "websocket: close 1011 (internal server error)",
       true},
      {"the peer closes and ends TCP",
       Mode::kClosesAndEnds,
       1000,
       60s,
       {},
       "websocket: close 1000 (normal)",
       false},
      // Long enough a deadline that a close waiting for the peer's TCP close shows.
      {"the client closes, the peer answers and holds", Mode::kAnswersAndHolds, 0, 400ms, 15s, "",
       true},
      {"the client closes, the peer never answers", Mode::kNeverAnswers, 0, 60s, 300ms, "", false},
  };
  for (const auto& c : cases)
    RunClosingCase(c, "ws");
}

TEST(WsConn, StuckWriteGivesWayToItsContext) {
  base::Event arriving;
  base::Event done;
  Listener srv([&](tcp::socket s) {
    websocket::stream<tcp::socket> ws(std::move(s));
    AcceptUpgrade(ws);
    pollfd p{ws.next_layer().native_handle(), POLLIN, 0};
    ::poll(&p, 1, 10000);
    arriving.Fire();
    done.WaitFor(10s);  // never reads, so the big message cannot finish
  });
  auto conn = MustDial(srv.Url());
  ASSERT_TRUE(conn);
  const std::string big(std::size_t{32} << 20, 'b');
  base::CancelScope scope(Context::Background());
  std::thread canceller([&] {
    // Cancels after the first bytes of the message have reached the server, so the write is caught
    // partway and not before its start. A cancelled write that had sent nothing would leave the
    // connection usable.
    if (arriving.WaitFor(10s)) scope.Cancel();
  });
  const Error err = conn->WriteBinary(scope.ctx(), big);
  canceller.join();
  EXPECT_TRUE(base::Is(err, base::kCanceled)) << err.Message();
  // Part of the frame went out, so the connection cannot be used any more.
  EXPECT_TRUE(base::Is(conn->ReadMessage(Context::Background()).error(), base::kNetClosed));
  done.Fire();
}

TEST(WsConn, AFrameWrittenWholeAsThePeerEndsItsSideCountsAsSent) {
  // Too big for the socket buffers, so it is still going out when the peer's end is read; one
  // write buffer holds it, so it goes out in one piece.
  const std::string big(std::size_t{32} << 20, 'w');
  base::Event arriving;
  base::Event end_read;
  base::Event served;
  std::size_t got = 0;
  Listener srv([&](tcp::socket s) {
    websocket::stream<tcp::socket> ws(std::move(s));
    AcceptUpgrade(ws);
    pollfd p{ws.next_layer().native_handle(), POLLIN, 0};
    ::poll(&p, 1, 10000);
    arriving.Fire();
    // Ends its side and takes the frame only once the client has read that end.
    ws.next_layer().shutdown(tcp::socket::shutdown_send);
    end_read.WaitFor(10s);
    beast::flat_buffer buf;
    boost::system::error_code ec;
    ws.read(buf, ec);
    if (!ec) got = buf.size();
    served.Fire();
    end_read.WaitFor(10s);
  });
  DialOptions opts;
  // As large as the message itself, so that the frame is handed to the socket as a single write
  // that is already in progress when the peer's end arrives.
  opts.write_buffer_size = big.size();
  auto conn = MustDial(srv.Url(), opts);
  ASSERT_TRUE(conn);
  base::Chan<std::pair<int, Error>> outcomes(2);
  auto post = [&](int id, std::string data) {
    conn->PostMessage(MessageType::kBinary, std::make_shared<const std::string>(std::move(data)),
                      Context::Background(), [&outcomes, id](Error e) {
                        (void)outcomes.TrySend({id, std::move(e)});
                      });
  };
  post(1, big);
  ASSERT_TRUE(arriving.WaitFor(10s));
  // Queued while message 1 is still going out. It is the counterpart that must fail, since its
  // turn comes after the end has been read.
  post(2, "after the end");
  // This read fails when the client has taken the peer's end. Only then is the server told to read
  // the big frame, which makes the order certain: end read first, frame completed after.
  EXPECT_FALSE(conn->ReadMessage(Context::Background()).ok());
  end_read.Fire();
  ASSERT_TRUE(served.WaitFor(10s));
  EXPECT_EQ(got, big.size());
  std::map<int, Error> by_id;
  for (int i = 0; i < 2; ++i) {
    auto o = outcomes.Recv(Context::Background());
    ASSERT_TRUE(o.ok());
    by_id[o->first] = o->second;
  }
  EXPECT_FALSE(by_id[1]) << by_id[1].Message();
  // Not started before the end was read: never written.
  EXPECT_TRUE(base::Is(by_id[2], base::kNetClosed)) << by_id[2].Message();
}

TEST(WsConn, AMessageAfterThePeerEndedItsSideFailsUnwrittenBeforeReadingTakesTheEnd) {
  base::Event ended;
  base::Event checked;
  base::Event served;
  std::vector<std::string> got;
  Listener srv([&](tcp::socket s) {
    websocket::stream<tcp::socket> ws(std::move(s));
    AcceptUpgrade(ws);
    beast::flat_buffer buf;
    ws.read(buf);
    got.push_back(beast::buffers_to_string(buf.data()));
    // Fills the client's read-ahead of one message, so that its reading has not taken the end
    // that follows.
    ws.binary(true);
    ws.write(asio::buffer(std::string("unread")));
    ws.next_layer().shutdown(tcp::socket::shutdown_send);
    ended.Fire();
    (void)checked.WaitFor(10s);
    // Everything that reached this side after its end.
    for (;;) {
      boost::system::error_code ec;
      // Beast appends to the buffer, so the previous message has to be cleared or it would be
      // recorded again in front of the next one.
      buf.consume(buf.size());
      ws.read(buf, ec);
      if (ec) break;
      got.push_back(beast::buffers_to_string(buf.data()));
    }
    served.Fire();
  });
  DialOptions opts;
  opts.inbound_queue = 1;
  auto conn = MustDial(srv.Url(), opts);
  ASSERT_TRUE(conn);
  ASSERT_FALSE(conn->WriteBinary(Context::Background(), "before the end"));
  ASSERT_TRUE(ended.WaitFor(10s));
  // The queue is full with "unread", so reading stands still and has not met the peer's end. The
  // write must find that end by itself and refuse, instead of reporting success for data that the
  // peer would no longer expect.
  const Error after = conn->WriteBinary(Context::Background(), "after the end");
  EXPECT_TRUE(base::Is(after, base::kNetClosed)) << after.Message();
  checked.Fire();
  // The message read ahead is still there, then the end.
  auto m = conn->ReadMessage(Context::Background());
  ASSERT_TRUE(m.ok()) << m.error().Message();
  EXPECT_EQ(m->data, "unread");
  EXPECT_FALSE(conn->ReadMessage(Context::Background()).ok());
  EXPECT_TRUE(base::Is(conn->WriteBinary(Context::Background(), "later"), base::kNetClosed));
  // Ends the server's read loop, which otherwise keeps waiting for messages, so that `served`
  // fires and the received list can be compared.
  conn->Close();
  ASSERT_TRUE(served.WaitFor(10s));
  EXPECT_EQ(got, std::vector<std::string>{"before the end"});
}

// ---------------------------------------------------------------------------------------------
// TLS with a test CA, made with the openssl tool once per run.

class WsConnTls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id in the name keeps test runs at the same time from sharing a directory.
    cert_dir = new std::string(std::filesystem::temp_directory_path() /
                               ("plovet-ws-tls-" + std::to_string(::getpid())));
    std::filesystem::create_directories(*cert_dir);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before openssl reads it. The two names listed here are the ones that the refusal messages
    // quote later.
    std::ofstream(*cert_dir + "/ext.cnf") << "subjectAltName=DNS:localhost,IP:127.0.0.1\n"
                                             "basicConstraints=CA:FALSE\n";
    const std::string d = *cert_dir;
    const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    // Makes a CA, a second CA that signs nothing, and a server certificate signed by the first.
    // The steps are joined with &&, so the exit status is 0 just if all of them succeeded, and the
    // suite stops otherwise.
    const std::string script =
        "cd " + d + " && openssl req -x509" + key +
        " -keyout ca.key -out ca.pem -days 2 -subj '/CN=plovet test CA'" + " && openssl req -x509" +
        key + " -keyout other.key -out other.pem -days 2 -subj '/CN=plovet other CA'" +
        " && openssl req" + key + " -keyout srv.key -out srv.csr -subj /CN=localhost" +
        " && openssl x509 -req -in srv.csr -CA ca.pem -CAkey ca.key -CAcreateserial" +
        " -out srv.pem -days 2 -extfile ext.cnf";
    // Runs before any test thread of this suite exists.
    ASSERT_EQ(
        std::system(("(" + script + ") >/dev/null 2>&1").c_str()),  // NOLINT(concurrency-mt-unsafe)
        0);
  }
  static void TearDownTestSuite() {
    std::filesystem::remove_all(*cert_dir);
    delete cert_dir;
  }
  // The trust store is what the code under test reads from the environment; it is changed only
  // while no dial is running.
  void SetUp() override {
    ::setenv("SSL_CERT_FILE", (*cert_dir + "/ca.pem").c_str(), 1);  // NOLINT(concurrency-mt-unsafe)
  }
  void TearDown() override { ::unsetenv("SSL_CERT_FILE"); }  // NOLINT(concurrency-mt-unsafe)

  static Listener::Serve TlsEcho() {
    return [](tcp::socket s) {
      // Built anew for each connection and declared before the stream, which refers to it and so
      // must be destroyed first.
      ssl::context ctx(ssl::context::tls_server);
      ctx.use_certificate_chain_file(*cert_dir + "/srv.pem");
      ctx.use_private_key_file(*cert_dir + "/srv.key", ssl::context::pem);
      websocket::stream<ssl::stream<tcp::socket>> ws(std::move(s), ctx);
      ws.next_layer().handshake(ssl::stream_base::server);
      AcceptUpgrade(ws);
      Echo(ws);
    };
  }

  static std::string* cert_dir;
};
std::string* WsConnTls::cert_dir = nullptr;

TEST_F(WsConnTls, VerifiesTheServerAgainstTheTrustStore) {
  Listener srv(TlsEcho());
  auto conn = MustDial(srv.Url("wss"));
  ASSERT_TRUE(conn);
  ASSERT_FALSE(conn->WriteText(Context::Background(), "secret"));
  EXPECT_EQ(conn->ReadMessage(Context::Background())->data, "secret");
  EXPECT_FALSE(conn->WriteClose(kCloseNormalClosure, "", 1s));
}

TEST_F(WsConnTls, TheClosingHandshakeEndsTheStreamAtOnceAndTheSocketWithinItsBound) {
  // Shared by all the cases. It is passed on as a pointer, and each case ends its Listener before
  // returning, so the context outlives the threads that use it.
  ssl::context ctx(ssl::context::tls_server);
  ctx.use_certificate_chain_file(*cert_dir + "/srv.pem");
  ctx.use_private_key_file(*cert_dir + "/srv.key", ssl::context::pem);
  using Mode = HandEndedPeer::Mode;
  const ClosingCase cases[] = {
      {"the peer closes and holds",
       Mode::kClosesAndHolds,
       1000,
       400ms,
       {},
       "websocket: close 1000 (normal)",
       true},
      {"the client closes, the peer answers and holds", Mode::kAnswersAndHolds, 0, 400ms, 15s, "",
       true},
  };
  for (const auto& c : cases)
    RunClosingCase(c, "wss", &ctx);
}

TEST_F(WsConnTls, RefusesWrongNamesAndUnknownAuthorities) {
  Listener srv(TlsEcho());
  const std::string port = std::to_string(srv.port());
  {
    SCOPED_TRACE("wrong host name");
    DialOptions opts;
    // Sends the connection to the test server whatever the URL says, so the name needs no DNS
    // entry and the certificate check is the one thing that can fail.
    opts.dial = DialLoopback(srv.port());
    auto r = WsConn::Dial(Context::Background(), "wss://wrong.example:" + port + "/", opts);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().Message(),
              "tls: failed to verify certificate: x509: certificate is valid for localhost, not "
              "wrong.example");
  }
  {
    SCOPED_TRACE("wrong address");
    DialOptions opts;
    opts.dial = DialLoopback(srv.port());
    auto r = WsConn::Dial(Context::Background(), "wss://127.0.0.2:" + port + "/", opts);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().Message(),
              "tls: failed to verify certificate: x509: certificate is valid for 127.0.0.1, not "
              "127.0.0.2");
  }
  {
    SCOPED_TRACE("unknown authority");
    ::setenv("SSL_CERT_FILE",  // NOLINT(concurrency-mt-unsafe): no dial is running
             (*cert_dir + "/other.pem").c_str(), 1);
    // The name matches this time, but the trust store holds the CA that did not sign the server's
    // certificate. The dial has to read the variable anew, since earlier dials in this process saw
    // another file.
    auto r = WsConn::Dial(Context::Background(), srv.Url("wss"));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().Message(),
              "tls: failed to verify certificate: x509: certificate signed by unknown authority");
  }
}

// ---------------------------------------------------------------------------------------------
// A CONNECT proxy: answers 407 without the expected credentials, else relays to the target.

class ConnectProxy {
 public:
  explicit ConnectProxy(std::string want_auth)
      : want_auth_(std::move(want_auth)),
        listener_([this](tcp::socket s) { Serve(std::move(s)); }) {}
  // The user information is put in as given and must bring its own "@", as in "user:p%40ss@".
  [[nodiscard]] std::string Url(const std::string& userinfo = "") const {
    return "http://" + userinfo + "127.0.0.1:" + std::to_string(listener_.port());
  }
  std::vector<std::string> heads() {
    const std::lock_guard lock(mu_);
    return heads_;
  }

 private:
  // Notes the request, checks the credentials, connects to the target, and then copies bytes both
  // ways until each direction has ended. The request is stored before the check, so refused ones
  // appear in heads() as well.
  void Serve(tcp::socket s) {
    asio::streambuf sb;
    const std::size_t n = asio::read_until(s, sb, "\r\n\r\n");
    std::string head(asio::buffers_begin(sb.data()),
                     asio::buffers_begin(sb.data()) + static_cast<std::ptrdiff_t>(n));
    sb.consume(n);
    {
      const std::lock_guard lock(mu_);
      heads_.push_back(head);
    }
    if (head.find("Proxy-Authorization: " + want_auth_ + "\r\n") == std::string::npos) {
      asio::write(s,
                  asio::buffer(std::string(
                      "HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\n\r\n")));
      return;
    }
    const auto start = head.find(' ') + 1;
    const std::string target = head.substr(start, head.find(' ', start) - start);
    const auto colon = target.rfind(':');
    tcp::socket up(s.get_executor());
    up.connect({asio::ip::make_address(target.substr(0, colon)),
                static_cast<std::uint16_t>(std::stoi(target.substr(colon + 1)))});
    // Sent once the target is connected, because whatever the client sends after this answer is
    // meant for the target.
    asio::write(s, asio::buffer(std::string("HTTP/1.1 200 Connection established\r\n\r\n")));
    const int a = s.native_handle();
    const int b = up.native_handle();
    // One thread for each direction, so that neither side has to wait for the other to speak. The
    // second must be joined before this function returns, since the sockets close their
    // descriptors on the way out.
    std::thread down([=] { Copy(b, a); });
    Copy(a, b);
    ::shutdown(b, SHUT_RDWR);
    down.join();
  }
  // Copies until the source ends or either side fails, then ends the sending half of the
  // destination. This passes the end of stream on while the other direction can still flow.
  static void Copy(int from, int to) {
    char buf[16384];
    for (;;) {
      const ssize_t n = ::read(from, buf, sizeof buf);
      if (n <= 0) break;
      if (::write(to, buf, static_cast<std::size_t>(n)) != n) break;
    }
    ::shutdown(to, SHUT_WR);
  }

  std::string want_auth_;
  std::mutex mu_;
  std::vector<std::string> heads_;
  // Must stay the last member. Its thread uses the credentials, the mutex and the list, so it has
  // to be built after them, and being destroyed first it joins its threads while they still exist.
  Listener listener_;
};

TEST(WsConnDial, TunnelsThroughAConnectProxy) {
  Listener srv(EchoServer());
  ConnectProxy proxy("Basic dXNlcjpwQHNz");  // user:p@ss
  const std::string target = "127.0.0.1:" + std::to_string(srv.port());
  {
    SCOPED_TRACE("with credentials");
    DialOptions opts;
    // The "@" in the password is written as %40, since a bare one would look like the end of the
    // user information. The client has to decode it before it builds the credentials.
    opts.proxy = proxy.Url("user:p%40ss@");
    auto conn = MustDial(srv.Url(), opts);
    ASSERT_TRUE(conn);
    ASSERT_FALSE(conn->WriteText(Context::Background(), "tunnelled"));
    EXPECT_EQ(conn->ReadMessage(Context::Background())->data, "tunnelled");
    conn->Close();
    // A single request head reached the proxy, although a WebSocket handshake followed: that
    // handshake went through the tunnel and was not read by the proxy as a request of its own.
    ASSERT_EQ(proxy.heads().size(), 1U);
    EXPECT_THAT(proxy.heads()[0], StartsWith("CONNECT " + target + " HTTP/1.1\r\nHost: " + target));
  }
  {
    SCOPED_TRACE("refused by the proxy");
    DialOptions opts;
    opts.proxy = proxy.Url();
    auto r = WsConn::Dial(Context::Background(), srv.Url(), opts);
    ASSERT_FALSE(r.ok());
    // The proxy's status line is passed on in the error, marked as coming from the proxy, so that
    // it is not taken for an answer of the WebSocket server.
    EXPECT_EQ(r.error().Message(), "proxyconnect tcp: 407 Proxy Authentication Required");
  }
  {
    SCOPED_TRACE("proxy not listening");
    DialOptions opts;
    opts.proxy = "http://127.0.0.1:" + std::to_string(FreePort());
    auto r = WsConn::Dial(Context::Background(), srv.Url(), opts);
    ASSERT_FALSE(r.ok());
    EXPECT_THAT(r.error().Message(), HasSubstr("connect: connection refused"));
  }
}

#ifndef NDEBUG
TEST(IoRuntimeDeathTest, BlockingCallOnTheIoThreadAborts) {
  // This style starts the test program afresh for the child process. A plain fork would copy just
  // the calling thread, which is unreliable in a process that has other threads running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The call is posted to the io thread, where it must abort, so the main thread has to stay alive
  // meanwhile. If no abort comes within the 10 s sleep, the statement simply ends and the test
  // fails.
  EXPECT_DEATH(
      {
        asio::post(IoRuntime::Get().Context(),
                   [] { (void)WsConn::Dial(Context::Background(), "ws://127.0.0.1:1/"); });
        std::this_thread::sleep_for(10s);
      },
      "blocking call WsConn::Dial on the io thread");
}
#endif

}  // namespace
}  // namespace plovet::net
