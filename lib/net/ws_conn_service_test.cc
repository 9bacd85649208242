// WsConn against the local stand-in service: an exec-style session over wss, a refused upgrade,
// and a wss dial through the stand-in's CONNECT proxy.
#include <cstdlib>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lib/base/chan.h"
#include "lib/net/ws_conn.h"
#include "testing/fakeservice/fake_service.h"

namespace plovet::net {
namespace {

using base::Context;
using fakeservice::FakeService;
using fakeservice::Millis;
using fakeservice::WsConnection;
using fakeservice::WsEvent;
using fakeservice::WsUpgrade;
using ::testing::HasSubstr;
using namespace std::chrono_literals;

/// Trusts the stand-in's throwaway CA for the length of a test. The trust store is what the code
/// under test reads from the environment; it changes only while no dial is running.
class TrustCA {
 public:
  // setenv changes state shared by the whole process, so the object must be built before the dial
  // that should trust this CA and must outlive it. The third argument, 1, replaces a value already
  // set.
  explicit TrustCA(const std::string& pem) {
    ::setenv("SSL_CERT_FILE", pem.c_str(), 1);  // NOLINT(concurrency-mt-unsafe)
  }
  // A copy or a moved-from object would run the destructor as well and clear the variable while
  // the remaining guard is still in scope.
  TrustCA(const TrustCA&) = delete;
  TrustCA& operator=(const TrustCA&) = delete;
  TrustCA(TrustCA&&) = delete;
  TrustCA& operator=(TrustCA&&) = delete;
  ~TrustCA() { ::unsetenv("SSL_CERT_FILE"); }  // NOLINT(concurrency-mt-unsafe)
};

TEST(WsConnStandIn, RunsAnExecStyleSessionOverWss) {
  FakeService svc;
  // Start gives an error value that tests true when set, so ASSERT_FALSE here means success.
  ASSERT_FALSE(svc.Start({.tls = true}));
  const TrustCA trust(svc.CACertPEMPath());
  // The handler fills `got` and `events` while the test body runs. Firing `handled` after the last
  // write lets the test read both without a lock.
  base::Event handled;
  std::string got;
  std::vector<WsEvent> events;
  // The two ends mirror each other: the server writes then reads, the client reads then writes. If
  // both began with a read, each would wait for the other.
  svc.HandleWebSocket(
      "/v1/plovets/*/exec",
      [&](WsConnection& c) {
        (void)c.WriteBinary(std::string("\x01out", 4));
        if (auto m = c.ReadMessage(); m.ok()) got = m->data;
        (void)c.ReadMessage();  // ends with the client's close
        // Copied after the second read has ended, so the list already includes the client's close
        // frame.
        events = c.Events();
        handled.Fire();
      },
      [](const fakeservice::Request&) {
        return WsUpgrade{.accept_headers = {{"X-Plovet-Capabilities", "signal, other"}}};
      });

  DialOptions opts;
  opts.headers = {{"Authorization", "Bearer tok"}};
  opts.handshake_timeout = 10s;
  auto conn =
      WsConn::Dial(Context::Background(), svc.WsURL() + "/v1/plovets/box/exec?tty=false", opts);
  ASSERT_TRUE(conn.ok()) << conn.error().Message();
  EXPECT_EQ((*conn)->Response().Get("x-plovet-capabilities"), "signal, other");
  auto out = (*conn)->ReadMessage(Context::Background());
  ASSERT_TRUE(out.ok()) << out.error().Message();
  EXPECT_EQ(out->type, MessageType::kBinary);
  // The explicit length 4 counts the byte 0x01 and the three letters, since the hex escape stops
  // at "o".
  EXPECT_EQ(out->data, std::string("\x01out", 4));
  // The length is needed because the data starts with a NUL: built from the bare literal, the
  // string would be empty instead of 3 bytes.
  ASSERT_FALSE((*conn)->WriteBinary(Context::Background(), std::string("\0in", 3)));
  EXPECT_FALSE((*conn)->WriteClose(kCloseNormalClosure, "", 1s));

  // Bounded, so a handler that hangs fails the test after 10 seconds instead of blocking it.
  ASSERT_TRUE(handled.WaitFor(10s));
  EXPECT_EQ(got, std::string("\0in", 3));
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().kind, WsEvent::Kind::kCloseReceived);
  EXPECT_EQ(events.back().code, kCloseNormalClosure);
  const auto requests = svc.Requests();
  ASSERT_EQ(requests.size(), 1U);
  EXPECT_EQ(requests[0].target, "/v1/plovets/box/exec?tty=false");
  EXPECT_EQ(requests[0].Header("Authorization"), "Bearer tok");
}

TEST(WsConnStandIn, KeepsARateLimitRefusal) {
  FakeService svc;
  ASSERT_FALSE(svc.Start());
  svc.HandleWebSocket(
      "/v1/plovets/*/exec", [](WsConnection&) {},
      [](const fakeservice::Request&) {
        return WsUpgrade{.refuse = fakeservice::RateLimitResponse({})};
      });
  auto r = WsConn::Dial(Context::Background(), svc.WsURL() + "/v1/plovets/box/exec",
                        {.headers = {{"Authorization", "Bearer tok"}}});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().Message(), "websocket: bad handshake");
  // The refusal travels as a general error; As finds the typed node that still holds the status,
  // headers and body.
  const auto* he = base::As<HandshakeError>(r.error());
  ASSERT_NE(he, nullptr);
  EXPECT_EQ(he->response.status, 429);
  EXPECT_EQ(he->response.Get("Retry-After"), "30");
  EXPECT_THAT(he->response.body, HasSubstr("\"rate_limited\""));
}

TEST(WsConnStandIn, DialsWssThroughTheConnectProxy) {
  FakeService svc;
  // The certificate has to carry svc.test because the client checks the host name in the URL, not
  // the loopback address the tunnel ends at.
  ASSERT_FALSE(svc.Start({.tls = true, .tls_hosts = {"svc.test"}}));
  const TrustCA trust(svc.CACertPEMPath());
  svc.HandleWebSocket("/ws", [](WsConnection& c) {
    if (auto m = c.ReadMessage(); m.ok()) (void)c.WriteText("echo:" + m->data);
    (void)c.ReadMessage();
  });
  fakeservice::ConnectProxy proxy;
  ASSERT_FALSE(proxy.Start());
  // The URL gives no port, so wss supplies 443 and the CONNECT target becomes "svc.test:443". The
  // proxy maps that to the service's real port.
  proxy.MapTarget("svc.test:443", "127.0.0.1:" + std::to_string(svc.Port()));
  proxy.RequireAuthorization("Basic dTpw");  // u:p

  DialOptions opts;
  opts.proxy = "http://u:p@127.0.0.1:" + std::to_string(proxy.Port());
  auto conn = WsConn::Dial(Context::Background(), "wss://svc.test/ws", opts);
  ASSERT_TRUE(conn.ok()) << conn.error().Message();
  ASSERT_FALSE((*conn)->WriteText(Context::Background(), "hi"));
  EXPECT_EQ((*conn)->ReadMessage(Context::Background())->data, "echo:hi");
  (*conn)->Close();
  const auto entries = proxy.Entries();
  ASSERT_EQ(entries.size(), 1U);
  EXPECT_EQ(entries[0].method, "CONNECT");
  // The target still holds the name, so the client passed it to the proxy unresolved.
  EXPECT_EQ(entries[0].target, "svc.test:443");
}

}  // namespace
}  // namespace plovet::net
