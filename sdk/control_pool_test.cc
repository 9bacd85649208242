// The control pool against a scripted control endpoint of the stand-in: lending, probing,
// draining, the cap, idle traffic and the read queue's hand-over between operations.
#include "sdk/control_pool.h"

#include <atomic>
#include <condition_variable>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sdk/client.h"
#include "testing/fakeservice/fake_service.h"

namespace plovet::plovets {
namespace {

namespace fs = plovet::fakeservice;
using ::testing::HasSubstr;

bool PollUntil(const std::function<bool()>& cond) {
  for (int i = 0; i < 500; ++i) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return cond();
}

// A control endpoint that answers a few test commands and records what each connection got:
//   "burst:N"  sends N binary messages "0" .. "N-1"
//   "say:T"    sends the text T
//   "release"  is recorded; then the connection sends whatever `after_release` holds
// It can talk to or drop every connection from the test.
class ControlServer {
 public:
  explicit ControlServer(fs::FakeService& svc) {
    svc.HandleWebSocket(
        "/v1/plovets/*/control", [this](fs::WsConnection& ws) { Serve(ws); },
        [this](const fs::Request&) {
          std::unique_lock lock(mu_);
          ++upgrades_;
          cv_.notify_all();
          cv_.wait(lock, [&] { return !hold_upgrades_; });
          fs::WsUpgrade up;
          up.refuse = refuse_;
          up.silent = silent_;
          return up;
        });
  }
  ~ControlServer() {
    const std::lock_guard lock(mu_);
    hold_upgrades_ = false;
    silent_ = false;
    cv_.notify_all();
  }
  ControlServer(const ControlServer&) = delete;
  ControlServer& operator=(const ControlServer&) = delete;
  ControlServer(ControlServer&&) = delete;
  ControlServer& operator=(ControlServer&&) = delete;

  void Refuse(fs::Response r) {
    const std::lock_guard lock(mu_);
    refuse_ = std::move(r);
  }
  void HoldUpgrades(bool hold) {
    const std::lock_guard lock(mu_);
    hold_upgrades_ = hold;
    cv_.notify_all();
  }
  // While on, new connections are never read from: what the client writes stays in the
  // socket buffers once they are full.
  void Silence(bool on) {
    const std::lock_guard lock(mu_);
    silent_ = on;
    cv_.notify_all();
  }
  bool WaitForUpgrades(int n) {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, std::chrono::seconds(10), [&] { return upgrades_ >= n; });
  }
  int Upgrades() {
    const std::lock_guard lock(mu_);
    return upgrades_;
  }
  void AfterRelease(std::vector<fs::WsMessage> m) {
    const std::lock_guard lock(mu_);
    after_release_ = std::move(m);
  }
  // Sends `text` on every connection, or drops them all.
  void Broadcast(std::string text) { Command({false, std::move(text)}); }
  void DropAll() { Command({true, {}}); }
  // Waits until `n` connections are being served (their commands can reach them).
  bool WaitForServing(std::size_t n) {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, std::chrono::seconds(10), [&] { return queues_.size() >= n; });
  }
  std::vector<std::string> Received() {
    const std::lock_guard lock(mu_);
    return received_;
  }

 private:
  struct Cmd {
    bool drop = false;
    std::string text{};
  };
  void Command(const Cmd& c) {
    const std::lock_guard lock(mu_);
    for (auto& q : queues_)
      q->push_back(c);
  }
  void Serve(fs::WsConnection& ws) {
    {
      std::unique_lock lock(mu_);
      if (silent_) {
        cv_.wait(lock, [&] { return !silent_; });
        return;
      }
    }
    auto queue = std::make_shared<std::vector<Cmd>>();
    {
      const std::lock_guard lock(mu_);
      queues_.push_back(queue);
      cv_.notify_all();
    }
    for (;;) {
      std::vector<Cmd> cmds;
      std::vector<fs::WsMessage> late;
      {
        const std::lock_guard lock(mu_);
        cmds.swap(*queue);
      }
      for (const auto& c : cmds) {
        if (c.drop) {
          ws.Drop();
          return;
        }
        (void)ws.WriteText(c.text);
      }
      auto m = ws.ReadMessage(fs::Millis{10});
      if (!m.ok()) {
        if (base::Is(m.error(), base::kDeadlineExceeded)) continue;
        return;
      }
      {
        const std::lock_guard lock(mu_);
        received_.push_back(m->data);
        if (m->data == R"({"type":"release"})") late = after_release_;
      }
      if (m->data.starts_with("burst:")) {
        const int n = std::stoi(m->data.substr(6));
        for (int i = 0; i < n; ++i)
          (void)ws.WriteBinary(std::to_string(i));
      } else if (m->data.starts_with("say:")) {
        (void)ws.WriteText(m->data.substr(4));
      }
      for (const auto& l : late) {
        if (l.kind == fs::WsMessage::Kind::kText) {
          (void)ws.WriteText(l.data);
        } else {
          (void)ws.WriteBinary(l.data);
        }
      }
    }
  }

  std::mutex mu_;
  std::condition_variable cv_;
  int upgrades_ = 0;
  bool hold_upgrades_ = false;
  bool silent_ = false;
  std::optional<fs::Response> refuse_{};
  std::vector<fs::WsMessage> after_release_{};
  std::vector<std::shared_ptr<std::vector<Cmd>>> queues_{};
  std::vector<std::string> received_{};
};

class ControlPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(svc_.Start());
    client_ = New("tok", {WithBaseURL(svc_.BaseURL())});
  }
  // The service's connection threads use the server's state: stop them before it goes.
  void TearDown() override {
    server_.HoldUpgrades(false);
    server_.Silence(false);
    svc_.Stop();
  }
  // The next message of an operation on `c`, or an error after two seconds.
  static base::Result<net::Message> Next(ControlConnection& c) {
    auto r = c.ReadQueue().RecvFor({}, std::chrono::seconds(2));
    if (!r) return base::New("no message");
    return *r;
  }
  static void Write(ControlConnection& c, std::string_view text) {
    ASSERT_FALSE(c.Conn()->WriteText({}, text));
  }

  fs::FakeService svc_;
  ControlServer server_{svc_};
  std::shared_ptr<Client> client_;
};

TEST(PlovetWebSocketURL, ReplacesThePathAndReencodesTheBaseQuery) {
  struct Case {
    std::string base, want;
  };
  const std::vector<Case> cases = {
      {"http://h:8080/api", "ws://h:8080/v1/plovets/a%2Fb/control"},
      {"https://h", "wss://h/v1/plovets/a%2Fb/control"},
      // A raw space (or anything else the query may not carry as it stands) is escaped, so the
      // request line cannot be split.
      {"http://h/?b=x y&a=1", "ws://h/v1/plovets/a%2Fb/control?a=1&b=x+y"},
      {"http://h/?k=%41", "ws://h/v1/plovets/a%2Fb/control?k=A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    auto client = New("tok", {WithBaseURL(c.base), WithDisableControl()});
    auto url = PlovetWebSocketURL(*client, "a/b", "control");
    ASSERT_TRUE(url.ok()) << url.error().Message();
    EXPECT_EQ(*url, c.want);
  }
}

TEST_F(ControlPoolTest, OneNameGivesOnePoolEvenWhenAskedAtOnce) {
  std::vector<std::shared_ptr<ControlPool>> got(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < got.size(); ++i) {
    threads.emplace_back([&, i] { got[i] = client_->GetOrCreatePool("box"); });
  }
  for (auto& t : threads)
    t.join();
  for (const auto& p : got)
    EXPECT_EQ(p, got[0]);
  EXPECT_NE(client_->GetOrCreatePool("other"), got[0]);
  EXPECT_FALSE(client_->Close());
  EXPECT_NE(client_->GetOrCreatePool("box"), got[0]);
}

TEST_F(ControlPoolTest, TheProbeKeepsItsConnectionForTheFirstCheckout) {
  auto handle = client_->Plovet("box");
  ASSERT_TRUE(handle->ControlAvailable());
  EXPECT_EQ(server_.Upgrades(), 1);
  auto req = svc_.Requests().back();
  EXPECT_EQ(req.target, "/v1/plovets/box/control");
  EXPECT_EQ(req.Header("Authorization"), "Bearer tok");
  EXPECT_EQ(req.Header("User-Agent"), std::string(kSDKUserAgent));

  handle->EnsureControlSupport({});  // probed already: no second dial
  auto pool = client_->GetOrCreatePool("box");
  auto conn = pool->Checkout({});
  ASSERT_TRUE(conn.ok()) << conn.error().Message();
  EXPECT_EQ(server_.Upgrades(), 1);
  EXPECT_TRUE((*conn)->Busy());

  // A control-less client never dials.
  auto off = New("tok", {WithBaseURL(svc_.BaseURL()), WithDisableControl()});
  EXPECT_FALSE(off->Plovet("box")->ControlAvailable());
  EXPECT_EQ(server_.Upgrades(), 1);
}

TEST_F(ControlPoolTest, ARefusedProbeLeavesTheHandleDirectAndDialsExplainWhy) {
  server_.Refuse(fs::JSONResponse(403, R"({"error":"forbidden"})"));
  EXPECT_FALSE(client_->Plovet("box")->ControlAvailable());
  auto dialed = client_->GetOrCreatePool("box")->Dial({});
  ASSERT_FALSE(dialed.ok());
  EXPECT_EQ(
      dialed.error().Message(),
      R"(failed to dial control connection: websocket: bad handshake (HTTP 403: {"error":"forbidden"}))");

  auto nowhere = New("tok", {WithBaseURL("http://127.0.0.1:1")});
  auto refused = nowhere->GetOrCreatePool("box")->Dial({});
  ASSERT_FALSE(refused.ok());
  EXPECT_THAT(refused.error().Message(),
              HasSubstr("failed to dial control connection: dial tcp 127.0.0.1:1"));
  auto bad = New("tok", {WithBaseURL("http://[::1")});
  EXPECT_THAT(bad->GetOrCreatePool("box")->Dial({}).error().Message(),
              HasSubstr("invalid base URL: "));
}

TEST_F(ControlPoolTest, ConnectionsAreReusedAndEachOperationSeesOnlyItsOwnMessages) {
  auto pool = client_->GetOrCreatePool("box");
  server_.AfterRelease({{fs::WsMessage::Kind::kText, R"({"type":"exit","exit_code":9})"},
                        {fs::WsMessage::Kind::kBinary, "late"}});
  auto first = pool->Checkout({});
  ASSERT_TRUE(first.ok());
  // The operation leaves messages unread behind it.
  Write(**first, "burst:3");
  ASSERT_TRUE(PollUntil([&] { return (*first)->ReadQueue().Size() == 3; }));
  ASSERT_FALSE((*first)->SendRelease());
  pool->Checkin(*first);
  EXPECT_FALSE((*first)->Busy());
  EXPECT_EQ((*first)->ReadQueue().Size(), 0U);
  // The messages the service sends after the release reach nobody.
  ASSERT_TRUE(PollUntil([&] { return server_.Received().size() == 2; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));

  auto second = pool->Checkout({});
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(*second, *first);
  EXPECT_EQ(server_.Upgrades(), 1);
  Write(**second, "say:hello");
  auto m = Next(**second);
  ASSERT_TRUE(m.ok()) << m.error().Message();
  EXPECT_EQ(m->type, net::MessageType::kText);
  EXPECT_EQ(m->data, "hello");
  EXPECT_EQ((*second)->ReadQueue().Size(), 0U);
}

// A release stuck behind a write the service never takes fails at the close write deadline, and
// the pool closes that connection instead of lending it again.
TEST_F(ControlPoolTest, AReleaseThatCannotGoOutInTimeClosesTheConnection) {
  struct Restore {
    base::Tuning saved = base::GetTuning();
    ~Restore() { base::GetTuning() = saved; }
  } restore;
  base::GetTuning().close_write_deadline = std::chrono::milliseconds(200);
  server_.Silence(true);
  auto pool = client_->GetOrCreatePool("box");
  auto conn = pool->Checkout({});
  ASSERT_TRUE(conn.ok());
  // Far more than the socket buffers hold, queued ahead of the release: it keeps going out
  // while the service reads nothing.
  auto big_done = std::make_shared<base::Event>();
  (*conn)->Conn()->PostMessage(
      net::MessageType::kBinary, std::make_shared<const std::string>(std::size_t{64} << 20, 'x'),
      base::Context::Background(), [big_done](const base::Error&) { big_done->Fire(); });
  std::thread releasing([&] { pool->Release(*conn); });
  const bool closed = (*conn)->Closed().WaitFor(std::chrono::seconds(5));
  // A release without its deadline would wait for ever: end it so the test can report.
  if (!closed) (*conn)->Close();
  releasing.join();
  EXPECT_TRUE(closed);
  EXPECT_TRUE(big_done->WaitFor(std::chrono::seconds(5)));
  server_.Silence(false);
  auto next = pool->Checkout({});
  ASSERT_TRUE(next.ok()) << next.error().Message();
  EXPECT_NE(*next, *conn);
  EXPECT_EQ(server_.Upgrades(), 2);
}

TEST_F(ControlPoolTest, AFullReadQueuePausesReadingWithoutLosingMessages) {
  auto pool = client_->GetOrCreatePool("box");
  auto conn = pool->Checkout({});
  ASSERT_TRUE(conn.ok());
  Write(**conn, "burst:2500");
  ASSERT_TRUE(PollUntil([&] { return (*conn)->ReadQueue().Size() == kControlReadQueue; }));
  for (int i = 0; i < 2500; ++i) {
    auto m = Next(**conn);
    ASSERT_TRUE(m.ok()) << i;
    ASSERT_EQ(m->data, std::to_string(i));
  }
}

TEST_F(ControlPoolTest, IdleConnectionsDropWhatTheyHearAndAnswerNothing) {
  auto pool = client_->GetOrCreatePool("box");
  auto conn = pool->Checkout({});
  ASSERT_TRUE(conn.ok());
  pool->Checkin(*conn);
  ASSERT_TRUE(server_.WaitForServing(1));
  server_.Broadcast(R"({"type":"keepalive"})");
  server_.Broadcast(R"({"type":"dial"})");
  server_.Broadcast("anything");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(server_.Received().empty());
  auto again = pool->Checkout({});
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, *conn);
  EXPECT_EQ((*again)->ReadQueue().Size(), 0U);
}

TEST_F(ControlPoolTest, AConnectionTheServiceDropsIsClosedAndReplacedAtCheckout) {
  auto pool = client_->GetOrCreatePool("box");
  auto a = pool->Checkout({});
  auto b = pool->Checkout({});
  ASSERT_TRUE(a.ok() && b.ok());
  pool->Checkin(*a);
  pool->Checkin(*b);
  EXPECT_EQ(pool->Size(), 2U);
  ASSERT_TRUE(server_.WaitForServing(2));
  server_.DropAll();
  EXPECT_TRUE((*a)->Closed().WaitFor(std::chrono::seconds(5)));
  EXPECT_TRUE((*b)->Closed().WaitFor(std::chrono::seconds(5)));
  (*a)->Close();  // closing again is harmless
  (*a)->Close();
  auto c = pool->Checkout({});
  ASSERT_TRUE(c.ok());
  EXPECT_NE(*c, *a);
  EXPECT_NE(*c, *b);
  EXPECT_EQ(pool->Size(), 1U);
  EXPECT_EQ(server_.Upgrades(), 3);
}

TEST_F(ControlPoolTest, TheCapCountsDialsInFlight) {
  auto pool = client_->GetOrCreatePool("box");
  std::vector<std::shared_ptr<ControlConnection>> busy;
  for (int i = 0; i < 99; ++i) {
    auto c = pool->Checkout({});
    ASSERT_TRUE(c.ok()) << c.error().Message();
    busy.push_back(*c);
  }
  server_.HoldUpgrades(true);
  base::Result<std::shared_ptr<ControlConnection>> hundredth = base::New("not yet");
  std::thread dialer([&] { hundredth = pool->Checkout({}); });
  ASSERT_TRUE(server_.WaitForUpgrades(100));
  auto over = pool->Checkout({});
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().Message(), "no available connections in pool (at cap 100)");
  server_.HoldUpgrades(false);
  dialer.join();
  ASSERT_TRUE(hundredth.ok()) << hundredth.error().Message();
  EXPECT_FALSE(pool->Checkout({}).ok());
  // The returned connection is the only idle one of a pool far above twenty, so the check-in
  // closes it; the room it leaves lets the next check-out dial.
  pool->Checkin(busy.back());
  EXPECT_TRUE(busy.back()->Closed().IsSet());
  auto again = pool->Checkout({});
  ASSERT_TRUE(again.ok()) << again.error().Message();
}

TEST_F(ControlPoolTest, AClosedPoolLendsNothing) {
  auto pool = client_->GetOrCreatePool("box");
  auto c = pool->Checkout({});
  ASSERT_TRUE(c.ok());
  pool->Close();
  EXPECT_TRUE((*c)->Closed().IsSet());
  EXPECT_EQ(pool->Size(), 0U);
  EXPECT_EQ(pool->Checkout({}).error().Message(), "pool is closed");
  pool->Checkin(*c);  // a late return is harmless
  EXPECT_EQ(pool->Size(), 0U);
}

// Drain: `busy` lent connections plus `idle` ones dialled and added idle, oldest first; one
// more lent connection then comes back, newest of all.
struct DrainCase {
  std::size_t busy = 0;
  std::size_t idle = 0;
  std::size_t left = 0;
  std::size_t idle_left = 0;
  bool returned_kept = true;
};

TEST_F(ControlPoolTest, CheckinDrainsTheLeastRecentlyUsedIdleConnectionsAboveTwenty) {
  for (const DrainCase& dc : {DrainCase{9, 11, 10, 0, true}, DrainCase{13, 11, 13, 0, false},
                              DrainCase{0, 20, 10, 9, true}, DrainCase{3, 16, 20, 16, true}}) {
    SCOPED_TRACE(testing::Message() << dc.busy << " busy, " << dc.idle << " idle");
    auto client = New("tok", {WithBaseURL(svc_.BaseURL())});
    auto pool = client->GetOrCreatePool("box");
    base::FakeWallClock clock(std::chrono::system_clock::time_point{} + std::chrono::hours(1));
    pool->SetWallClock(&clock);
    std::vector<std::shared_ptr<ControlConnection>> busy;
    for (std::size_t i = 0; i < dc.busy + 1; ++i)
      busy.push_back(*pool->Checkout({}));
    std::vector<std::shared_ptr<ControlConnection>> idle;
    for (std::size_t i = 0; i < dc.idle; ++i) {
      clock.Advance(std::chrono::seconds(1));
      auto c = pool->Dial({});
      ASSERT_TRUE(c.ok());
      pool->AddIdle(*c);
      idle.push_back(*c);
    }
    clock.Advance(std::chrono::seconds(1));
    pool->Checkin(busy.back());
    EXPECT_EQ(pool->Size(), dc.left);
    std::size_t open_idle = 0;
    for (const auto& c : idle)
      open_idle += c->Closed().IsSet() ? 0 : 1;
    EXPECT_EQ(open_idle, dc.idle_left);
    // The survivors are the newest.
    for (std::size_t i = 0; i < idle.size(); ++i) {
      EXPECT_EQ(idle[i]->Closed().IsSet(), i < dc.idle - dc.idle_left) << i;
    }
    EXPECT_EQ(!busy.back()->Closed().IsSet(), dc.returned_kept);
    pool->SetWallClock(&base::SystemWallClock());
  }
}

}  // namespace
}  // namespace plovet::plovets
