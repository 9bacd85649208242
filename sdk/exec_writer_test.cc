// The session writer against a real WebSocket of the stand-in.
#include "sdk/exec_writer.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include "lib/base/tuning.h"
#include "lib/net/http_test_server.h"
#include "testing/fakeservice/fake_service.h"

namespace plovet::plovets {
namespace {

namespace fs = plovet::fakeservice;

TEST(EncodeControlMessage, LeavesOutZeroSizesAndEmptySignal) {
  EXPECT_EQ(EncodeControlMessage({"resize", 120, 40, {}}),
            R"({"type":"resize","cols":120,"rows":40})");
  EXPECT_EQ(EncodeControlMessage({"resize", 0, 40, {}}), R"({"type":"resize","rows":40})");
  EXPECT_EQ(EncodeControlMessage({"signal", 0, 0, "TERM"}), R"({"type":"signal","signal":"TERM"})");
}

class Writer : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = base::GetTuning();
    ASSERT_FALSE(service_.Start());
    service_.HandleWebSocket("/ws", [this](fs::WsConnection& ws) {
      for (;;) {
        auto m = ws.ReadMessage(fs::Millis{5000});
        if (!m.ok()) break;
        const std::lock_guard lock(mu_);
        got_.push_back(*m);
      }
      const std::lock_guard lock(mu_);
      events_ = ws.Events();
    });
  }
  void TearDown() override {
    service_.Stop();
    base::GetTuning() = saved_;
  }
  std::shared_ptr<net::WsConn> Dial() {
    auto c = net::WsConn::Dial({}, service_.WsURL() + "/ws");
    EXPECT_TRUE(c.ok()) << c.error().Message();
    return c.ok() ? *c : nullptr;
  }
  std::vector<fs::WsMessage> Got(std::size_t n) {
    for (int i = 0; i < 500; ++i) {
      {
        const std::lock_guard lock(mu_);
        if (got_.size() >= n) return got_;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::lock_guard lock(mu_);
    return got_;
  }

  base::Tuning saved_{};
  fs::FakeService service_;
  std::mutex mu_;
  std::vector<fs::WsMessage> got_;
  std::vector<fs::WsEvent> events_;
};

TEST_F(Writer, FramesStreamsInStreamModeAndSendsRawBytesInTerminalMode) {
  struct Case {
    bool pty;
    std::vector<std::string> want;
  };
  for (const auto& c : {Case{false, {std::string("\0in", 3), "\x04", "raw", "\x04"}},
                        Case{true, {"in", "", "raw", "\x04"}}}) {
    {
      const std::lock_guard lock(mu_);
      got_.clear();
    }
    auto conn = Dial();
    WsAdapter w(conn, c.pty);
    EXPECT_FALSE(w.WriteStream(StreamID::kStdin, "in"));
    EXPECT_FALSE(w.WriteStream(StreamID::kStdinEOF, {}));
    EXPECT_FALSE(w.WriteRaw("raw"));
    EXPECT_FALSE(w.WriteRaw("\x04"));
    const base::Error err = w.Write("x");
    EXPECT_EQ(static_cast<bool>(err), !c.pty);
    if (err) {
      EXPECT_EQ(err.Message(), "Write only supported in PTY mode");
    }
    auto got = Got(c.want.size() + (c.pty ? 1 : 0));
    ASSERT_GE(got.size(), c.want.size());
    for (std::size_t i = 0; i < c.want.size(); ++i) {
      EXPECT_EQ(got[i].kind, fs::WsMessage::Kind::kBinary);
      EXPECT_EQ(got[i].data, c.want[i]) << i;
    }
    (void)w.Close();
  }
}

TEST_F(Writer, EveryWriteFailsAfterTheStopWithoutBlocking) {
  auto conn = Dial();
  WsAdapter w(conn, true);
  ASSERT_FALSE(w.WriteControl({"resize", 80, 24, {}}));
  w.Stop();
  EXPECT_EQ(w.Write("a").Message(), "adapter closed");
  EXPECT_EQ(w.WriteRaw("a").Message(), "adapter closed");
  EXPECT_EQ(w.WriteStream(StreamID::kStdin, "a").Message(), "adapter closed");
  EXPECT_EQ(w.WriteControl({"signal", 0, 0, "INT"}).Message(), "adapter closed");
  auto got = Got(1);
  ASSERT_EQ(got.size(), 1U);
  EXPECT_EQ(got[0].data, R"({"type":"resize","cols":80,"rows":24})");
}

TEST_F(Writer, AStopReleasesEverySubmitterWhileAWriteIsStuck) {
  base::Event done;
  service_.HandleWebSocket(
      "/stuck", [&](fs::WsConnection&) { done.WaitFor(std::chrono::seconds(20)); },
      [](const fs::Request&) { return fs::WsUpgrade{.silent = true}; });
  auto c = net::WsConn::Dial({}, service_.WsURL() + "/stuck");
  ASSERT_TRUE(c.ok()) << c.error().Message();
  auto conn = *c;
  WsAdapter w(conn, false);
  // Far more than the socket buffers hold, so the peer that never reads keeps it going out.
  const std::string big(std::size_t{64} << 20, 'b');
  base::Error big_err;
  base::Error small_err;
  base::Event a_started;
  base::Event b_started;
  std::thread a([&] {
    a_started.Fire();
    big_err = w.WriteRaw(big);
  });
  // The small message goes behind the big one, which the peer never lets finish.
  std::thread b([&] {
    (void)a_started.WaitFor(std::chrono::seconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    b_started.Fire();
    small_err = w.WriteRaw("behind");
  });
  (void)b_started.WaitFor(std::chrono::seconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Whether a write is going out or still waiting, its submitter is soon free.
  w.Stop();
  a.join();
  b.join();
  EXPECT_EQ(big_err.Message(), "adapter closed");
  // Usually behind the big one and then never written; on a slow machine it may have gone out
  // first, while the big one was still being copied.
  EXPECT_TRUE(!small_err || small_err.Message() == "adapter closed") << small_err.Message();
  EXPECT_EQ(w.WriteRaw("after").Message(), "adapter closed");
  // Closing the connection ends the stuck write, and with it the writer.
  conn->Close();
  EXPECT_TRUE(w.StopAndJoin(std::chrono::seconds(10)));
  done.Fire();
}

// The key's answer of a WebSocket handshake.
std::string AcceptKey(const std::string& key) {
  const std::string text = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  unsigned char out[64] = {};
  const int n = EVP_EncodeBlock(out, digest, SHA_DIGEST_LENGTH);
  return {reinterpret_cast<const char*>(out), static_cast<std::size_t>(n)};
}

// A write that has begun going out and cannot finish: the join gives up at its limit (its caller
// then closes the connection), and once the connection is closed the writer ends.
TEST(WriterJoin, GivesUpAtItsLimitWhileAWriteIsGoingOut) {
  base::Event began;
  base::Event done;
  // A peer that takes the handshake and the frame's first byte, then reads nothing more.
  net::testing::TestServer peer(
      [&](const net::testing::SeenRequest& r, net::testing::ServerConn& c) {
        c.Write(
            "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Accept: " +
            AcceptKey(r.Get("Sec-WebSocket-Key")) + "\r\n\r\n");
        char first = 0;
        if (::recv(c.fd(), &first, 1, 0) == 1) began.Fire();
        (void)done.WaitFor(std::chrono::seconds(90));
        c.Close();
      });
  auto conn = net::WsConn::Dial({}, "ws://127.0.0.1:" + std::to_string(peer.port()) + "/");
  ASSERT_TRUE(conn.ok()) << conn.error().Message();
  WsAdapter w(*conn, false);
  std::thread writer([&] { (void)w.WriteRaw(std::string(std::size_t{64} << 20, 'b')); });
  // In a sanitizer build on a busy machine the first byte of 64 MiB can take over ten seconds to
  // leave; the wait only bounds a hang.
  ASSERT_TRUE(began.WaitFor(std::chrono::seconds(60)));
  EXPECT_FALSE(w.StopAndJoin(std::chrono::milliseconds(200)));
  (*conn)->Close();
  EXPECT_TRUE(w.StopAndJoin(std::chrono::seconds(10)));
  writer.join();
  done.Fire();
}

TEST_F(Writer, PingsWhileIdle) {
  base::GetTuning().ping_period = std::chrono::milliseconds(20);
  auto conn = Dial();
  int pongs = 0;
  std::mutex mu;
  std::condition_variable cv;
  conn->SetPongHandler([&](std::string_view) {
    const std::lock_guard lock(mu);
    ++pongs;
    cv.notify_all();
  });
  // Pongs only arrive while someone reads.
  std::thread reader([conn] { (void)conn->ReadMessage({}); });
  WsAdapter w(conn, false);
  {
    std::unique_lock lock(mu);
    EXPECT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return pongs >= 3; }));
  }
  (void)w.Close();
  reader.join();
}

TEST_F(Writer, SubmittersKeepTheirOwnOrder) {
  auto conn = Dial();
  WsAdapter w(conn, false);
  constexpr int kEach = 50;
  std::thread a([&] {
    for (int i = 0; i < kEach; ++i)
      (void)w.WriteRaw("a" + std::to_string(i));
  });
  std::thread b([&] {
    for (int i = 0; i < kEach; ++i)
      (void)w.WriteRaw("b" + std::to_string(i));
  });
  a.join();
  b.join();
  auto got = Got(2 * kEach);
  ASSERT_EQ(got.size(), std::size_t{2 * kEach});
  int next_a = 0;
  int next_b = 0;
  for (const auto& m : got) {
    if (m.data[0] == 'a') {
      EXPECT_EQ(m.data, "a" + std::to_string(next_a++));
    } else {
      EXPECT_EQ(m.data, "b" + std::to_string(next_b++));
    }
  }
  (void)w.Close();
}

}  // namespace
}  // namespace plovet::plovets
