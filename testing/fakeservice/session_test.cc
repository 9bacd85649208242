// Tests of the exec routes with a world: sessions registered per plovet, kept across a dropped
// connection for their grace period, refused attaches, and the request log's redaction.
#include "testing/fakeservice/session.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "testing/fakeservice/admin_route.h"
#include "testing/fakeservice/exec_route.h"
#include "testing/fakeservice/plovet_routes.h"
#include "testing/fakeservice/proxy_route.h"
#include "testing/fakeservice/ws_test_client.h"

namespace plovet::fakeservice {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class ExecWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(svc_.Start());
    RegisterPlovetRoutes(svc_, world_);
    InstallExecRoute(svc_, ExecRouteOptions{.world = world_});
    world_->PutPlovet(base::Json{{"name", "box"}});
  }
  void TearDown() override { svc_.Stop(); }

  // The session ID from the first message of an exec connection.
  static std::string SessionID(testing::WsClient& c) {
    const auto info = nlohmann::json::parse(c.Read(), nullptr, false);
    if (!info.is_object() || info.value("type", "") != "session_info") return {};
    const auto& id = info["session_id"];
    return id.is_string() ? id.get<std::string>() : id.dump();
  }

  FakeService svc_;
  std::shared_ptr<PlovetState> world_ =
      std::make_shared<PlovetState>(PlovetStateOptions{.known_plovets_only = true});
};

TEST_F(ExecWorldTest, DroppedSessionsLiveForTheirGraceWithOrWithoutATerminal) {
  world_->Registry().SetDetachGrace(Millis{60000});
  testing::WsClient tty;
  ASSERT_TRUE(tty.Dial(svc_.Port(),
                       "/v1/plovets/box/exec?cmd=sh&cmd=-c&cmd=echo+up%3Bsleep+30&path=sh&"
                       "stdin=false&tty=true"));
  const std::string tty_id = SessionID(tty);
  ASSERT_EQ(tty_id, "1");  // numbers by default
  EXPECT_THAT(tty.Read(), HasSubstr("up"));
  testing::WsClient piped;
  ASSERT_TRUE(
      piped.Dial(svc_.Port(), "/v1/plovets/box/exec?cmd=sleep&cmd=30&path=sleep&stdin=false"));
  const std::string piped_id = SessionID(piped);
  ASSERT_EQ(world_->Registry().Running("box").size(), 2U);
  // The session information goes out just before the connection is attached.
  auto piped_session = world_->Registry().Find("box", piped_id);
  ASSERT_NE(piped_session, nullptr);
  for (int i = 0; i < 1000 && !piped_session->Attached(); ++i)
    std::this_thread::sleep_for(Millis{10});

  EXPECT_EQ(world_->Registry().DropConnections(), 2);
  for (int i = 0; i < 1000 && piped_session->Attached(); ++i)
    std::this_thread::sleep_for(Millis{10});
  EXPECT_FALSE(piped_session->Attached());
  EXPECT_FALSE(piped_session->Ended());
  auto tty_session = world_->Registry().Find("box", tty_id);
  ASSERT_NE(tty_session, nullptr);
  EXPECT_FALSE(tty_session->Ended());
  // Attached again within the grace; once detached again the (now short) grace runs out, for the
  // session without a terminal too.
  testing::WsClient again;
  ASSERT_TRUE(again.Dial(svc_.Port(), "/v1/plovets/box/exec/" + tty_id + "?stdin=false&tty=true"));
  EXPECT_EQ(SessionID(again), tty_id);
  testing::WsClient piped_again;
  ASSERT_TRUE(piped_again.Dial(svc_.Port(), "/v1/plovets/box/exec/" + piped_id + "?stdin=false"));
  EXPECT_EQ(SessionID(piped_again), piped_id);
  EXPECT_FALSE(tty_session->Ended());
  EXPECT_FALSE(piped_session->Ended());
  world_->Registry().SetDetachGrace(Millis{100});
  again.ws.next_layer().close();
  piped_again.ws.next_layer().close();
  EXPECT_TRUE(tty_session->WaitEnded(Millis{10000}));
  EXPECT_TRUE(piped_session->WaitEnded(Millis{10000}));
  EXPECT_TRUE(world_->Registry().Running("box").empty());
}

TEST_F(ExecWorldTest, InputReachesASlowReaderWholeAndInOrder) {
  // The command reads only after a while: the first input fills its pipe and the rest waits in
  // the service's queue, and input that comes once it reads must not overtake what waits there.
  testing::WsClient c;
  ASSERT_TRUE(c.Dial(svc_.Port(),
                     "/v1/plovets/box/exec?cmd=sh&cmd=-c&cmd=sleep+0.1%3Bexec+cat&path=sh&"
                     "stdin=true"));
  ASSERT_FALSE(SessionID(c).empty());
  std::string sent;
  for (std::size_t i = 0; sent.size() < (std::size_t{3} << 20); ++i) {
    // Pieces of many sizes, each byte telling its place in the whole stream.
    std::string frame(1 + 1 + (i * 7919) % 70000, '\0');
    for (std::size_t k = 1; k < frame.size(); ++k)
      frame[k] = static_cast<char>((sent.size() + k) * 131 % 251);
    ASSERT_TRUE(c.Binary(frame));
    sent.append(frame, 1);
    // Spread over the time before and after the command starts reading.
    if (i % 16 == 15) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(c.Binary(std::string(1, '\x04')));
  std::string got;
  for (;;) {
    const std::string m = c.Read();
    if (c.ec || c.GotText() || m.empty() || m[0] != '\x01') break;
    got.append(m, 1);
  }
  EXPECT_EQ(got.size(), sent.size());
  EXPECT_TRUE(got == sent) << "the output differs from the input";
}

// A second client attaching to a running session takes it over: the first connection is closed
// with a close frame (it would otherwise stay open and silent), the session runs on, and its
// output goes to the second.
TEST_F(ExecWorldTest, AnAttachClosesTheConnectionItTakesTheSessionFrom) {
  testing::WsClient first;
  ASSERT_TRUE(first.Dial(svc_.Port(),
                         "/v1/plovets/box/exec?cmd=sh&cmd=-c&cmd=read+x%3Becho+got+%24x&path=sh&"
                         "stdin=true"));
  const std::string id = SessionID(first);
  auto session = world_->Registry().Find("box", id);
  ASSERT_NE(session, nullptr);
  for (int i = 0; i < 1000 && !session->Attached(); ++i)
    std::this_thread::sleep_for(Millis{10});
  testing::WsClient second;
  ASSERT_TRUE(second.Dial(svc_.Port(), "/v1/plovets/box/exec/" + id + "?stdin=true"));
  EXPECT_EQ(SessionID(second), id);

  // The bound: a first connection left open would keep the read below waiting for ever.
  std::atomic<bool> read_done{false};
  std::thread bound([&] {
    for (int i = 0; i < 1000 && !read_done; ++i)
      std::this_thread::sleep_for(Millis{10});
    if (!read_done) ::shutdown(first.ws.next_layer().native_handle(), SHUT_RDWR);
  });
  EXPECT_EQ(first.Read(), "");
  read_done = true;
  bound.join();
  EXPECT_EQ(first.ec, boost::beast::websocket::error::closed) << first.ec.message();
  EXPECT_EQ(first.ws.reason().code, boost::beast::websocket::close_code::normal);
  EXPECT_FALSE(session->Ended());
  ASSERT_TRUE(second.Binary(std::string(1, '\0') + "two\n"));
  EXPECT_EQ(second.Read(), "\x01got two\n");
  EXPECT_EQ(second.Read(), R"({"exit_code":0,"type":"exit"})");
}

TEST_F(ExecWorldTest, AttachRefusesUnknownPlovetsAndSessionsAndEndedOnes) {
  world_->Registry().SetIDStyle(/*text=*/true, 1000000);
  testing::WsClient c;
  ASSERT_TRUE(c.Dial(svc_.Port(), "/v1/plovets/box/exec?cmd=true&path=true&stdin=false"));
  const std::string id = SessionID(c);
  EXPECT_EQ(id, "s-1000000");
  EXPECT_EQ(c.Read(), R"({"exit_code":0,"type":"exit"})");
  auto session = world_->Registry().Find("box", id);
  ASSERT_NE(session, nullptr);
  ASSERT_TRUE(session->WaitEnded(Millis{10000}));

  struct Case {
    std::string target;
    unsigned status;
  };
  for (const Case& tc : {Case{"/v1/plovets/box/exec/" + id + "?stdin=false", 410},
                         Case{"/v1/plovets/box/exec?id=" + id + "&stdin=false", 410},
                         Case{"/v1/plovets/box/exec/s-9?stdin=false", 404},
                         Case{"/v1/plovets/nobox/exec?cmd=true&path=true&stdin=false", 404}}) {
    SCOPED_TRACE(tc.target);
    testing::WsClient refused;
    EXPECT_FALSE(refused.Dial(svc_.Port(), tc.target));
    EXPECT_EQ(refused.upgrade.result_int(), tc.status);
  }
}

TEST(ProxyRouteWorld, APlovetsLocalhostIsItsOwnLoopbackAddress) {
  FakeService svc;
  ASSERT_FALSE(svc.Start());
  auto world = std::make_shared<PlovetState>(
      PlovetStateOptions{.known_plovets_only = true, .localhost_address = "127.0.0.2"});
  world->PutPlovet(base::Json{{"name", "box"}});
  InstallProxyRoute(svc, ProxyRouteOptions{.world = world});
  // A port open inside the plovet: listening on its own address only.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(0x7f000002);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(fd, 4), 0);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  const int port = ntohs(addr.sin_port);

  testing::WsClient c;
  ASSERT_TRUE(c.Dial(svc.Port(), "/v1/plovets/box/proxy"));
  ASSERT_TRUE(c.Text(R"({"host":"localhost","port":)" + std::to_string(port) + "}"));
  EXPECT_EQ(c.Read(),
            R"({"status":"connected","target":"127.0.0.2:)" + std::to_string(port) + R"("})");
  testing::WsClient unknown;
  EXPECT_FALSE(unknown.Dial(svc.Port(), "/v1/plovets/nobox/proxy"));
  EXPECT_EQ(unknown.upgrade.result_int(), 404U);
  c.ws.next_layer().close();
  svc.Stop();
  ::close(fd);
}

TEST(RequestLogJSON, RedactsCredentialsAndKeepsEverythingElse) {
  Request r;
  r.method = "GET";
  r.target = "/v1/plovets?prefix=a";
  r.headers = {{"Authorization", "Bearer sekrit"},
               {"X-Stand-In-Secret", "adm1n"},
               {"Zam-Client-Token", "tok"},
               {"User-Agent", "plovets-x-sdk/1.0"}};
  r.body = "body";
  const std::string log = RequestLogJSON({r});
  EXPECT_THAT(log, Not(HasSubstr("sekrit")));
  EXPECT_THAT(log, Not(HasSubstr("adm1n")));
  EXPECT_THAT(log, Not(HasSubstr("\"tok\"")));
  const auto j = nlohmann::json::parse(log);
  EXPECT_EQ(j[0]["headers"][0]["value"], "Bearer <redacted>");
  EXPECT_EQ(j[0]["headers"][1]["value"], "<redacted>");
  EXPECT_EQ(j[0]["headers"][3]["value"], "plovets-x-sdk/1.0");
  EXPECT_EQ(j[0]["target"], "/v1/plovets?prefix=a");
  EXPECT_EQ(j[0]["body"], "body");
}

}  // namespace
}  // namespace plovet::fakeservice
