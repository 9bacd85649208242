// Tests of the reconnection against the in-process stand-in: the attach connections are scripted
// here, so each test decides whether an attach is refused, ends with a status or drops again.
#include "client/commands/exec/exec_reconnect.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "client/commands/shared/errors.h"
#include "lib/base/log.h"
#include "lib/base/tuning.h"
#include "lib/tui/pty_harness.h"
#include "sdk/client.h"
#include "sdk/plovet.h"
#include "testing/fakeservice/fake_service.h"

namespace plovet::commands {
namespace {

namespace stand_in = fakeservice;

// Counts the log lines that say the reconnection waits for a key.
class WaitCounter final : public base::LogSink {
 public:
  void Write(std::string_view line) override {
    if (line.find("Waiting for input to reconnect") == std::string_view::npos) return;
    const std::lock_guard lock(mu_);
    ++waits_;
    cv_.notify_all();
  }
  bool WaitFor(int n) {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, std::chrono::seconds(20), [&] { return waits_ >= n; });
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  int waits_ = 0;
};

// What one attach connection does once accepted.
using Script = std::function<void(stand_in::WsConnection& c)>;

class Reconnect : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(svc.Start());
    svc.SetPlovetVersion("v1.2.3");
    auto handle = [this](stand_in::WsConnection& c) {
      Script script;
      {
        const std::lock_guard lock(mu);
        if (!scripts.empty()) {
          script = std::move(scripts.front());
          scripts.pop_front();
        }
      }
      if (script) script(c);
    };
    svc.HandleWebSocket("/v1/plovets/*/exec", handle);
    svc.HandleWebSocket("/v1/plovets/*/exec/*", handle);
    auto client =
        plovets::New("tok", {plovets::WithBaseURL(svc.BaseURL()), plovets::WithDisableControl()});
    opts.plovet = std::make_shared<plovets::Plovet>("box", client);
    opts.session_id = "42";
    opts.chunks = chunks;
    opts.signals = &signals;
    opts.restore = [this] {
      ++restores;
    };
    opts.in_fd = in.fd();
    opts.out_fd = out.fd();
    opts.err_fd = err.fd();
    base::SetLogSink(log, base::LogLevel::kDebug);
  }
  void TearDown() override {
    base::SetLogSink(nullptr);
    svc.Stop();
  }

  void AddScript(Script s) {
    const std::lock_guard lock(mu);
    scripts.push_back(std::move(s));
  }
  // Reads input until `want` bytes came; gives them.
  static std::string ReadInput(stand_in::WsConnection& c, std::size_t want) {
    std::string got;
    while (got.size() < want) {
      auto m = c.ReadMessage();
      if (!m.ok()) break;
      if (m->kind == stand_in::WsMessage::Kind::kBinary) got += m->data;
    }
    return got;
  }
  // Runs the reconnection on a task of its own.
  void Start() {
    runner =
        std::thread([this] { result = ReconnectToSession(base::Context::Background(), opts); });
  }
  base::Error Finish() {
    runner.join();
    return result;
  }
  void Type(const std::string& keys) {
    ASSERT_FALSE(chunks->Send(base::Context::Background(), keys));
  }

  stand_in::FakeService svc;
  std::mutex mu;
  std::deque<Script> scripts;
  std::shared_ptr<terminal::ChunkQueue> chunks = std::make_shared<terminal::ChunkQueue>(64);
  base::Chan<int> signals{1};
  int restores = 0;
  tui::testing::FileCapture in, out, err;
  std::shared_ptr<WaitCounter> log = std::make_shared<WaitCounter>();
  ReconnectOptions opts;
  std::thread runner;
  base::Error result;
};

TEST_F(Reconnect, TheTriggeringKeyAndThoseAfterItArriveInOrderThenTheRemoteStatusEnds) {
  std::string received;
  AddScript([&](stand_in::WsConnection& c) {
    received = ReadInput(c, 3);
    (void)c.WriteBinary("listing");
    (void)c.WriteText(R"({"type":"exit","exit_code":7})");
    (void)c.Close(1000);
  });
  Start();
  Type("l");
  Type("s");
  Type("\r");
  const base::Error err_result = Finish();
  const auto* exit = base::As<ExitError>(err_result);
  ASSERT_NE(exit, nullptr) << err_result.Message();
  EXPECT_EQ(exit->Code(), 7);
  EXPECT_EQ(received, "ls\r");
  EXPECT_EQ(out.Contents(), "\x1b[2J\x1b[Hlisting");
  EXPECT_EQ(err.Contents(), "");
  EXPECT_EQ(restores, 1);
}

TEST_F(Reconnect, ALostConnectionWaitsForTheNextKeyAndTheSessionsEndIsSuccess) {
  std::string first, second;
  AddScript([&](stand_in::WsConnection& c) {
    first = ReadInput(c, 1);
    c.Drop();
  });
  AddScript([&](stand_in::WsConnection& c) {
    second = ReadInput(c, 2);
    (void)c.WriteText(R"({"type":"exit","exit_code":0})");
    (void)c.Close(1000);
  });
  Start();
  Type("a");
  // The second wait: the first attach has ended, so the next keys are the next attach's.
  ASSERT_TRUE(log->WaitFor(2));
  Type("b");
  Type("c");
  EXPECT_FALSE(Finish());
  EXPECT_EQ(first, "a");
  EXPECT_EQ(second, "bc");
  EXPECT_EQ(restores, 1);
}

TEST_F(Reconnect, KeysTypedAsTheConnectionDropsAllReachTheNextAttachInOrder) {
  // The first attach reads everything that reaches it but never answers, so its read deadline
  // ends it in the middle of a flood of keys; the second keeps itself alive and reads the rest.
  // Between them they must get every key once, in order: those the ended session had taken
  // from its input and not sent are handed back to the next one.
  const base::Tuning saved = base::GetTuning();
  base::GetTuning().read_deadline = std::chrono::milliseconds(300);
  base::GetTuning().ping_period = std::chrono::hours(1);
  std::mutex got_mu;
  std::string first, second;
  std::atomic<bool> first_done{false}, typed_all{false};
  const auto read_some = [](stand_in::WsConnection& c, std::string& into, std::mutex& into_mu) {
    auto m = c.ReadMessage(std::chrono::milliseconds(50));
    if (m.ok() && m->kind == stand_in::WsMessage::Kind::kBinary) {
      const std::lock_guard lock(into_mu);
      into += m->data;
    }
    return m.ok() || base::Is(m.error(), base::kDeadlineExceeded);
  };
  AddScript([&](stand_in::WsConnection& c) {
    while (read_some(c, first, got_mu)) {
    }
    first_done = true;
  });
  std::string typed;
  AddScript([&](stand_in::WsConnection& c) {
    auto keep_alive = std::chrono::steady_clock::now();
    auto last_growth = keep_alive;
    std::size_t seen = 0;
    while (read_some(c, second, got_mu)) {
      const auto now = std::chrono::steady_clock::now();
      if (now - keep_alive > std::chrono::milliseconds(100)) {
        (void)c.WriteBinary(".");
        keep_alive = now;
      }
      const std::lock_guard lock(got_mu);
      if (first.size() + second.size() != seen) {
        seen = first.size() + second.size();
        last_growth = now;
      }
      // Everything arrived, or nothing more will.
      if (first_done && typed_all && now - last_growth > std::chrono::seconds(1)) break;
    }
    (void)c.WriteText(R"({"type":"exit","exit_code":0})");
    (void)c.Close(1000);
  });
  Start();
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t i = 0; std::chrono::steady_clock::now() - start < std::chrono::seconds(1); ++i) {
    const std::string key = std::to_string(i) + ",";
    typed += key;
    Type(key);
  }
  typed_all = true;
  chunks->Close();
  EXPECT_FALSE(Finish());
  base::GetTuning() = saved;
  ASSERT_TRUE(first_done.load());
  EXPECT_FALSE(first.empty());
  EXPECT_FALSE(second.empty());
  const std::string got = first + second;
  EXPECT_EQ(got.size(), typed.size());
  EXPECT_TRUE(got == typed)
      << "first difference at byte "
      << std::mismatch(got.begin(), got.end(), typed.begin(), typed.end()).first - got.begin();
}

TEST_F(Reconnect, APassingRefusalKeepsTheKeysForTheNextAttempt) {
  svc.PushUpgradeResponse("/v1/plovets/box/**",
                          stand_in::ErrorResponse(503, "unavailable", "upstream timeout"));
  std::string received;
  AddScript([&](stand_in::WsConnection& c) {
    received = ReadInput(c, 2);
    (void)c.WriteText(R"({"type":"exit","exit_code":3})");
    (void)c.Close(1000);
  });
  Start();
  Type("a");
  ASSERT_TRUE(log->WaitFor(2));
  EXPECT_EQ(err.Contents(), "");
  Type("b");
  const base::Error r = Finish();
  const auto* exit = base::As<ExitError>(r);
  ASSERT_NE(exit, nullptr) << r.Message();
  EXPECT_EQ(exit->Code(), 3);
  EXPECT_EQ(received, "ab");
}

TEST_F(Reconnect, AnEndedSessionEndsWithOneAfterSayingSo) {
  svc.PushUpgradeResponse("/v1/plovets/box/**",
                          stand_in::ErrorResponse(410, "gone", "session has ended"));
  Start();
  Type("x");
  const base::Error r = Finish();
  const auto* exit = base::As<ExitError>(r);
  ASSERT_NE(exit, nullptr) << r.Message();
  EXPECT_EQ(exit->Code(), 1);
  EXPECT_EQ(err.Contents(), "\r\n[Session ended]\r\n");
  EXPECT_EQ(restores, 1);
}

TEST_F(Reconnect, ASessionTheServiceGaveToAnotherClientIsNotTakenBack) {
  // The service closes the attach before the command's exit: another client has the session.
  std::atomic<bool> attached{false};
  AddScript([&](stand_in::WsConnection& c) {
    (void)ReadInput(c, 1);
    attached = true;
    (void)c.Close(1000, "session attached by another client");
  });
  Start();
  Type("x");
  for (int i = 0; i < 2000 && !attached; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // A reconnection that waited for another key would now end for the input's end instead.
  chunks->Close();
  const base::Error r = Finish();
  EXPECT_EQ(r.Message(), "session 42: connection closed: session attached by another client");
  EXPECT_EQ(restores, 1);
}

TEST_F(Reconnect, SignalsAndTheEndOfInputEndTheWait) {
  Start();
  ASSERT_TRUE(signals.TrySend(SIGQUIT));
  EXPECT_FALSE(Finish());
  EXPECT_EQ(out.Contents(), "\r\nDetached.\r\n");

  Start();
  ASSERT_TRUE(signals.TrySend(SIGTERM));
  const base::Error term = Finish();
  const auto* exit = base::As<ExitError>(term);
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ(exit->Code(), 130);

  Start();
  chunks->Close();
  const base::Error closed = Finish();
  exit = base::As<ExitError>(closed);
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ(exit->Code(), 1);
  EXPECT_EQ(err.Contents(), "Connection lost (stdin closed)\n");
  EXPECT_EQ(restores, 3);
}

}  // namespace
}  // namespace plovet::commands
