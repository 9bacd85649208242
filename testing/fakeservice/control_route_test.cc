// Tests of the stand-in's control WebSocket route: operations one after another on one
// connection, release, attach, idle knobs and refusal.
#include "testing/fakeservice/control_route.h"

#include <algorithm>
#include <string>
#include <vector>

#include <boost/beast/websocket.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/fakeservice/ws_test_client.h"

namespace plovet::fakeservice {
namespace {

namespace websocket = boost::beast::websocket;
using testing::EchoTarget;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::WsClient;

constexpr const char* kPath = "/v1/plovets/box/control";
constexpr const char* kRelease = R"({"type":"release"})";

std::string ExecStart(const std::string& args) {
  return R"(control:{"args":)" + args + R"(,"op":"exec","type":"op.start"})";
}

std::string ProxyStart(std::uint16_t port) {
  return R"({"operation":"proxy","params":{"host":"localhost","keep_alive":true,"port":)" +
         std::to_string(port) + R"(},"type":"start"})";
}

// Output of a stream-mode run until its exit report.
struct RunOutput {
  std::string out;
  std::string err;
  std::string exit;
};

RunOutput ReadRun(WsClient& c) {
  RunOutput r;
  while (true) {
    const std::string m = c.Read();
    if (c.ec) break;
    if (c.GotText()) {
      r.exit = m;
      break;
    }
    if (!m.empty() && m[0] == '\x01') r.out += m.substr(1);
    if (!m.empty() && m[0] == '\x02') r.err += m.substr(1);
  }
  return r;
}

class ControlRouteTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(svc_.Start()); }
  FakeService svc_;
};

TEST_F(ControlRouteTest, RunsOperationsOneAfterAnotherOnOneConnection) {
  auto route = InstallControlRoute(svc_);
  EchoTarget echo;
  WsClient c;
  ASSERT_TRUE(c.Dial(svc_.Port(), kPath)) << c.ec.message();

  // A command with input: unprefixed binary messages, the single byte 4 ends the input.
  const std::string exec = ExecStart(
      R"({"cmd":["sh","-c","cat; echo $X; pwd >&2; exit 3"],"dir":"/","env":["X=1"],"path":"sh","stdin":"true"})");
  ASSERT_TRUE(c.Text(exec));
  ASSERT_TRUE(c.Binary("\x01raw "));  // a leading 1 is data here, not a stream number
  ASSERT_TRUE(c.Binary("input"));
  ASSERT_TRUE(c.Binary(std::string(1, '\x04')));
  const RunOutput run = ReadRun(c);
  EXPECT_EQ(run.out, "\x01raw input1\n");
  EXPECT_EQ(run.err, "/\n");
  EXPECT_EQ(run.exit, R"({"exit_code":3,"type":"exit"})");
  ASSERT_TRUE(c.Text(kRelease));
  ASSERT_TRUE(route->WaitForIdle(1));

  // A proxied stream on the same connection, ended by the release.
  ASSERT_TRUE(c.Text(ProxyStart(echo.port())));
  EXPECT_EQ(c.Read(), R"({"status":"connected","target":"127.0.0.1:)" +
                          std::to_string(echo.port()) + R"("})");
  ASSERT_TRUE(c.Binary(std::string(70000, 'p')));
  EXPECT_EQ(c.ReadBytes(70000), std::string(70000, 'p'));
  ASSERT_TRUE(c.Text(kRelease));
  EXPECT_TRUE(echo.WaitEnded(1));
  ASSERT_TRUE(route->WaitForIdle(1));

  EXPECT_THAT(route->Texts(), ElementsAre(exec, kRelease, ProxyStart(echo.port()), kRelease));
  EXPECT_EQ(route->Accepted(), 1);
  EXPECT_EQ(route->Open(), 1);
  const auto ops = route->Operations();
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].kind, ControlOperation::Kind::kExec);
  EXPECT_THAT(ops[0].exec.argv, ElementsAre("sh", "-c", "cat; echo $X; pwd >&2; exit 3"));
  EXPECT_THAT(ops[0].exec.env, ElementsAre("X=1"));
  EXPECT_TRUE(ops[0].exec.stdin_given);
  EXPECT_EQ(ops[1].kind, ControlOperation::Kind::kProxy);
  EXPECT_EQ(ops[1].target.port, echo.port());
  EXPECT_EQ(ops[1].sequence, 1);
  EXPECT_TRUE(route->Connections().at(0).idle_messages.empty());
}

TEST_F(ControlRouteTest, InputForACommandThatStoppedReadingIsDropped) {
  auto route = InstallControlRoute(svc_);
  WsClient c;
  ASSERT_TRUE(c.Dial(svc_.Port(), kPath));
  ASSERT_TRUE(c.Text(ExecStart(R"({"cmd":["head","-c","3"],"path":"head","stdin":"true"})")));
  ASSERT_TRUE(c.Binary("abc"));
  const RunOutput run = ReadRun(c);
  EXPECT_EQ(run.out, "abc");
  EXPECT_EQ(run.exit, R"({"exit_code":0,"type":"exit"})");
  // The pipe has no reader now: the write must fail quietly, not stop the service.
  ASSERT_TRUE(c.Binary("more"));
  ASSERT_TRUE(c.Binary(std::string(1, '\x04')));
  ASSERT_TRUE(c.Text(kRelease));
  EXPECT_TRUE(route->WaitForIdle(1));
}

TEST_F(ControlRouteTest, RunsACommandInATerminalWithRawInputAndOutput) {
  auto route = InstallControlRoute(svc_);
  WsClient c;
  ASSERT_TRUE(c.Dial(svc_.Port(), kPath));
  ASSERT_TRUE(c.Text(ExecStart(
      R"({"cmd":["sh","-c","read x; echo got:$x; exit 4"],"path":"sh","stdin":"true","tty":"true"})")));
  ASSERT_TRUE(c.Binary("hi\r"));
  std::string screen;
  std::string exit;
  while (exit.empty()) {
    const std::string m = c.Read();
    ASSERT_FALSE(c.ec) << c.ec.message();
    (c.GotText() ? exit : screen) += m;
  }
  EXPECT_THAT(screen, HasSubstr("got:hi\r\n"));
  EXPECT_EQ(exit, R"({"exit_code":4,"type":"exit"})");
  ASSERT_TRUE(c.Text(kRelease));
  EXPECT_TRUE(route->WaitForIdle(1));
  EXPECT_TRUE(route->Operations().at(0).exec.tty);
}

TEST_F(ControlRouteTest, ReleaseEndsARunningCommandAndSendsTheLateMessages) {
  auto route = InstallControlRoute(
      svc_, {.late_messages = {{WsMessage::Kind::kText, R"({"type":"exit","exit_code":9})"},
                               {WsMessage::Kind::kBinary, "\x01stale"}}});
  WsClient c;
  ASSERT_TRUE(c.Dial(svc_.Port(), kPath));
  ASSERT_TRUE(c.Text(ExecStart(R"({"cmd":["sh","-c","echo started; exec sleep 600"]})")));
  EXPECT_EQ(c.Read(), "\x01started\n");
  ASSERT_TRUE(c.Text(kRelease));
  // The late messages come at once, and nothing of the killed run follows them.
  EXPECT_EQ(c.Read(), R"({"type":"exit","exit_code":9})");
  EXPECT_EQ(c.Read(), "\x01stale");
  ASSERT_TRUE(route->WaitForIdle(1));
  EXPECT_EQ(route->SendToIdle("keepalive"), 1);
  EXPECT_EQ(c.Read(), "keepalive");
}

TEST_F(ControlRouteTest, ReleaseEndsACommandThatIgnoresItsInput) {
  auto route = InstallControlRoute(svc_);
  for (const bool tty : {false, true}) {
    SCOPED_TRACE(tty ? "terminal" : "pipes");
    const std::size_t texts = route->Texts().size();
    WsClient c;
    ASSERT_TRUE(c.Dial(svc_.Port(), kPath));
    ASSERT_TRUE(c.Text(ExecStart(std::string(R"({"cmd":["sleep","600"],"stdin":"true")") +
                                 (tty ? R"(,"tty":"true"})" : "}"))));
    // Far more than a pipe or a terminal holds unread.
    for (int i = 0; i < 16; ++i)
      ASSERT_TRUE(c.Binary(std::string(64 * 1024, 'i')));
    ASSERT_TRUE(c.Text(kRelease));
    ASSERT_TRUE(route->WaitForTexts(texts + 2));
    EXPECT_TRUE(route->WaitForIdle(1));
    c.ws.close(websocket::close_code::normal, c.ec);
    ASSERT_TRUE(route->WaitForOpen(0));
  }
}

TEST_F(ControlRouteTest, AttachSendsTheNoticeAndSessionInformationFirst) {
  auto route = InstallControlRoute(svc_, {.script = [](const ControlOperation& op) {
                                     ControlScript sc;
                                     sc.preamble = {{WsMessage::Kind::kText, "control:attached"}};
                                     if (op.sequence == 1) {
                                       sc.frames = {{{WsMessage::Kind::kBinary, "screen"}}};
                                       sc.session_tty = false;
                                       sc.drop_at_end = true;
                                     }
                                     return sc;
                                   }});
  WsClient c;
  ASSERT_TRUE(c.Dial(svc_.Port(), kPath));
  const std::string attach = ExecStart(R"({"cmd":[""],"id":"s-9","path":"","tty":"true"})");
  ASSERT_TRUE(c.Text(attach));
  EXPECT_EQ(c.Read(), "control:attached");
  EXPECT_EQ(c.Read(), R"({"type":"session_info","session_id":"s-9","tty":true})");
  EXPECT_EQ(c.Read(), R"({"type":"exit","exit_code":0})");
  ASSERT_TRUE(c.Text(kRelease));
  ASSERT_TRUE(route->WaitForIdle(1));

  // Scripted frames instead of the exit, then a drop.
  ASSERT_TRUE(c.Text(attach));
  EXPECT_EQ(c.Read(), "control:attached");
  EXPECT_EQ(c.Read(), R"({"type":"session_info","session_id":"s-9","tty":false})");
  EXPECT_EQ(c.Read(), "screen");
  c.Read();
  EXPECT_TRUE(c.ec);
  EXPECT_NE(c.ec, websocket::error::closed);
  EXPECT_EQ(route->Operations().at(0).exec.session_id, "s-9");
}

TEST_F(ControlRouteTest, ProxyAnswersAsScriptedAndTheTargetsEndClosesTheConnection) {
  auto route = InstallControlRoute(svc_, {.script = [](const ControlOperation& op) {
                                     ControlScript sc;
                                     if (op.sequence == 0) {
                                       sc.answer.mode = ProxyAnswer::Mode::kStatus;
                                     }
                                     return sc;
                                   }});
  EchoTarget echo(/*close_after=*/3);
  WsClient c;
  ASSERT_TRUE(c.Dial(svc_.Port(), kPath));
  ASSERT_TRUE(c.Text(ProxyStart(echo.port())));
  EXPECT_EQ(c.Read(), R"({"status":"denied"})");
  // After a failed answer the client releases and may start again.
  ASSERT_TRUE(c.Text(kRelease));
  ASSERT_TRUE(route->WaitForIdle(1));
  ASSERT_TRUE(c.Text(ProxyStart(echo.port())));
  EXPECT_THAT(c.Read(), HasSubstr(R"("status":"connected")"));
  ASSERT_TRUE(c.Binary("abc"));
  EXPECT_EQ(c.ReadBytes(3), "abc");
  c.Read();
  EXPECT_EQ(c.ec, websocket::error::closed) << c.ec.message();
  EXPECT_EQ(c.ws.reason().code, 1000);
  EXPECT_EQ(echo.accepted(), 1);
}

TEST_F(ControlRouteTest, IdleConnectionsGetKeepalivesAndCanBeDroppedOrRefused) {
  auto route = InstallControlRoute(svc_);
  EchoTarget echo;
  WsClient idle;
  WsClient busy;
  ASSERT_TRUE(idle.Dial(svc_.Port(), kPath));
  ASSERT_TRUE(busy.Dial(svc_.Port(), kPath));
  ASSERT_TRUE(route->WaitForIdle(2));
  EXPECT_EQ(route->SendToIdle(R"({"type":"dial"})"), 2);
  EXPECT_EQ(idle.Read(), R"({"type":"dial"})");
  EXPECT_EQ(busy.Read(), R"({"type":"dial"})");
  // Anything but a start message leaves a connection idle and is kept for assertions.
  ASSERT_TRUE(idle.Text("chatter"));
  ASSERT_TRUE(idle.Text(kRelease));
  ASSERT_TRUE(route->WaitForTexts(2));

  ASSERT_TRUE(busy.Text(ProxyStart(echo.port())));
  (void)busy.Read();
  ASSERT_TRUE(route->WaitForIdle(1));
  EXPECT_EQ(route->DropIdle(), 1);
  idle.Read();
  EXPECT_TRUE(idle.ec);
  EXPECT_NE(idle.ec, websocket::error::closed);
  // The busy connection is untouched.
  ASSERT_TRUE(busy.Binary("still"));
  EXPECT_EQ(busy.ReadBytes(5), "still");

  route->SetRefuse(ErrorResponse(503, "unavailable", "no control"));
  WsClient refused;
  EXPECT_FALSE(refused.Dial(svc_.Port(), kPath));
  EXPECT_EQ(refused.upgrade.result_int(), 503u);
  route->SetRefuse(std::nullopt);
  WsClient again;
  EXPECT_TRUE(again.Dial(svc_.Port(), kPath));
  ASSERT_TRUE(route->WaitForIdle(1));

  EXPECT_EQ(route->Accepted(), 3);
  EXPECT_TRUE(route->WaitForOpen(2));
  // Connections register from their own handlers, so two dialled in a row may be listed in
  // either order: tell them apart by what happened on them.
  const auto conns = route->Connections();
  ASSERT_EQ(conns.size(), 3u);
  const auto find = [&](auto pred) {
    return std::find_if(conns.begin(), conns.end(), pred);
  };
  const auto dropped = find([](const auto& c) { return !c.idle_messages.empty(); });
  ASSERT_NE(dropped, conns.end());
  EXPECT_FALSE(dropped->open);
  ASSERT_EQ(dropped->idle_messages.size(), 2u);
  EXPECT_EQ(dropped->idle_messages[0].data, "chatter");
  EXPECT_EQ(dropped->idle_messages[1].data, kRelease);
  const auto used = find([](const auto& c) { return c.operations == 1; });
  ASSERT_NE(used, conns.end());
  EXPECT_FALSE(used->idle);
  EXPECT_EQ(std::count_if(conns.begin(), conns.end(),
                          [](const auto& c) { return c.idle && c.open && c.operations == 0; }),
            1);
}

}  // namespace
}  // namespace plovet::fakeservice
