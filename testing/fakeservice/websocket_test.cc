// Tests of the stand-in's WebSocket routes against a small Beast client.
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lib/base/chan.h"
#include "testing/fakeservice/fake_service.h"
#include "testing/fakeservice/test_client.h"

namespace plovet::fakeservice {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Echoes every data message until the peer goes away.
void Echo(WsConnection& c) {
  while (true) {
    auto m = c.ReadMessage();
    // The peer's close, a lost connection and a time-out all arrive as a read error, so this is
    // the only way out. Write results can be ignored because the next reads report the end.
    if (!m.ok()) return;
    const auto& msg = m.value();
    if (msg.kind == WsMessage::Kind::kText) {
      (void)c.WriteText(msg.data);
    } else {
      (void)c.WriteBinary(msg.data);
    }
  }
}

// A synchronous client: `ioc` is never run, so control frames such as pings are handled only while
// a call on `ws` is reading. `ioc` is declared before `ws` because the stream is built on it and
// must be destroyed first. `upgrade` keeps the service's handshake answer for tests to inspect.
struct Client {
  asio::io_context ioc;
  websocket::stream<tcp::socket> ws{ioc};
  websocket::response_type upgrade;

  beast::error_code Dial(std::uint16_t port, const std::string& target) {
    beast::error_code ec;
    ws.next_layer().connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), ec);
    if (ec) return ec;
    // The decorator edits the upgrade request as the handshake builds it, so it has to be set
    // before handshake().
    ws.set_option(websocket::stream_base::decorator([](websocket::request_type& r) {
      r.set("Authorization", "Bearer t");
      r.set("X-Plovet-Capabilities", "signal");
    }));
    ws.handshake(upgrade, "127.0.0.1", target, ec);
    return ec;
  }
  // Takes one whole message. On failure the text may be empty or partial, so callers look at `ec`;
  // after a closing handshake it is websocket::error::closed.
  std::string Read(beast::error_code& ec) {
    beast::flat_buffer b;
    ws.read(b, ec);
    return beast::buffers_to_string(b.data());
  }
};

// Each test gets its own running service, and routes are added after it has started. Calls that
// return a base::Error convert to false on success, hence the ASSERT_FALSE around them. `svc_`
// outlives the locals of a test body, so a handler that captures those by reference must be
// finished with them before the body returns.
class WebSocketTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(svc_.Start()); }
  FakeService svc_;
};

TEST_F(WebSocketTest, EchoesMessagesAndRecordsTheUpgradeAndCloseCode) {
  std::vector<WsEvent> events;
  base::Error end;
  std::atomic<bool> handler_done{false};
  svc_.HandleWebSocket(
      "/v1/plovets/*/exec",
      [&](WsConnection& c) {
        while (true) {
          auto m = c.ReadMessage();
          if (!m.ok()) {
            // Kept for the checks after Stop(): the session's end error carries the peer's close
            // code.
            end = m.error();
            break;
          }
          auto& msg = m.value();
          (void)(msg.kind == WsMessage::Kind::kText ? c.WriteText("echo:" + msg.data)
                                                    : c.WriteBinary(msg.data));
        }
        events = c.Events();
        EXPECT_EQ(c.UpgradeRequest().wildcards, std::vector<std::string>{"box"});
        handler_done = true;
      },
      [](const Request&) {
        // This hook runs for the upgrade and adds a header to the accepting answer, which the
        // client finds in `upgrade`.
        return WsUpgrade{.accept_headers = {{"X-Plovet-Capabilities", "signal"}}};
      });
  svc_.SetPlovetVersion("1.0.0");

  Client c;
  ASSERT_FALSE(c.Dial(svc_.Port(), "/v1/plovets/box/exec?tty=true&command=ls"));
  EXPECT_EQ(c.upgrade["X-Plovet-Capabilities"], "signal");
  EXPECT_EQ(c.upgrade["Plovet-Version"], "1.0.0");
  beast::error_code ec;
  c.ws.text(true);
  c.ws.write(asio::buffer(std::string("hi")), ec);
  EXPECT_EQ(c.Read(ec), "echo:hi");
  EXPECT_TRUE(c.ws.got_text());
  // The length is given because the first byte is NUL and would end a C string. The byte 0xff is
  // not valid UTF-8, so these bytes could only pass as a binary message.
  const std::string bin("\x00\x01\xff", 3);
  c.ws.binary(true);
  c.ws.write(asio::buffer(bin), ec);
  EXPECT_EQ(c.Read(ec), bin);
  EXPECT_TRUE(c.ws.got_binary());
  c.ws.close(websocket::close_reason(static_cast<websocket::close_code>(4000), "bye"), ec);
  ASSERT_FALSE(ec);  // returns once the server answered the close

  ASSERT_TRUE(svc_.WaitForRequests(1));
  const Request up = svc_.Requests().at(0);
  EXPECT_EQ(up.target, "/v1/plovets/box/exec?tty=true&command=ls");
  EXPECT_EQ(up.Header("x-plovet-capabilities"), "signal");
  // The handler ends once the peer's close was seen.
  svc_.Stop();
  // Stop() has to come before these checks: `end` and `events` are plain variables written on the
  // handler's thread, and are read only once that handler is done.
  ASSERT_TRUE(handler_done);
  EXPECT_TRUE(base::Is(end, base::kClosed));
  EXPECT_THAT(end.Message(), HasSubstr("4000"));
  ASSERT_FALSE(events.empty());
  // The session records the close frame as it arrives, before the read that saw it fails, so it is
  // already the last event when the handler takes its copy.
  EXPECT_EQ(events.back().kind, WsEvent::Kind::kCloseReceived);
  EXPECT_EQ(events.back().code, 4000);
  EXPECT_EQ(events.back().payload, "bye");
}

TEST_F(WebSocketTest, AnswersAndRecordsPingsAndClosesWithACode) {
  svc_.HandleWebSocket("/ws", [](WsConnection& c) {
    // The handler never calls ReadMessage here. The session's own read loop takes the ping and
    // records it, which wakes this wait.
    auto ping = c.WaitForEvent(WsEvent::Kind::kPingReceived, Millis{10000});
    ASSERT_TRUE(ping.has_value());
    EXPECT_EQ(ping->payload, "p1");
    ASSERT_FALSE(c.Ping("s1"));
    // The client answers "s1" only while it is inside a read, so this wait depends on the c.Read
    // below that is waiting for "done".
    auto pong = c.WaitForEvent(WsEvent::Kind::kPongReceived, Millis{10000});
    ASSERT_TRUE(pong.has_value());
    EXPECT_EQ(pong->payload, "s1");
    ASSERT_FALSE(c.WriteText("done"));
    // Close returns without error once the client's close has arrived, which the client sends from
    // its second read. kCloseSent is recorded before the frame is queued, so kCloseReceived comes
    // after it.
    EXPECT_FALSE(c.Close(4001, "over"));
    EXPECT_EQ(c.Events().back().kind, WsEvent::Kind::kCloseReceived);
  });
  Client c;
  ASSERT_FALSE(c.Dial(svc_.Port(), "/ws"));
  std::vector<std::string> control;
  // Installed before any read so that no control frame is missed. It runs inside the client's
  // synchronous calls, on this thread, so `control` needs no lock.
  c.ws.control_callback([&](websocket::frame_type kind, beast::string_view payload) {
    control.push_back(std::string(kind == websocket::frame_type::ping   ? "ping:"
                                  : kind == websocket::frame_type::pong ? "pong:"
                                                                        : "close:") +
                      std::string(payload));
  });
  beast::error_code ec;
  c.ws.ping("p1", ec);
  ASSERT_FALSE(ec);
  EXPECT_EQ(c.Read(ec), "done");
  // This read meets the close frame instead of a message: Beast answers it, reports `closed` and
  // keeps the code in reason().
  c.Read(ec);
  EXPECT_EQ(ec, websocket::error::closed);
  EXPECT_EQ(c.ws.reason().code, 4001);
  // The automatic pong and the handler's own ping go out from different tasks, in either order.
  ASSERT_EQ(control.size(), 3U);
  EXPECT_THAT(std::vector<std::string>(control.begin(), control.begin() + 2),
              ::testing::UnorderedElementsAre("pong:p1", "ping:s1"));
  EXPECT_EQ(control.back(), "close:over");
}

TEST_F(WebSocketTest, RefusesUpgradesWithTheGivenAnswer) {
  svc_.HandleWebSocket("/v1/plovets/*/exec/*", Echo, [](const Request& r) {
    WsUpgrade up;
    // Wildcards are numbered from zero in path order: /v1/plovets/b/exec/gone gives "b" and
    // "gone", so index 1 is the last segment.
    if (r.wildcards.at(1) == "gone") up.refuse = ErrorResponse(404, "not_found", "no session");
    return up;
  });
  // A scripted answer refuses once; the next upgrade is accepted.
  Response busy = RateLimitResponse({.message = "slow down"});
  svc_.PushResponse("GET", "/v1/plovets/*/exec/*", busy);
  // The refused upgrades go over a raw socket so that the status line, headers and body can be
  // checked exactly as sent.
  const std::string upgrade =
      "GET /v1/plovets/b/exec/s1 HTTP/1.1\r\nHost: h\r\nUpgrade: websocket\r\n"
      "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
      "Sec-WebSocket-Version: 13\r\nAuthorization: Bearer t\r\n\r\n";
  {
    testing::RawConn raw(svc_.Port());
    ASSERT_TRUE(raw.Send(upgrade));
    const std::string res = raw.ReadResponse();
    EXPECT_THAT(res, StartsWith("HTTP/1.1 429"));
    // `busy` sets only a message, so the 30 comes from the defaults of RateLimitResponse.
    EXPECT_THAT(res, HasSubstr("Retry-After: 30\r\n"));
    EXPECT_THAT(res, HasSubstr(R"("message":"slow down")"));
  }
  {
    testing::RawConn raw(svc_.Port());
    std::string gone = upgrade;
    // The first "s1" in the text is the one in the path, so only the path changes and the request
    // asks for /v1/plovets/b/exec/gone.
    gone.replace(gone.find("s1"), 2, "gone");
    ASSERT_TRUE(raw.Send(gone));
    EXPECT_THAT(raw.ReadResponse(), StartsWith("HTTP/1.1 404"));
  }
  Client c;
  EXPECT_FALSE(c.Dial(svc_.Port(), "/v1/plovets/b/exec/s1"));
  // Refused upgrades are recorded too: the 429, the 404 and the accepted one make three.
  EXPECT_EQ(svc_.Requests().size(), 3u);
}

TEST_F(WebSocketTest, SendsTextThatIsNotValidUTF8Unchanged) {
  svc_.HandleWebSocket("/ws", [](WsConnection& c) {
    // A valid message goes first, so that the failure of the second read can only come from the
    // bytes that follow.
    EXPECT_FALSE(c.WriteText("ok"));
    // Neither 0xff nor 0xfe can occur in UTF-8. The write still succeeds, as the sending side does
    // not check the text.
    EXPECT_FALSE(c.WriteText("\xff\xfe"));
    (void)c.ReadMessage(Millis{5000});
  });
  Client c;
  ASSERT_FALSE(c.Dial(svc_.Port(), "/ws"));
  beast::error_code ec;
  EXPECT_EQ(c.Read(ec), "ok");
  c.Read(ec);
  // The client's own check is what refuses it.
  EXPECT_EQ(ec, websocket::error::bad_frame_payload) << ec.message();
}

TEST_F(WebSocketTest, ConcurrentWritersNeverInterleaveFrames) {
  constexpr int kPerWriter = 100;
  svc_.HandleWebSocket("/ws", [](WsConnection& c) {
    std::vector<std::thread> writers;
    for (const char letter : {'a', 'b', 'c'}) {
      // Each WriteBinary blocks until its frame has been written, so up to three frames, one from
      // each thread, compete for the session's queue at a time.
      writers.emplace_back([&c, letter] {
        for (int i = 0; i < kPerWriter; ++i)
          (void)c.WriteBinary(std::string(20000, letter));
      });
    }
    // The threads use `c` by reference, so they must be joined before the handler returns.
    for (auto& w : writers)
      w.join();
    (void)c.ReadMessage();  // until the client goes
  });
  Client c;
  ASSERT_FALSE(c.Dial(svc_.Port(), "/ws"));
  int counts[3] = {0, 0, 0};
  for (int i = 0; i < 3 * kPerWriter; ++i) {
    beast::error_code ec;
    const std::string m = c.Read(ec);
    ASSERT_FALSE(ec) << ec.message();
    ASSERT_EQ(m.size(), 20000u);
    // A message made of one repeated letter came from a single writer; any mix would show that
    // frames were interleaved. The size check above makes m[0] valid.
    ASSERT_EQ(m.find_first_not_of(m[0]), std::string::npos);
    ++counts[m[0] - 'a'];
  }
  // 300 messages were read, so 100 of 'a' and 100 of 'c' leave 100 for 'b'.
  EXPECT_EQ(counts[0], kPerWriter);
  EXPECT_EQ(counts[2], kPerWriter);
}

// The callback forms, as a relay on the io context uses them: an echo driven by PostRead and
// PostWrite sees messages read before and after it asked, and the end reaches a waiting read
// and every call after it.
TEST_F(WebSocketTest, CallbackReadsAndWritesSeeEachMessageAndTheEnd) {
  base::Error end;
  base::Error late_write;
  base::Error late_read;
  svc_.HandleWebSocket("/ws", [&](WsConnection& c) {
    std::promise<base::Error> ended;
    // A std::function, so that the lambda can call itself by name. It lives on the handler's stack
    // while the callbacks run on the io thread, which is why the handler waits below for the chain
    // to end.
    std::function<void()> next = [&] {
      c.PostRead([&](base::Result<WsMessage> m) {
        if (!m.ok()) {
          ended.set_value(m.error());
          return;
        }
        // The next read is asked for only after this echo has been written. That keeps one read
        // outstanding at a time, which matters because the session has room for a single waiting
        // read callback.
        c.PostWrite({.kind = m->kind, .data = "echo:" + m->data}, [&](base::Error err) {
          if (err) {
            // Either branch that sets the promise also ends the chain, so it is set only once; a
            // second set_value would throw.
            ended.set_value(err);
          } else {
            next();
          }
        });
      });
    };
    next();
    std::future<base::Error> got = ended.get_future();
    ASSERT_EQ(got.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    end = got.get();
    std::promise<base::Error> write_done;
    // The session has ended by now, so this callback gets the stored end error without anything
    // being sent. The read after it takes the same path, as no message is left in the inbox.
    c.PostWrite({.data = "late"}, [&](base::Error err) { write_done.set_value(err); });
    late_write = write_done.get_future().get();
    std::promise<base::Error> read_done;
    c.PostRead([&](base::Result<WsMessage> m) {
      read_done.set_value(m.ok() ? base::Error{} : m.error());
    });
    late_read = read_done.get_future().get();
  });
  Client c;
  ASSERT_FALSE(c.Dial(svc_.Port(), "/ws"));
  beast::error_code ec;
  c.ws.text(true);
  c.ws.write(asio::buffer(std::string("a")), ec);
  // Sent before the first echo is read, so "b" may arrive while "a" is still being echoed. It then
  // waits in the session's inbox, and PostRead has to take it from there instead of waiting for a
  // new one.
  c.ws.write(asio::buffer(std::string("b")), ec);
  EXPECT_EQ(c.Read(ec), "echo:a");
  EXPECT_EQ(c.Read(ec), "echo:b");
  EXPECT_TRUE(c.ws.got_text());
  c.ws.binary(true);
  c.ws.write(asio::buffer(std::string("c")), ec);
  EXPECT_EQ(c.Read(ec), "echo:c");
  EXPECT_TRUE(c.ws.got_binary());
  c.ws.close(websocket::close_reason(static_cast<websocket::close_code>(4000), "bye"), ec);
  ASSERT_FALSE(ec);
  // Stop() lets the handler finish, so the three errors it filled in can be read from this thread.
  svc_.Stop();
  EXPECT_TRUE(base::Is(end, base::kClosed)) << end.Message();
  EXPECT_THAT(end.Message(), HasSubstr("4000"));
  EXPECT_TRUE(base::Is(late_write, base::kClosed)) << late_write.Message();
  EXPECT_TRUE(base::Is(late_read, base::kClosed)) << late_read.Message();
}

TEST_F(WebSocketTest, DropEndsTheTransportWithoutAClose) {
  base::Event dropped;
  svc_.HandleWebSocket("/ws", [&](WsConnection& c) {
    (void)c.ReadMessage();
    // Drop first shuts down the sending side, then closes the socket when the client closes or
    // after kDropGrace, 2000 ms. It returns once the session has ended, so the write that follows
    // finds the end error already stored.
    c.Drop();
    const base::Error late = c.WriteText("late");  // fails at once, does not hang
    EXPECT_TRUE(base::Is(late, base::kClosed)) << late.Message();
    dropped.Fire();
  });
  Client c;
  ASSERT_FALSE(c.Dial(svc_.Port(), "/ws"));
  // The handler is still waiting for "go", so the connection cannot have been dropped yet.
  EXPECT_EQ(svc_.OpenWebSockets(), 1);
  beast::error_code ec;
  c.ws.write(asio::buffer(std::string("go")), ec);
  c.Read(ec);
  EXPECT_TRUE(ec);
  // The stream ends without a close frame, so the client must report some other error than a
  // completed closing handshake.
  EXPECT_NE(ec, websocket::error::closed);
  EXPECT_TRUE(dropped.WaitFor(std::chrono::seconds(10)));
}

TEST_F(WebSocketTest, SilentConnectionNeverReadsTheClient) {
  // Both events are shared and captured by value, so the handler can still use them if the test
  // body has already returned.
  auto client_sent = std::make_shared<base::Event>();
  auto checked = std::make_shared<base::Event>();
  svc_.HandleWebSocket(
      "/ws",
      [=](WsConnection& c) {
        EXPECT_FALSE(c.WriteText("hello"));
        // Waiting until the client has sent its message and ping gives the checks below their
        // meaning: there is something to read, and it is left unread.
        client_sent->WaitFor(std::chrono::seconds(10));
        // A silent session never starts its read loop, so its inbox stays empty and the read runs
        // into its 50 ms limit.
        EXPECT_TRUE(base::Is(c.ReadMessage(Millis{50}).error(), base::kDeadlineExceeded));
        EXPECT_TRUE(c.Events().empty());  // the ping was never read, so never answered
        checked->Fire();
      },
      [](const Request&) { return WsUpgrade{.silent = true}; });
  Client c;
  ASSERT_FALSE(c.Dial(svc_.Port(), "/ws"));
  beast::error_code ec;
  EXPECT_EQ(c.Read(ec), "hello");
  c.ws.write(asio::buffer(std::string("m1")), ec);
  c.ws.ping("p", ec);
  client_sent->Fire();
  // Keeps the client connected until the handler has made its checks; a disconnect is not part of
  // this test.
  EXPECT_TRUE(checked->WaitFor(std::chrono::seconds(10)));
}

TEST_F(WebSocketTest, StopEndsHandlersBlockedInRead) {
  base::Event entered;
  base::Error got;
  svc_.HandleWebSocket("/ws", [&](WsConnection& c) {
    entered.Fire();
    // The time-out is far longer than the test should take, and running into it would give
    // kDeadlineExceeded. Getting kClosed therefore shows that Stop() ended the read.
    auto m = c.ReadMessage(Millis{60000});
    got = m.error();
  });
  Client c;
  ASSERT_FALSE(c.Dial(svc_.Port(), "/ws"));
  // Without this wait Stop() could run before the handler had been entered at all.
  ASSERT_TRUE(entered.WaitFor(std::chrono::seconds(10)));
  svc_.Stop();
  EXPECT_TRUE(base::Is(got, base::kClosed)) << got.Message();
}

// The peer's last message and its close frame arrive together as the service starts its own
// close: the read that takes the close frame from its buffer then waits for the close to finish
// writing, and the close waits for that read to let it read the peer's answer. The connection
// ends by its time-outs, and its session must not outlive it.
TEST_F(WebSocketTest, SessionIsFreedWhenItsReadAndCloseWaitOnEachOther) {
  base::Event held;
  base::Event sent;
  std::atomic<bool> close_failed{false};
  svc_.HandleWebSocket("/ws", [&](WsConnection& c) {
    (void)c.ReadMessage();  // once it is taken, the read loop waits on the socket again
    // Holds the io thread until resume() is called, so that the close and the peer's frames can
    // both pile up before either is handled.
    auto resume = svc_.HoldWebSocketIo();
    held.Fire();
    ASSERT_TRUE(sent.WaitFor(std::chrono::seconds(10)));
    // The io thread resumes with the close queued and the peer's frames waiting to be read.
    std::thread resumer([&] {
      // Close records kCloseSent just before it posts the frame, so the event alone does not prove
      // that the frame is queued. The short sleep leaves time for that.
      ASSERT_TRUE(c.WaitForEvent(WsEvent::Kind::kCloseSent, Millis{10000}));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      resume();
    });
    // Close blocks this thread, which is why another one has to resume the io thread. The write
    // wait runs out after 300 ms and so does the wait for the end; then Close drops the
    // connection, which cancels the stuck read and close.
    close_failed = static_cast<bool>(c.Close(1000, {}, Millis{300}));
    resumer.join();
  });
  Client c;
  ASSERT_FALSE(c.Dial(svc_.Port(), "/ws"));
  beast::error_code ec;
  c.ws.write(asio::buffer(std::string("go")), ec);
  ASSERT_FALSE(ec);
  ASSERT_TRUE(held.WaitFor(std::chrono::seconds(10)));
  // Masked with a zero key: the text "m1", then a close with code 1000, in one write.
  const std::string frames("\x81\x82\0\0\0\0m1\x88\x82\0\0\0\0\x03\xe8", 16);
  // Written straight to the socket, past Beast, so that both frames go out in one send. Each takes
  // 8 bytes: 2 of header, 4 of mask and 2 of payload, where 0x03e8 is 1000.
  const int fd = c.ws.next_layer().native_handle();
  ASSERT_EQ(::send(fd, frames.data(), frames.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(frames.size()));
  sent.Fire();
  // Reads to the end of the connection, as a client waiting for the service's close does.
  char buf[256];
  // Only raw bytes are read, so nobody answers the service's close frame and the service has to
  // end the connection by itself.
  while (::recv(fd, buf, sizeof buf, 0) > 0) {
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The session is let go on the io thread some time after the socket closes, so the counts are
  // polled for up to 10 seconds instead of being checked once.
  while ((svc_.OpenWebSockets() != 0 || svc_.LiveWebSocketSessions() != 0) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // If the close had succeeded, the read and the close never got stuck on each other, and the two
  // counts below would prove nothing about that case.
  EXPECT_TRUE(close_failed) << "the close was not left waiting";
  EXPECT_EQ(svc_.OpenWebSockets(), 0);
  EXPECT_EQ(svc_.LiveWebSocketSessions(), 0);
}

// Uses its own service instead of the fixture, which has already started one without TLS by the
// time a test body runs.
TEST(FakeServiceWebSocket, ServesWSSWithTheTestCA) {
  FakeService svc;
  ASSERT_FALSE(svc.Start({.tls = true}));
  EXPECT_THAT(svc.WsURL(), StartsWith("wss://127.0.0.1:"));
  svc.HandleWebSocket("/ws", Echo);
  asio::io_context ioc;
  asio::ssl::context ctx(asio::ssl::context::tls_client);
  ctx.load_verify_file(svc.CACertPEMPath());
  ctx.set_verify_mode(asio::ssl::verify_peer);
  websocket::stream<asio::ssl::stream<tcp::socket>> ws(ioc, ctx);
  SSL_set1_host(ws.next_layer().native_handle(), "127.0.0.1");
  // The layers come up in order: TCP, then TLS, then the WebSocket upgrade. These overloads throw
  // on failure, which fails the test without a check after each call.
  beast::get_lowest_layer(ws).connect(
      tcp::endpoint(asio::ip::make_address("127.0.0.1"), svc.Port()));
  ws.next_layer().handshake(asio::ssl::stream_base::client);
  ws.handshake("127.0.0.1", "/ws");
  ws.write(asio::buffer(std::string("secure")));
  beast::flat_buffer b;
  ws.read(b);
  EXPECT_EQ(beast::buffers_to_string(b.data()), "secure");
  ws.close(websocket::close_code::normal);
}

}  // namespace
}  // namespace plovet::fakeservice
