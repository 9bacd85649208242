// Tests of the stand-in's proxy WebSocket route against a real loopback echo target.
#include "testing/fakeservice/proxy_route.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <boost/beast/websocket.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/fakeservice/ws_test_client.h"

namespace plovet::fakeservice {
namespace {

namespace websocket = boost::beast::websocket;
using testing::EchoTarget;
using testing::WsClient;

std::string Pattern(std::size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i)
    s[i] = static_cast<char>((i * 131 + seed) & 0xff);
  return s;
}

std::string InitFor(std::uint16_t port, const std::string& host = "localhost") {
  return R"({"host":")" + host + R"(","port":)" + std::to_string(port) + "}";
}

class ProxyRouteTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(svc_.Start()); }
  FakeService svc_;
};

TEST_F(ProxyRouteTest, RelaysBytesBothWaysAndClosesTheTargetWithTheClient) {
  auto log = std::make_shared<ExecLog>();
  InstallProxyRoute(svc_, {}, log);
  EchoTarget echo;
  WsClient c;
  ASSERT_TRUE(c.Dial(svc_.Port(), "/v1/plovets/box/proxy")) << c.ec.message();
  ASSERT_TRUE(c.Text(InitFor(echo.port())));
  EXPECT_EQ(c.Read(), R"({"status":"connected","target":"127.0.0.1:)" +
                          std::to_string(echo.port()) + R"("})");
  // Messages larger than one relay chunk, an empty one and a text that must be ignored.
  const std::string data = Pattern(300000, 7);
  ASSERT_TRUE(c.Binary(data.substr(0, 100000)));
  ASSERT_TRUE(c.Binary(""));
  ASSERT_TRUE(c.Text("ignored"));
  ASSERT_TRUE(c.Binary(data.substr(100000)));
  EXPECT_EQ(c.ReadBytes(data.size()), data);
  c.ws.close(websocket::close_code::normal, c.ec);
  EXPECT_TRUE(echo.WaitEnded(1));

  const Request up = svc_.Requests().at(0);
  EXPECT_EQ(up.wildcards, std::vector<std::string>{"box"});
  EXPECT_EQ(up.Header("Plovet-Client-Features"), "control");
  EXPECT_EQ(up.Header("User-Agent"), "plovets-test-sdk/1.0");
  EXPECT_THAT(log->Texts(), ::testing::ElementsAre(InitFor(echo.port()), "ignored"));
}

TEST_F(ProxyRouteTest, AnswersAsScriptedOrAsTheTargetAllows) {
  EchoTarget echo;
  std::uint16_t closed_port = 0;
  {
    EchoTarget gone;
    closed_port = gone.port();
  }
  struct Case {
    const char* name;
    ProxyAnswer answer;
    std::string init;
    std::string want;  // empty: no answer at all
  };
  const std::vector<Case> cases = {
      {"status",
       {.mode = ProxyAnswer::Mode::kStatus},
       InitFor(echo.port()),
       R"({"status":"denied"})"},
      {"not json",
       {.mode = ProxyAnswer::Mode::kNotJSON, .text = "oops{"},
       InitFor(echo.port()),
       "oops{"},
      {"silent", {.mode = ProxyAnswer::Mode::kSilent}, InitFor(echo.port()), ""},
      {"outside host", {}, InitFor(echo.port(), "example.com"), R"({"status":"denied"})"},
      {"outside address", {}, InitFor(echo.port(), "10.1.2.3"), R"({"status":"denied"})"},
      {"bad request",
       {},
       R"({"host":"localhost","port":"22"})",
       R"({"message":"invalid proxy request","status":"error"})"},
      {"refused target", {}, InitFor(closed_port, "127.0.0.1"), R"("status":"error")"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    InstallProxyRoute(svc_, [&](const Request&) { return ProxyScript{.answer = tc.answer}; });
    WsClient c;
    ASSERT_TRUE(c.Dial(svc_.Port(), "/v1/plovets/box/proxy"));
    ASSERT_TRUE(c.Text(tc.init));
    if (!tc.want.empty()) {
      EXPECT_THAT(c.Read(), ::testing::HasSubstr(tc.want));
      EXPECT_TRUE(c.GotText());
    }
    // After the answer the route waits for the client: a close is answered with nothing
    // more sent.
    EXPECT_EQ(c.CloseAndReadRest(), "");
    EXPECT_TRUE(c.ec);
  }
  EXPECT_EQ(echo.accepted(), 0);
}

TEST_F(ProxyRouteTest, EndsAsScriptedWhenTheTargetCloses) {
  struct Case {
    int code;
    bool drop;
  };
  for (const Case tc : {Case{1000, false}, Case{1001, false}, Case{1011, false}, Case{0, true}}) {
    SCOPED_TRACE(tc.code);
    EchoTarget echo(/*close_after=*/5);
    InstallProxyRoute(svc_, [&](const Request&) {
      return ProxyScript{
          .inject_text = "mid-stream", .close_code = tc.code, .drop_at_end = tc.drop};
    });
    WsClient c;
    ASSERT_TRUE(c.Dial(svc_.Port(), "/v1/plovets/box/proxy"));
    ASSERT_TRUE(c.Text(InitFor(echo.port())));
    (void)c.Read();
    ASSERT_TRUE(c.Binary("hello"));
    std::vector<std::string> texts;
    EXPECT_EQ(c.ReadBytes(5, &texts), "hello");
    EXPECT_EQ(c.Read(), "mid-stream");  // after the first chunk
    EXPECT_TRUE(c.GotText());
    (void)c.Read();
    if (tc.drop) {
      EXPECT_TRUE(c.ec);
      EXPECT_NE(c.ec, websocket::error::closed);
    } else {
      EXPECT_EQ(c.ec, websocket::error::closed) << c.ec.message();
      EXPECT_EQ(c.ws.reason().code, tc.code);
    }
  }
}

TEST_F(ProxyRouteTest, AsksTheScriptOncePerUpgradeAndRefusesAsScripted) {
  std::atomic<int> calls{0};
  InstallProxyRoute(svc_, [&](const Request&) {
    ProxyScript sc;
    if (++calls == 1) sc.refuse = ErrorResponse(403, "forbidden", "no proxy");
    if (calls == 2) sc.answer = {.mode = ProxyAnswer::Mode::kStatus, .status = "busy"};
    return sc;
  });
  WsClient refused;
  EXPECT_FALSE(refused.Dial(svc_.Port(), "/v1/plovets/box/proxy"));
  EXPECT_EQ(refused.upgrade.result_int(), 403u);
  WsClient c;
  ASSERT_TRUE(c.Dial(svc_.Port(), "/v1/plovets/box/proxy"));
  ASSERT_TRUE(c.Text(InitFor(1)));
  EXPECT_EQ(c.Read(), R"({"status":"busy"})");
  EXPECT_EQ(calls, 2);
}

TEST_F(ProxyRouteTest, ParallelStreamsStayApart) {
  InstallProxyRoute(svc_);
  EchoTarget echo;
  constexpr int kStreams = 8;
  std::vector<std::thread> clients;
  std::vector<std::string> got(kStreams);
  for (int i = 0; i < kStreams; ++i) {
    clients.emplace_back([&, i] {
      WsClient c;
      if (!c.Dial(svc_.Port(), "/v1/plovets/box/proxy")) return;
      c.Text(InitFor(echo.port()));
      (void)c.Read();
      const std::string data = Pattern(256 * 1024, static_cast<unsigned>(i));
      // The route reads ahead of the target, so writing everything before reading cannot
      // stall.
      for (std::size_t off = 0; off < data.size(); off += 20000)
        c.Binary(data.substr(off, 20000));
      got[static_cast<std::size_t>(i)] = c.ReadBytes(data.size());
      c.ws.close(websocket::close_code::normal, c.ec);
    });
  }
  for (auto& t : clients)
    t.join();
  for (int i = 0; i < kStreams; ++i)
    EXPECT_TRUE(got[static_cast<std::size_t>(i)] == Pattern(256 * 1024, static_cast<unsigned>(i)))
        << "stream " << i;
  EXPECT_TRUE(echo.WaitEnded(kStreams));
}

}  // namespace
}  // namespace plovet::fakeservice
