// Proxied streams against the stand-in, with the service's side scripted per test.
#include "sdk/proxy_conn.h"

#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "lib/base/chan.h"
#include "lib/net/http_error.h"
#include "sdk/client.h"
#include "sdk/control_pool.h"
#include "testing/fakeservice/fake_service.h"

namespace plovet::plovets {
namespace {

namespace fs = plovet::fakeservice;
using fs::Millis;

constexpr std::string_view kRoute = "/v1/plovets/*/proxy";
constexpr std::string_view kConnected = R"({"status":"connected","target":"127.0.0.1:8080"})";

// The stand-in plus a client of it with control off; the route handler is given per test.
struct ProxyEnv {
  fs::FakeService svc;
  std::shared_ptr<Client> client;
  std::mutex mu;
  std::vector<std::string> init_messages;

  explicit ProxyEnv(fs::WsHandler handler, fs::WsDecider decide = {}) {
    svc.HandleWebSocket(std::string(kRoute), std::move(handler), std::move(decide));
    EXPECT_FALSE(svc.Start());
    client = New("tok-1", {WithBaseURL(svc.BaseURL()), WithDisableControl()});
  }
  // Reads the first message, keeps it, and answers `reply`; false when no message came.
  bool Answer(fs::WsConnection& ws, std::string_view reply) {
    auto m = ws.ReadMessage(Millis{5000});
    if (!m.ok()) return false;
    {
      const std::lock_guard lock(mu);
      init_messages.push_back(m->data);
    }
    return !reply.empty() ? !ws.WriteText(reply) : true;
  }
  std::vector<std::string> Inits() {
    const std::lock_guard lock(mu);
    return init_messages;
  }
};

std::string ReadAll(NetConn& c, std::size_t chunk, base::Error* end) {
  std::string out;
  std::string buf(chunk, '\0');
  for (;;) {
    auto n = c.Read(buf.data(), buf.size());
    if (!n.ok()) {
      *end = n.error();
      return out;
    }
    out.append(buf.data(), *n);
  }
}

TEST(ParseProxyAddr, SplitsHostAndPortAndRejectsBadOnes) {
  struct Case {
    std::string address;
    std::string host;
    int port = 0;
    std::string error;
  };
  const std::vector<Case> cases = {
      {":8080", "localhost", 8080, ""},
      {"[::1]:22", "::1", 22, ""},
      {"db.internal:5432", "db.internal", 5432, ""},
      {"h:65535", "h", 65535, ""},
      {"h:0", "", 0, R"(invalid port in address "h:0": must be 1-65535)"},
      {"h:65536", "", 0, R"(invalid port in address "h:65536": must be 1-65535)"},
      {"h:ssh", "", 0, R"(invalid port in address "h:ssh": must be 1-65535)"},
      {"h:-1", "", 0, R"(invalid port in address "h:-1": must be 1-65535)"},
      {"h:", "", 0, R"(invalid port in address "h:": must be 1-65535)"},
      {"host", "", 0, R"(invalid address "host": address host: missing port in address)"},
      {"a:b:c", "", 0, R"(invalid address "a:b:c": address a:b:c: too many colons in address)"},
      {"\n:1x", "", 0, R"(invalid port in address "\n:1x": must be 1-65535)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    auto t = ParseProxyAddr(c.address);
    if (c.error.empty()) {
      ASSERT_TRUE(t.ok()) << t.error().Message();
      EXPECT_EQ(t->host, c.host);
      EXPECT_EQ(t->port, c.port);
    } else {
      ASSERT_FALSE(t.ok());
      EXPECT_EQ(t.error().Message(), c.error);
    }
  }
}

TEST(ProxySocket, RefusesOtherNetworksAndBadAddressesBeforeSendingAnything) {
  ProxyEnv env([&](fs::WsConnection& ws) { env.Answer(ws, kConnected); });
  auto udp = env.client->ProxySocket({}, "udp", "p1", "h:22");
  ASSERT_FALSE(udp.ok());
  EXPECT_EQ(udp.error().Message(), R"(unsupported network type "udp")");
  EXPECT_TRUE(env.svc.Requests().empty());

  // A bad address is found after the dial but before the first message.
  auto bad = env.client->ProxySocket({}, "tcp", "p1", "h:0");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().Message(), R"(invalid port in address "h:0": must be 1-65535)");
  EXPECT_TRUE(env.Inits().empty());
}

// What the target's side of a stream sends in these tests: "hello", an empty message, "world",
// a text message that carries nothing of the stream, and "!".
void WriteStreamWithAText(fs::WsConnection& ws) {
  for (std::string_view m : {"hello", "", "world"})
    (void)ws.WriteBinary(m);
  (void)ws.WriteText(R"({"type":"keepalive"})");
  (void)ws.WriteBinary("!");
}

TEST(ProxySocket, CarriesBytesBothWaysAsBinaryMessagesAndSkipsText) {
  std::string from_client;
  ProxyEnv env([&](fs::WsConnection& ws) {
    if (!env.Answer(ws, kConnected)) return;
    WriteStreamWithAText(ws);
    for (int i = 0; i < 2; ++i) {
      auto m = ws.ReadMessage(Millis{5000});
      if (!m.ok()) return;
      if (m->kind == fs::WsMessage::Kind::kBinary) from_client += "[" + m->data + "]";
    }
    (void)ws.Close(net::kCloseGoingAway, "target closed");
  });
  auto conn = env.client->ProxySocket({}, "tcp", "p/1", ":8080");
  ASSERT_TRUE(conn.ok()) << conn.error().Message();
  NetConn& c = **conn;
  EXPECT_EQ(c.RemoteAddr().Network(), "tcp");
  EXPECT_EQ(c.RemoteAddr().String(), "127.0.0.1:8080");
  EXPECT_FALSE(c.LocalAddr().has_value());

  // A read hands out one message at most, in chunks as the buffer allows.
  char buf[3];
  std::vector<std::string> reads;
  for (int i = 0; i < 5; ++i) {
    auto n = c.Read(buf, sizeof buf);
    ASSERT_TRUE(n.ok()) << n.error().Message();
    reads.emplace_back(buf, *n);
  }
  EXPECT_EQ(reads, (std::vector<std::string>{"hel", "lo", "wor", "ld", "!"}));
  ASSERT_TRUE(c.Write("abc").ok());
  auto n = c.Write("");
  ASSERT_TRUE(n.ok());
  EXPECT_EQ(*n, 0U);

  // 1001 from the service is a clean end.
  base::Error end;
  EXPECT_EQ(ReadAll(c, 16, &end), "");
  EXPECT_TRUE(base::Is(end, base::kEOF)) << end.Message();
  EXPECT_EQ(from_client, "[abc][]");
  EXPECT_FALSE(c.Close());

  ASSERT_EQ(env.Inits(), std::vector<std::string>{R"({"host":"localhost","port":8080})"});
  const auto reqs = env.svc.Requests();
  ASSERT_EQ(reqs.size(), 1U);
  EXPECT_EQ(reqs[0].Path(), "/v1/plovets/p%2F1/proxy");
  EXPECT_EQ(reqs[0].Header("Authorization"), "Bearer tok-1");
  EXPECT_EQ(reqs[0].Header("User-Agent"), std::string(kSDKUserAgent));
  EXPECT_EQ(reqs[0].Header("Plovet-Client-Features"), "control");
}

// Reads with PostRead until the stream ends, each read's bytes as they came.
std::vector<std::string> PostReadAll(NetConn& c, base::Error* end) {
  std::vector<std::string> reads;
  for (;;) {
    std::promise<base::Result<std::string>> got;
    c.PostRead([&](base::Result<std::string> r) { got.set_value(std::move(r)); });
    auto r = got.get_future().get();
    if (!r.ok()) {
      *end = r.error();
      return reads;
    }
    reads.push_back(std::move(*r));
  }
}

// Read and PostRead alike: binary messages are the stream (PostRead gives each one whole), text
// ones carry nothing of it, and only a normal or going-away close is a clean end.
TEST(ProxySocket, BothReadsEndCleanlyOnlyForNormalAndGoingAwayCloses) {
  struct Case {
    int code = 0;
    bool clean = false;
  };
  for (const bool posted : {false, true}) {
    for (const Case c : {Case{1000, true}, Case{1001, true}, Case{1011, false}}) {
      SCOPED_TRACE(fmt::format("{} {}", posted ? "PostRead" : "Read", c.code));
      ProxyEnv env([&](fs::WsConnection& ws) {
        if (!env.Answer(ws, kConnected)) return;
        WriteStreamWithAText(ws);
        (void)ws.Close(c.code, "bye");
      });
      auto conn = env.client->ProxySocket({}, "tcp", "p1", "[::1]:22");
      ASSERT_TRUE(conn.ok()) << conn.error().Message();
      base::Error end;
      if (posted) {
        EXPECT_EQ(PostReadAll(**conn, &end), (std::vector<std::string>{"hello", "world", "!"}));
      } else {
        EXPECT_EQ(ReadAll(**conn, 64, &end), "helloworld!");
      }
      EXPECT_EQ(base::Is(end, base::kEOF), c.clean) << end.Message();
      if (!c.clean) {
        const auto* ce = base::As<net::CloseError>(end);
        ASSERT_NE(ce, nullptr) << end.Message();
        EXPECT_EQ(ce->code, 1011);
      }
      EXPECT_EQ(env.Inits(), std::vector<std::string>{R"({"host":"::1","port":22})"});
      EXPECT_FALSE((*conn)->Close());
    }
  }
}

TEST(ProxySocket, ReportsEveryWayTheStartCanFail) {
  struct Case {
    std::string name;
    std::string reply;  // empty: close without answering
    int refuse = 0;     // refuse the upgrade with this status
    std::string error;
  };
  const std::vector<Case> cases = {
      {"denied", R"({"status":"denied","target":""})", 0, "unexpected status: denied"},
      {"no status", R"({"target":"x"})", 0, "unexpected status: "},
      {"not json", "hello", 0,
       "failed to read response: invalid character 'h' looking for beginning of value"},
      {"no answer", "", 0, "failed to read response: websocket: close 1000 (normal)"},
      {"refused", "", 403, "failed to connect: websocket: bad handshake (HTTP 403: no)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::WsDecider decide;
    if (c.refuse != 0) {
      decide = [&](const fs::Request&) {
        return fs::WsUpgrade{.refuse = fs::ErrorResponse(c.refuse, "forbidden", "no")};
      };
    }
    ProxyEnv env([&](fs::WsConnection& ws) { env.Answer(ws, c.reply); }, decide);
    auto conn = env.client->ProxySocket({}, "tcp", "p1", "h:1");
    ASSERT_FALSE(conn.ok());
    EXPECT_EQ(conn.error().Message(), c.error);
    if (c.refuse != 0) {
      const auto* he = base::As<net::HandshakeError>(conn.error());
      ASSERT_NE(he, nullptr);
      EXPECT_EQ(he->response.status, c.refuse);
    }
  }
}

TEST(ProxySocket, GivesTheContextErrorWhenItEndsBeforeTheAnswer) {
  base::Event release;
  const base::CancelScope scope({});
  ProxyEnv env([&](fs::WsConnection& ws) {
    // The start message has arrived: the client now waits for the answer.
    env.Answer(ws, "");
    scope.Cancel();
    (void)release.WaitFor(std::chrono::seconds(5));
  });
  auto conn = env.client->ProxySocket(scope.ctx(), "tcp", "p1", "h:1");
  release.Fire();
  ASSERT_FALSE(conn.ok());
  EXPECT_EQ(conn.error().Message(), "context canceled");
}

TEST(ProxySocket, CloseSendsOneNormalCloseAndLaterCallsSucceed) {
  std::vector<fs::WsEvent> events;
  base::Event done;
  ProxyEnv env([&](fs::WsConnection& ws) {
    if (!env.Answer(ws, kConnected)) return;
    // Reads until our close arrives; the stand-in answers it.
    while (ws.ReadMessage(Millis{5000}).ok()) {
    }
    events = ws.Events();
    done.Fire();
  });
  auto conn = env.client->ProxySocket({}, "tcp", "p1", "h:1");
  ASSERT_TRUE(conn.ok()) << conn.error().Message();
  EXPECT_FALSE((*conn)->Close());
  EXPECT_FALSE((*conn)->Close());
  ASSERT_TRUE(done.WaitFor(std::chrono::seconds(5)));
  int closes = 0;
  for (const auto& e : events) {
    if (e.kind == fs::WsEvent::Kind::kCloseReceived) {
      ++closes;
      EXPECT_EQ(e.code, 1000);
      EXPECT_EQ(e.payload, "");
    }
  }
  EXPECT_EQ(closes, 1);
  // The stream is gone: writes fail.
  EXPECT_FALSE((*conn)->Write("x").ok());
}

TEST(ProxySocket, DeadlinesEndBlockedReadsAndWritesWithATimeout) {
  base::Event release;
  ProxyEnv env([&](fs::WsConnection& ws) {
    if (!env.Answer(ws, kConnected)) return;
    (void)release.WaitFor(std::chrono::seconds(5));
  });
  // Each on a stream of its own: a passed deadline may end the WebSocket.
  auto writer = env.client->ProxySocket({}, "tcp", "p1", "h:1");
  ASSERT_TRUE(writer.ok()) << writer.error().Message();
  ASSERT_FALSE((*writer)->SetWriteDeadline(base::Clock::now() - std::chrono::seconds(1)));
  auto w = (*writer)->Write("late");
  ASSERT_FALSE(w.ok());
  EXPECT_TRUE(base::IsTimeout(w.error())) << w.error().Message();

  auto reader = env.client->ProxySocket({}, "tcp", "p1", "h:1");
  ASSERT_TRUE(reader.ok()) << reader.error().Message();
  ASSERT_FALSE((*reader)->SetDeadline(base::Clock::now() + std::chrono::milliseconds(20)));
  char buf[4];
  auto r = (*reader)->Read(buf, sizeof buf);
  release.Fire();
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(base::IsTimeout(r.error())) << r.error().Message();
}

}  // namespace
}  // namespace plovet::plovets
