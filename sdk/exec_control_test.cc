// The engine over a lent control connection, with a stand-in that plays the service's side.
#include <algorithm>
#include <thread>

#include <gtest/gtest.h>

#include "lib/base/tuning.h"
#include "sdk/exec_engine.h"
#include "testing/fakeservice/fake_service.h"

namespace plovet::plovets {
namespace {

namespace fs = plovet::fakeservice;

// A control connection whose reading task hands every message to the session's queue.
class TestControlConn final : public ControlConn {
 public:
  explicit TestControlConn(std::shared_ptr<net::WsConn> conn, std::size_t queue = 1000)
      : conn_(std::move(conn)), queue_(queue) {
    reader_ = std::thread([this] {
      for (;;) {
        auto m = conn_->ReadMessage({});
        if (!m.ok() || queue_.Send({}, *m)) break;
      }
      closed_.Fire();
    });
  }
  ~TestControlConn() override {
    conn_->Close();
    queue_.Close();
    reader_.join();
  }
  TestControlConn(const TestControlConn&) = delete;
  TestControlConn& operator=(const TestControlConn&) = delete;
  TestControlConn(TestControlConn&&) = delete;
  TestControlConn& operator=(TestControlConn&&) = delete;
  const std::shared_ptr<net::WsConn>& Conn() override { return conn_; }
  base::Chan<net::Message>& ReadQueue() override { return queue_; }
  base::Event& Closed() override { return closed_; }

 private:
  std::shared_ptr<net::WsConn> conn_;
  base::Chan<net::Message> queue_;
  base::Event closed_;
  std::thread reader_;
};

TEST(WsCmdControl, AttachKeepsOutputSentBeforeTheSessionInfo) {
  fs::FakeService svc;
  ASSERT_FALSE(svc.Start());
  std::string start_message;
  std::mutex mu;
  svc.HandleWebSocket("/control", [&](fs::WsConnection& ws) {
    auto m = ws.ReadMessage(fs::Millis{5000});
    if (!m.ok()) return;
    {
      const std::lock_guard lock(mu);
      start_message = m->data;
    }
    (void)ws.WriteBinary("early ");
    (void)ws.WriteText("control:ack");
    (void)ws.WriteText(R"({"type":"session_info","session_id":7,"tty":true})");
    (void)ws.WriteBinary("late");
    (void)ws.WriteText(R"({"type":"exit","exit_code":2})");
    (void)ws.ReadMessage(fs::Millis{2000});
  });
  auto dialed = net::WsConn::Dial({}, svc.WsURL() + "/control");
  ASSERT_TRUE(dialed.ok()) << dialed.error().Message();
  auto control = std::make_shared<TestControlConn>(*dialed);
  auto out = std::make_shared<BufferWriter>();
  ExecSessionConfig cfg;
  cfg.Control = control;
  cfg.IsAttach = true;
  cfg.AttachSessionID = "7";
  cfg.Stdout = out;
  std::vector<std::string> texts;
  cfg.TextMessageHandler = [&](std::string_view t) {
    texts.emplace_back(t);
  };
  auto engine = WsCmd::Create({}, cfg);
  ASSERT_FALSE(engine->Start());
  ASSERT_FALSE(engine->Wait());
  EXPECT_EQ(out->Contents(), "early late");
  EXPECT_EQ(engine->ExitCode(), 2);
  EXPECT_EQ(engine->SessionID(), "7");
  EXPECT_TRUE(engine->Tty());
  ASSERT_EQ(texts.size(), 3U);
  EXPECT_EQ(texts[0], "control:ack");
  {
    const std::lock_guard lock(mu);
    EXPECT_EQ(start_message,
              R"(control:{"args":{"cmd":[""],"id":"7","path":""},"op":"exec","type":"op.start"})");
  }
  svc.Stop();
}

TEST(WsCmdControl, TheTailTakesOneLateMessageAndEndsAtOnceOnAClosedConnection) {
  const base::Tuning saved = base::GetTuning();
  // Far longer than the test may take: only the connection's state can end these waits.
  base::GetTuning().control_tail_wait = std::chrono::seconds(60);
  for (const bool drop : {false, true}) {
    SCOPED_TRACE(drop ? "closed after the exit" : "one late message");
    fs::FakeService svc;
    ASSERT_FALSE(svc.Start());
    svc.HandleWebSocket("/control", [&](fs::WsConnection& ws) {
      if (!ws.ReadMessage(fs::Millis{5000}).ok()) return;
      (void)ws.WriteText(R"({"type":"exit","exit_code":0})");
      if (drop) {
        ws.Drop();
        return;
      }
      (void)ws.WriteText("control:op.done");
      (void)ws.WriteText("next user's");
      (void)ws.ReadMessage(fs::Millis{5000});
    });
    auto dialed = net::WsConn::Dial({}, svc.WsURL() + "/control");
    ASSERT_TRUE(dialed.ok()) << dialed.error().Message();
    auto control = std::make_shared<TestControlConn>(*dialed);
    ExecSessionConfig cfg;
    cfg.Control = control;
    cfg.Path = "true";
    cfg.Args = {"true"};
    // Were the wait left to its time, Wait would give this context's error.
    base::CancelScope limit({}, std::chrono::seconds(20));
    auto engine = WsCmd::Create(limit.ctx(), cfg);
    ASSERT_FALSE(engine->Start());
    const base::Error err = engine->Wait();
    ASSERT_FALSE(err) << err.Message();
    EXPECT_EQ(engine->ExitCode(), 0);
    if (!drop) {
      // The late message went; the one after it is left for the connection's next user.
      auto next = control->ReadQueue().Recv(limit.ctx());
      ASSERT_TRUE(next.ok()) << next.error().Message();
      EXPECT_EQ(next->data, "next user's");
    }
    svc.Stop();
  }
  base::GetTuning() = saved;
}

TEST(WsCmdControl, OutputBeforeTheSessionInfoIsHeldBackAndNeverDropped) {
  const base::Tuning saved = base::GetTuning();
  const std::string chunk(64 * 1024, 'x');
  constexpr int kChunks = 40;  // 2.5 MiB
  // A read queue that holds the early output, and one that cannot: there the reading is held
  // back (the session information stays behind the output), so the attach fails instead of
  // reporting success with output missing.
  for (const std::size_t queue : {std::size_t{1000}, std::size_t{8}}) {
    SCOPED_TRACE(queue);
    // Only the session information that never comes is waited for to the end.
    base::GetTuning().session_info_timeout =
        queue < kChunks ? std::chrono::milliseconds(300) : saved.session_info_timeout;
    fs::FakeService svc;
    ASSERT_FALSE(svc.Start());
    svc.HandleWebSocket("/control", [&](fs::WsConnection& ws) {
      if (!ws.ReadMessage(fs::Millis{5000}).ok()) return;
      for (int i = 0; i < kChunks; ++i)
        (void)ws.WriteBinary(chunk);
      (void)ws.WriteText(R"({"type":"session_info","session_id":"7","tty":true})");
      (void)ws.WriteBinary("late");
      (void)ws.WriteText(R"({"type":"exit","exit_code":0})");
      (void)ws.ReadMessage(fs::Millis{5000});
    });
    auto dialed = net::WsConn::Dial({}, svc.WsURL() + "/control");
    ASSERT_TRUE(dialed.ok()) << dialed.error().Message();
    auto control = std::make_shared<TestControlConn>(*dialed, queue);
    auto out = std::make_shared<BufferWriter>();
    ExecSessionConfig cfg;
    cfg.Control = control;
    cfg.IsAttach = true;
    cfg.AttachSessionID = "7";
    cfg.Stdout = out;
    auto engine = WsCmd::Create({}, cfg);
    const base::Error started = engine->Start();
    if (queue < kChunks) {
      EXPECT_EQ(started.Message(), "failed to get session info: timeout waiting for session_info");
      EXPECT_EQ(out->Contents(), "");
    } else {
      ASSERT_FALSE(started) << started.Message();
      ASSERT_FALSE(engine->Wait());
      EXPECT_EQ(engine->ExitCode(), 0);
      const std::string got = out->Contents();
      EXPECT_EQ(got.size(), chunk.size() * kChunks + 4);
      EXPECT_TRUE(got.ends_with("late"));
    }
    svc.Stop();
  }
  base::GetTuning() = saved;
}

// Gives its chunks one per read, then the end of input.
class ChunkReader final : public Reader {
 public:
  explicit ChunkReader(std::vector<std::string> chunks) : chunks_(std::move(chunks)) {}
  base::Result<std::size_t> Read(char* buf, std::size_t n) override {
    if (next_ == chunks_.size()) return base::Error(base::kEOF);
    const std::string& c = chunks_[next_++];
    const std::size_t k = std::min(n, c.size());
    std::copy_n(c.data(), k, buf);
    return k;
  }

 private:
  std::vector<std::string> chunks_;
  std::size_t next_ = 0;
};

TEST(WsCmdControl, LoneEndOfInputByteIsNeverSentAsAChunkOfItsOwn) {
  fs::FakeService svc;
  ASSERT_FALSE(svc.Start());
  std::vector<std::string> got;
  std::mutex mu;
  svc.HandleWebSocket("/control", [&](fs::WsConnection& ws) {
    for (;;) {
      auto m = ws.ReadMessage(fs::Millis{5000});
      if (!m.ok()) return;
      if (m->kind == fs::WsMessage::Kind::kText) continue;  // the start message
      const std::lock_guard lock(mu);
      got.push_back(m->data);
      if (m->data == "\x04") break;
    }
    (void)ws.WriteText(R"({"type":"exit"})");
    (void)ws.ReadMessage(fs::Millis{2000});
  });
  auto dialed = net::WsConn::Dial({}, svc.WsURL() + "/control");
  ASSERT_TRUE(dialed.ok()) << dialed.error().Message();
  ExecSessionConfig cfg;
  cfg.Control = std::make_shared<TestControlConn>(*dialed);
  cfg.Path = "cat";
  cfg.Args = {"cat"};
  cfg.Stdin = std::make_shared<ChunkReader>(std::vector<std::string>{"\x04", "ab", "c"});
  cfg.Stdout = std::make_shared<BufferWriter>();
  auto engine = WsCmd::Create({}, cfg);
  ASSERT_FALSE(engine->Start());
  ASSERT_FALSE(engine->Wait());
  EXPECT_EQ(engine->ExitCode(), 0);
  const std::lock_guard lock(mu);
  EXPECT_EQ(got, (std::vector<std::string>{"\x04"
                                           "ab",
                                           "c", "\x04"}));
  svc.Stop();
}

}  // namespace
}  // namespace plovet::plovets
