// Port forwarding through the stand-in's proxy relay to real loopback targets.
#include "sdk/port_forward.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_future.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lib/base/log.h"
#include "lib/base/tuning.h"
#include "lib/net/io_runtime.h"
#include "lib/net/tcp_listener.h"
#include "sdk/client.h"
#include "sdk/cmd.h"
#include "sdk/control_pool.h"
#include "sdk/proxy_conn.h"
#include "sdk/stream_relay.h"
#include "testing/fakeservice/control_route.h"
#include "testing/fakeservice/fake_service.h"
#include "testing/fakeservice/proxy_route.h"

namespace plovet::plovets {
namespace {

namespace fs = plovet::fakeservice;
using ::testing::HasSubstr;

// `rcvbuf` > 0: a receive buffer of that size, so that a reader that does not read holds the
// sender back at once.
net::OwnedFd Connect(std::uint16_t port, int rcvbuf = 0) {
  net::OwnedFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (rcvbuf > 0) ::setsockopt(fd.Get(), SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) return {};
  return fd;
}

std::uint16_t PortOf(const ProxySession& s) {
  const std::string a = s.LocalAddr();
  return static_cast<std::uint16_t>(std::stoi(a.substr(a.rfind(':') + 1)));
}

bool SendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Reads until `n` bytes came or the peer ended.
std::string ReadN(int fd, std::size_t n) {
  std::string out;
  char buf[65536];
  while (out.size() < n) {
    const ssize_t r = ::read(fd, buf, std::min(sizeof buf, n - out.size()));
    if (r <= 0) break;
    out.append(buf, static_cast<std::size_t>(r));
  }
  return out;
}

std::string ReadToEnd(int fd) {
  return ReadN(fd, SIZE_MAX);
}

// Byte `k` of what a kPattern target sends: different in every piece of 4 KiB, so that a piece
// lost or repeated shows.
char PatternByte(std::size_t k) {
  return static_cast<char>((k * 131 + k / 4096) & 0xff);
}

bool IsPattern(std::string_view got, std::size_t from = 0) {
  for (std::size_t k = 0; k < got.size(); ++k)
    if (got[k] != PatternByte(from + k)) return false;
  return true;
}

// A loopback TCP server standing for a program inside the plovet: it echoes, floods: sends
// kFloodChunk without pause until the peer goes away, answers at the end: reads to the end of
// its input (counted in Ended), then sends Answer(bytes read) and closes, answers the request:
// reads `size` bytes, then sends Answer(bytes read) and closes, trickles: sends one byte every
// `size` milliseconds ten times, then "end" and closes, or sends a pattern: PatternByte for
// `size` bytes at once, through a small send buffer, then ends its output and reads to the end
// of its input.
class Target {
 public:
  enum class Mode { kEcho, kFlood, kAnswerAtEnd, kAnswerRequest, kTrickle, kPattern };
  static std::string Answer(std::size_t read) {
    std::string a = "read " + std::to_string(read) + "\n";
    for (std::size_t i = 0; a.size() < (std::size_t{5} << 20); ++i)
      a += static_cast<char>('a' + i % 26);
    return a;
  }
  // Each chunk starts like a stream-3 exit report with code 7, so that a stray one read by a
  // later command would show as a wrong exit status.
  static std::string FloodChunk() {
    std::string c;
    for (int i = 0; i < 8192; ++i)
      c += "\x03\x07";
    return c;
  }
  explicit Target(Mode mode, std::size_t pattern_size = 0)
      : mode_(mode), pattern_size_(pattern_size) {
    listener_ = std::move(*net::TcpListener::Listen(0));
    accept_ = std::thread([this] {
      for (;;) {
        auto c = listener_->Accept();
        if (!c.ok()) return;
        const std::lock_guard lock(mu_);
        conns_.push_back(std::move(*c));
        const int fd = conns_.back().Get();
        workers_.emplace_back([this, fd] { Serve(fd); });
      }
    });
  }
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;
  ~Target() {
    listener_->Close();
    accept_.join();
    const std::lock_guard lock(mu_);
    for (const auto& c : conns_)
      ::shutdown(c.Get(), SHUT_RDWR);
    for (auto& w : workers_)
      w.join();
  }
  [[nodiscard]] std::uint16_t Port() const { return listener_->Port(); }
  // Of kPattern connections: bytes sent so far; of kPattern, kAnswerAtEnd and kEcho
  // connections: how many have seen the end of their input.
  [[nodiscard]] std::size_t Sent() const { return sent_.load(); }
  [[nodiscard]] int Ended() const { return ended_.load(); }

 private:
  void Serve(int fd) {
    if (mode_ == Mode::kPattern) {
      const int small = 64 << 10;
      ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
      std::string chunk(std::size_t{64} << 10, '\0');
      for (std::size_t at = 0; at < pattern_size_; at += chunk.size()) {
        chunk.resize(std::min(chunk.size(), pattern_size_ - at));
        for (std::size_t k = 0; k < chunk.size(); ++k)
          chunk[k] = PatternByte(at + k);
        if (!SendAll(fd, chunk)) break;
        sent_ += chunk.size();
      }
      ::shutdown(fd, SHUT_WR);
      (void)ReadToEnd(fd);
      ++ended_;
      return;
    }
    if (mode_ == Mode::kTrickle) {
      for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pattern_size_));
        if (!SendAll(fd, ".")) return;
      }
      (void)SendAll(fd, "end");
      ::shutdown(fd, SHUT_WR);
      return;
    }
    if (mode_ == Mode::kFlood) {
      const std::string chunk = FloodChunk();
      while (SendAll(fd, chunk)) {
      }
      return;
    }
    if (mode_ == Mode::kAnswerAtEnd) {
      // An end of input that never comes fails the test instead of hanging it.
      const timeval limit{.tv_sec = 20, .tv_usec = 0};
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
    char buf[65536];
    std::size_t read = 0;
    ssize_t n = 0;
    for (;;) {
      if (mode_ == Mode::kAnswerRequest && read == pattern_size_) break;
      n = ::read(
          fd, buf,
          mode_ == Mode::kAnswerRequest ? std::min(sizeof buf, pattern_size_ - read) : sizeof buf);
      if (n <= 0) break;
      read += static_cast<std::size_t>(n);
      if (mode_ == Mode::kEcho && !SendAll(fd, {buf, static_cast<std::size_t>(n)})) break;
    }
    if (mode_ == Mode::kEcho && n == 0) ++ended_;
    if (mode_ == Mode::kAnswerAtEnd && n == 0) {
      ++ended_;
      (void)SendAll(fd, Answer(read));
    }
    if (mode_ == Mode::kAnswerRequest && read == pattern_size_) (void)SendAll(fd, Answer(read));
    if (mode_ != Mode::kPattern) ::shutdown(fd, SHUT_WR);
  }

  Mode mode_;
  std::size_t pattern_size_ = 0;
  std::atomic<std::size_t> sent_{0};
  std::atomic<int> ended_{0};
  std::unique_ptr<net::TcpListener> listener_;
  std::thread accept_;
  std::mutex mu_;
  std::vector<net::OwnedFd> conns_;
  std::vector<std::thread> workers_;
};

// Keeps every log line written while it lives.
class LogCapture final : public base::LogSink {
 public:
  static std::shared_ptr<LogCapture> Install() {
    auto sink = std::make_shared<LogCapture>();
    base::SetLogSink(sink, base::LogLevel::kDebug);
    return sink;
  }
  LogCapture() = default;
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  LogCapture(LogCapture&&) = delete;
  LogCapture& operator=(LogCapture&&) = delete;
  ~LogCapture() override = default;
  void Write(std::string_view line) override {
    const std::lock_guard lock(mu_);
    lines_.emplace_back(line);
  }
  // The first line with `msg`, waiting for it a while; empty when none came.
  std::string Line(std::string_view msg) {
    const std::string needle = "msg=\"" + std::string(msg) + "\"";
    for (int i = 0; i < 500; ++i) {
      {
        const std::lock_guard lock(mu_);
        for (const auto& l : lines_)
          if (l.find(needle) != std::string::npos) return l;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
  }

 private:
  std::mutex mu_;
  std::vector<std::string> lines_;
};

struct ForwardEnv {
  fs::FakeService svc;
  std::shared_ptr<fs::ExecLog> log = std::make_shared<fs::ExecLog>();
  std::shared_ptr<Client> client;
  std::shared_ptr<LogCapture> lines = LogCapture::Install();

  explicit ForwardEnv(std::function<fs::ProxyScript(const fs::Request&)> script = {}) {
    fs::InstallProxyRoute(svc, std::move(script), log);
    EXPECT_FALSE(svc.Start());
    client = New("tok", {WithBaseURL(svc.BaseURL()), WithDisableControl()});
  }
  ~ForwardEnv() { base::SetLogSink(nullptr); }
  ForwardEnv(const ForwardEnv&) = delete;
  ForwardEnv& operator=(const ForwardEnv&) = delete;

  std::shared_ptr<ProxySession> Forward(PortMapping m) {
    auto s = client->ProxyPorts({}, "p1", {std::move(m)});
    EXPECT_TRUE(s.ok()) << s.error().Message();
    return s.ok() && s->size() == 1 ? s->front() : nullptr;
  }
};

TEST(ProxyPorts, ForwardsAConnectionFromAChosenPortToTheTargetAndLogsIt) {
  ForwardEnv env;
  const Target echo(Target::Mode::kEcho);
  auto s = env.Forward({.LocalPort = 0, .RemotePort = echo.Port(), .RemoteHost = ""});
  ASSERT_TRUE(s);
  EXPECT_NE(PortOf(*s), 0);
  EXPECT_EQ(s->LocalPort, 0);
  const std::string start = env.lines->Line("Starting proxy listener");
  EXPECT_THAT(start, HasSubstr("plovet=p1 local=localhost:0 remote_host=localhost remote_port=" +
                               std::to_string(echo.Port())));

  const auto c = Connect(PortOf(*s));
  ASSERT_TRUE(c.Valid());
  ASSERT_TRUE(SendAll(c.Get(), "hello"));
  EXPECT_EQ(ReadN(c.Get(), 5), "hello");
  const std::string est = env.lines->Line("Proxy connection established");
  EXPECT_THAT(est, HasSubstr("local=" + s->LocalAddr() +
                             " remote_host=\"\" remote_port=" + std::to_string(echo.Port()) +
                             " target=127.0.0.1:" + std::to_string(echo.Port())));
  EXPECT_EQ(env.log->Texts().front(),
            R"({"host":"localhost","port":)" + std::to_string(echo.Port()) + "}");
  EXPECT_FALSE(s->Close());
}

TEST(ProxyPorts, OpensAllOrNoneAndNamesTheTakenPort) {
  ForwardEnv env;
  auto taken = net::TcpListener::Listen(0);
  ASSERT_TRUE(taken.ok());
  const int port = (*taken)->Port();
  std::uint16_t first_port = 0;
  {
    auto probe = net::TcpListener::Listen(0);
    ASSERT_TRUE(probe.ok());
    first_port = (*probe)->Port();
  }
  auto r = env.client->ProxyPorts({}, "p1",
                                  {{.LocalPort = first_port, .RemotePort = 1},
                                   {.LocalPort = port, .RemotePort = 2},
                                   {.LocalPort = 0, .RemotePort = 3}});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().Message(),
            fmt::format("failed to create proxy for port {0}: failed to listen on port {0}: "
                        "listen tcp 127.0.0.1:{0}: bind: address already in use",
                        port));
  EXPECT_TRUE(base::IsErrno(r.error(), EADDRINUSE));
  // The first session was closed again: nothing listens on its port.
  EXPECT_FALSE(Connect(first_port).Valid());

  auto bad = env.client->ProxyPorts({}, "p1", {{.LocalPort = 70000, .RemotePort = 1}});
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().Message(),
            "failed to create proxy for port 70000: failed to listen on port 70000: listen tcp: "
            "address 70000: invalid port");
}

TEST(ProxyPorts, WritesTheTargetAddressForEveryKindOfRemoteHost) {
  struct Case {
    std::string host;
    int port = 0;
    std::string first_message;  // empty: nothing is sent
    std::string log_msg;
    std::string log_error;
  };
  const std::vector<Case> cases = {
      {"::1", 9, R"({"host":"::1","port":9})", "", ""},
      {"db", 9, R"({"host":"db","port":9})", "", ""},
      {"", 0, "", "Proxy initialization failed",
       R"(error="invalid port in address \":0\": must be 1-65535")"},
      {"::1", 0, "", "Proxy initialization failed",
       R"(error="invalid port in address \"[::1]:0\": must be 1-65535")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host + ":" + std::to_string(c.port));
    ForwardEnv env;
    auto s = env.Forward({.LocalPort = 0, .RemotePort = c.port, .RemoteHost = c.host});
    ASSERT_TRUE(s);
    const auto conn = Connect(PortOf(*s));
    ASSERT_TRUE(conn.Valid());
    // The stand-in cannot reach (or denies) these targets; either way the local side ends.
    EXPECT_EQ(ReadToEnd(conn.Get()), "");
    if (!c.first_message.empty()) {
      ASSERT_FALSE(env.log->Texts().empty());
      EXPECT_EQ(env.log->Texts().front(), c.first_message);
    } else {
      EXPECT_TRUE(env.log->Texts().empty());
      EXPECT_THAT(env.lines->Line(c.log_msg), HasSubstr("plovet=p1 " + c.log_error));
    }
    (void)s->Close();
    // Each accepted connection left a probe's connection idle in the pool; close them rather
    // than have the stand-in wait for each at its stop.
    (void)env.client->Close();
  }
}

TEST(ProxySession, CloseStopsAcceptingButLeavesLiveConnectionsRunning) {
  ForwardEnv env;
  const Target echo(Target::Mode::kEcho);
  auto s = env.Forward({.LocalPort = 0, .RemotePort = echo.Port(), .RemoteHost = "127.0.0.1"});
  ASSERT_TRUE(s);
  const auto live = Connect(PortOf(*s));
  ASSERT_TRUE(SendAll(live.Get(), "one"));
  ASSERT_EQ(ReadN(live.Get(), 3), "one");

  EXPECT_FALSE(s->Close());
  EXPECT_FALSE(s->Close());
  s->Wait();
  EXPECT_FALSE(Connect(PortOf(*s)).Valid());
  ASSERT_TRUE(SendAll(live.Get(), "two"));
  EXPECT_EQ(ReadN(live.Get(), 3), "two");
}

TEST(ProxySession, EndingTheCallersContextClosesTheSessionAfterTheNextAccept) {
  ForwardEnv env;
  const Target echo(Target::Mode::kEcho);
  const base::CancelScope scope({});
  auto r = env.client->ProxyPorts(scope.ctx(), "p1", {{.LocalPort = 0, .RemotePort = echo.Port()}});
  ASSERT_TRUE(r.ok());
  const auto& s = r->front();
  scope.Cancel();
  // The listener closed as the context ended: the port refuses connections, and one that raced
  // the end is closed at once.
  if (const auto c = Connect(PortOf(*s)); c.Valid()) {
    EXPECT_EQ(ReadToEnd(c.Get()), "");
  }
  s->Wait();
  EXPECT_FALSE(Connect(PortOf(*s)).Valid());
}

// Sets one tuning value for the life of the scope.
template <typename T>
class TuningScope {
 public:
  TuningScope(T base::Tuning::*field, T value)
      : field_(field), old_(std::exchange(base::GetTuning().*field, value)) {}
  ~TuningScope() { base::GetTuning().*field_ = old_; }
  TuningScope(const TuningScope&) = delete;
  TuningScope& operator=(const TuningScope&) = delete;

 private:
  T base::Tuning::*field_;
  T old_;
};

TEST(ProxySession, AfterALocalHalfCloseTheTargetsWholeAnswerComesBack) {
  for (const bool pooled : {false, true}) {
    SCOPED_TRACE(pooled ? "over a control connection" : "over a proxy WebSocket");
    ForwardEnv env;
    std::shared_ptr<fs::ControlRoute> route;
    if (pooled) {
      route = fs::InstallControlRoute(env.svc);
      env.client = New("tok", {WithBaseURL(env.svc.BaseURL())});
    }
    // The target answers once it has read the whole request, and then at length.
    const std::string data(std::size_t{8} << 20, 'd');
    const Target target(Target::Mode::kAnswerRequest, data.size());
    auto s = env.Forward({.LocalPort = 0, .RemotePort = target.Port(), .RemoteHost = "localhost"});
    ASSERT_TRUE(s);
    // Written at once and ended at once: the forwarder still has most of it to send when the
    // local end arrives, and all of it goes after that.
    const auto c = Connect(PortOf(*s));
    ASSERT_TRUE(SendAll(c.Get(), data));
    ASSERT_EQ(::shutdown(c.Get(), SHUT_WR), 0);
    const std::string got = ReadToEnd(c.Get());
    EXPECT_EQ(got.size(), Target::Answer(data.size()).size());
    EXPECT_TRUE(got == Target::Answer(data.size()));
    if (pooled) {
      for (const auto& r : env.svc.Requests())
        EXPECT_EQ(r.Path().find("/proxy"), std::string::npos);
    }
    (void)s->Close();
    (void)env.client->Close();
  }
}

TEST(ProxySession, AfterALocalHalfCloseTheConnectionLastsWhileThePlovetSendsThenClosesWhenQuiet) {
  // The answer of a target that trickles for well over the linger all comes back; a target that
  // waits for the end of its input sees it when the quiet connection is closed, and its answer
  // then reaches nobody.
  const TuningScope linger(&base::Tuning::proxy_linger,
                           base::Clock::duration(std::chrono::milliseconds(1000)));
  for (const bool pooled : {false, true}) {
    SCOPED_TRACE(pooled ? "over a control connection" : "over a proxy WebSocket");
    ForwardEnv env;
    std::shared_ptr<fs::ControlRoute> route;
    if (pooled) {
      route = fs::InstallControlRoute(env.svc);
      env.client = New("tok", {WithBaseURL(env.svc.BaseURL())});
    }
    const Target trickle(Target::Mode::kTrickle, 300);
    const Target waits(Target::Mode::kAnswerAtEnd);
    auto t = env.Forward({.LocalPort = 0, .RemotePort = trickle.Port()});
    auto w = env.Forward({.LocalPort = 0, .RemotePort = waits.Port()});
    ASSERT_TRUE(t && w);
    const auto tc = Connect(PortOf(*t));
    ASSERT_EQ(::shutdown(tc.Get(), SHUT_WR), 0);
    EXPECT_EQ(ReadToEnd(tc.Get()), "..........end");
    const auto wc = Connect(PortOf(*w));
    ASSERT_TRUE(SendAll(wc.Get(), "request"));
    ASSERT_EQ(::shutdown(wc.Get(), SHUT_WR), 0);
    EXPECT_EQ(ReadToEnd(wc.Get()), "");
    for (int i = 0; i < 2000 && waits.Ended() == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(waits.Ended(), 1);
    // Nothing but the proxy's own messages went to the service: no end-of-input message.
    if (pooled) {
      for (const auto& text : route->Texts())
        EXPECT_THAT(text, ::testing::AnyOf(HasSubstr(R"("type":"start")"),
                                           HasSubstr(R"("type":"release")")));
    } else {
      EXPECT_EQ(env.log->Texts().size(), 2U);
    }
    (void)t->Close();
    (void)w->Close();
    (void)env.client->Close();
  }
}

// Waits up to `limit` for `done`; false when it never came.
bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto until = base::Clock::now() + limit;
  while (!done()) {
    if (base::Clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Closes `fd` with a reset: the peer's reads then fail.
void ResetConnection(net::OwnedFd& fd) {
  const linger abort{.l_onoff = 1, .l_linger = 0};
  ::setsockopt(fd.Get(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  fd.Reset();
}

TEST(ProxySession, ALocalConnectionResetEndsTheTargetsConnectionAtOnce) {
  // A failed local read closes the stream: the target sees its end now, not after the linger.
  const TuningScope linger(&base::Tuning::proxy_linger,
                           base::Clock::duration(std::chrono::seconds(60)));
  ForwardEnv env;
  const Target echo(Target::Mode::kEcho);
  auto s = env.Forward({.LocalPort = 0, .RemotePort = echo.Port(), .RemoteHost = "localhost"});
  ASSERT_TRUE(s);
  auto c = Connect(PortOf(*s));
  ASSERT_TRUE(SendAll(c.Get(), "ping"));
  ASSERT_EQ(ReadN(c.Get(), 4), "ping");
  ResetConnection(c);
  EXPECT_TRUE(Eventually([&] { return echo.Ended() == 1; }, std::chrono::seconds(10)))
      << "the target's connection outlived the local reset";
  (void)s->Close();
}

TEST(ProxySession, ALocalSideGoneBeforeTheServiceAnsweredGivesTheAttemptUp) {
  // The service never answers the proxy request. Clients that write and close are given up once
  // the linger has passed with no stream (the plovet was quiet); clients that reset, at once.
  struct Case {
    std::string name;
    bool reset = false;
    std::chrono::milliseconds linger{};
  };
  const std::vector<Case> cases = {
      {"closed", false, std::chrono::milliseconds(300)},
      {"reset", true, std::chrono::milliseconds(60000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TuningScope linger(&base::Tuning::proxy_linger, base::Clock::duration(c.linger));
    ForwardEnv env([](const fs::Request&) {
      return fs::ProxyScript{.answer = {.mode = fs::ProxyAnswer::Mode::kSilent}};
    });
    auto s = env.Forward({.LocalPort = 0, .RemotePort = 9, .RemoteHost = ""});
    ASSERT_TRUE(s);
    constexpr int kClients = 10;
    std::vector<net::OwnedFd> clients;
    for (int i = 0; i < kClients; ++i) {
      clients.push_back(Connect(PortOf(*s)));
      ASSERT_TRUE(SendAll(clients.back().Get(), "request"));
    }
    // Each attempt waits for its answer over a WebSocket of its own.
    ASSERT_TRUE(
        Eventually([&] { return env.svc.OpenWebSockets() == kClients; }, std::chrono::seconds(20)));
    for (auto& fd : clients) {
      if (c.reset) {
        ResetConnection(fd);
      } else {
        fd.Reset();
      }
    }
    EXPECT_TRUE(Eventually([&] { return env.svc.OpenWebSockets() == 0; }, std::chrono::seconds(20)))
        << env.svc.OpenWebSockets() << " attempts still wait for the service";
    (void)s->Close();
  }
}

// A stream whose posted writes finish only when the test finishes them.
class HeldStream final : public NetConn {
 public:
  base::Result<std::size_t> Read(char*, std::size_t) override { return base::kEOF; }
  base::Result<std::size_t> Write(std::string_view bytes) override { return bytes.size(); }
  void PostWrite(std::string_view bytes, std::shared_ptr<const void>,
                 std::function<void(base::Error)> done) override {
    {
      const std::lock_guard lock(mu_);
      held_.emplace_back(std::string(bytes), std::move(done));
    }
    cv_.notify_all();
  }
  base::Error CloseWrite() override { return {}; }
  base::Error Close() override { return {}; }
  [[nodiscard]] std::optional<ProxyAddr> LocalAddr() const override { return std::nullopt; }
  [[nodiscard]] ProxyAddr RemoteAddr() const override { return {}; }
  base::Error SetDeadline(std::optional<base::Clock::time_point>) override { return {}; }
  base::Error SetReadDeadline(std::optional<base::Clock::time_point>) override { return {}; }
  base::Error SetWriteDeadline(std::optional<base::Clock::time_point>) override { return {}; }

  // The bytes of the first posted write, once there is one.
  std::string WaitForWrite() {
    std::unique_lock lock(mu_);
    EXPECT_TRUE(cv_.wait_for(lock, std::chrono::seconds(20), [&] { return !held_.empty(); }));
    return held_.empty() ? std::string() : held_.front().first;
  }
  // Finishes every held write with `err`.
  void FinishAll(const base::Error& err) {
    std::vector<std::pair<std::string, std::function<void(base::Error)>>> held;
    {
      const std::lock_guard lock(mu_);
      held.swap(held_);
    }
    for (auto& h : held)
      h.second(err);
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<std::pair<std::string, std::function<void(base::Error)>>> held_;
};

TEST(CopyLocalToStream, EndsOnlyOnceEveryPieceHasGoneOutAndCountsOneThatFailsLate) {
  // The local side sends its request and ends its input while the piece is still going out:
  // the copy ends only when the piece has, and a piece that fails then is not a clean end.
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "the last piece fails" : "the last piece goes out");
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    net::OwnedFd mine(fds[0]);
    const auto side = SocketLocalSide(mine);
    ASSERT_TRUE(side);
    const net::OwnedFd local(fds[1]);
    HeldStream stream;
    const auto strand = boost::asio::make_strand(net::IoRuntime::Get().Context());
    auto copy =
        boost::asio::co_spawn(strand, CopyLocalToStream(*side, stream), boost::asio::use_future);
    ASSERT_TRUE(SendAll(local.Get(), "request"));
    EXPECT_EQ(stream.WaitForWrite(), "request");
    ASSERT_EQ(::shutdown(local.Get(), SHUT_WR), 0);
    // Nothing can end the copy now but the piece's outcome; a copy that ended at the local
    // end would be back well within this bound.
    EXPECT_EQ(copy.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    stream.FinishAll(fails ? base::Error(base::kNetClosed) : base::Error{});
    const base::Error err = copy.get();
    EXPECT_EQ(static_cast<bool>(err), fails);
    if (fails) {
      EXPECT_TRUE(base::Is(err, base::kNetClosed)) << err.Message();
    }
  }
}

TEST(ProxyPorts, CarriesFiftyParallelTransfersWithEveryByteIntact) {
  for (const bool pooled : {false, true}) {
    SCOPED_TRACE(pooled ? "over control connections" : "over proxy WebSockets");
    ForwardEnv env;
    base::SetLogSink(nullptr);
    if (pooled) {
      (void)fs::InstallControlRoute(env.svc);
      // Every stream dials and probes a control connection of its own; on a loaded machine
      // the probe's usual bound would send some of them to the direct route instead, which is
      // right for users but not what this case checks.
      base::GetTuning().control_probe_timeout = std::chrono::seconds(60);
      env.client = New("tok", {WithBaseURL(env.svc.BaseURL())});
    }
    const Target echo(Target::Mode::kEcho);
    auto s = env.Forward({.LocalPort = 0, .RemotePort = echo.Port(), .RemoteHost = "127.0.0.1"});
    ASSERT_TRUE(s);
    constexpr int kConns = 50;
    constexpr std::size_t kSize = std::size_t{1} << 20;
    std::atomic<int> intact{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < kConns; ++i) {
      clients.emplace_back([&, i] {
        // Each connection its own byte pattern, so crossed streams show up too.
        std::string data(kSize, '\0');
        for (std::size_t k = 0; k < kSize; ++k) {
          data[k] =
              static_cast<char>((k * 131 + static_cast<std::size_t>(i) * 7 + k / 4096) & 0xff);
        }
        const auto c = Connect(PortOf(*s));
        if (!c.Valid()) return;
        std::thread writer([&] { (void)SendAll(c.Get(), data); });
        const std::string back = ReadN(c.Get(), kSize);
        writer.join();
        if (back == data) ++intact;
      });
    }
    for (auto& t : clients)
      t.join();
    EXPECT_EQ(intact.load(), kConns);
    if (pooled) {
      for (const auto& r : env.svc.Requests())
        EXPECT_EQ(r.Path().find("/proxy"), std::string::npos);
    }
    (void)s->Close();
    // Each accepted connection left a probe's connection idle in the pool; close them rather
    // than have the stand-in wait for each at its stop.
    (void)env.client->Close();
  }
}

TEST(ProxySession, TheTargetsWholeOutputAndThenItsEndReachALocalReaderThatWasSlow) {
  // The target's bytes arrive while nobody reads the local side: the forwarder holds them back,
  // some read ahead before its relay started, and the stream's end comes behind them, with a
  // close frame or with the connection dropped.
  for (const bool dropped : {false, true}) {
    SCOPED_TRACE(dropped ? "dropped" : "closed");
    ForwardEnv env([dropped](const fs::Request&) {
      fs::ProxyScript sc;
      sc.drop_at_end = dropped;
      return sc;
    });
    constexpr std::size_t kSize = std::size_t{6} << 20;
    const Target target(Target::Mode::kPattern, kSize);
    auto s = env.Forward({.LocalPort = 0, .RemotePort = target.Port(), .RemoteHost = "localhost"});
    ASSERT_TRUE(s);
    for (int i = 0; i < 3; ++i) {
      const auto c = Connect(PortOf(*s), 64 << 10);
      ASSERT_TRUE(c.Valid());
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      const std::string got = ReadToEnd(c.Get());
      EXPECT_EQ(got.size(), kSize);
      EXPECT_TRUE(IsPattern(got));
    }
    (void)s->Close();
  }
}

TEST(ProxySession, ALocalReaderSlowerThanTheLingerAfterItsHalfCloseStillGetsTheWholeAnswer) {
  // The plovet is held back by the local reader, not quiet: the linger does not pass while the
  // answer waits for the local side to take it.
  const TuningScope linger(&base::Tuning::proxy_linger,
                           base::Clock::duration(std::chrono::milliseconds(200)));
  for (const bool pooled : {false, true}) {
    SCOPED_TRACE(pooled ? "over a control connection" : "over a proxy WebSocket");
    ForwardEnv env;
    if (pooled) {
      (void)fs::InstallControlRoute(env.svc);
      env.client = New("tok", {WithBaseURL(env.svc.BaseURL())});
    }
    constexpr std::size_t kSize = std::size_t{6} << 20;
    const Target target(Target::Mode::kPattern, kSize);
    auto s = env.Forward({.LocalPort = 0, .RemotePort = target.Port(), .RemoteHost = "localhost"});
    ASSERT_TRUE(s);
    const auto c = Connect(PortOf(*s), 64 << 10);
    ASSERT_TRUE(c.Valid());
    ASSERT_EQ(::shutdown(c.Get(), SHUT_WR), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const std::string got = ReadToEnd(c.Get());
    EXPECT_EQ(got.size(), kSize);
    EXPECT_TRUE(IsPattern(got));
    (void)s->Close();
    (void)env.client->Close();
  }
}

TEST(ProxySession, ALocalReaderThatStopsHoldsTheTargetBackAndItsCloseEndsTheConnection) {
  ForwardEnv env;
  base::SetLogSink(nullptr);
  constexpr std::size_t kSize = std::size_t{64} << 20;
  const Target target(Target::Mode::kPattern, kSize);
  auto s = env.Forward({.LocalPort = 0, .RemotePort = target.Port(), .RemoteHost = "localhost"});
  ASSERT_TRUE(s);
  auto c = Connect(PortOf(*s), 64 << 10);
  ASSERT_TRUE(c.Valid());
  // Nobody reads: the target soon cannot send more. What it sent sits in socket buffers along
  // the way and in the forwarder's bounded window, far from the whole.
  std::size_t sent = 0;
  for (int quiet = 0; quiet < 3 && sent < kSize;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::size_t now = target.Sent();
    quiet = now == sent ? quiet + 1 : 0;
    sent = now;
  }
  EXPECT_LT(sent, kSize / 2);
  const std::string head = ReadN(c.Get(), std::size_t{1} << 20);
  EXPECT_EQ(head.size(), std::size_t{1} << 20);
  EXPECT_TRUE(IsPattern(head));
  // Closing the local side with bytes still on their way ends the target's connection.
  c.Reset();
  for (int i = 0; i < 500 && target.Ended() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(target.Ended(), 1);
  (void)s->Close();
}

// Fails the accepts its script marks, recording when each call came, and takes the others from
// a real listener.
class ScriptedAcceptor final : public net::Acceptor {
 public:
  explicit ScriptedAcceptor(std::vector<bool> fail) : fail_(std::move(fail)) {}
  ScriptedAcceptor(const ScriptedAcceptor&) = delete;
  ScriptedAcceptor& operator=(const ScriptedAcceptor&) = delete;
  ~ScriptedAcceptor() override = default;
  base::Result<net::OwnedFd> Accept() override {
    bool fail = false;
    {
      const std::lock_guard lock(mu_);
      fail = calls_.size() < fail_.size() && fail_[calls_.size()];
      calls_.push_back(base::Clock::now());
    }
    if (fail) return base::Wrap(base::FromErrno(EMFILE), "accept tcp " + Addr());
    return inner_->Accept();
  }
  void Close() override { inner_->Close(); }
  [[nodiscard]] std::string Addr() const override { return inner_->Addr(); }
  [[nodiscard]] std::uint16_t Port() const { return inner_->Port(); }
  std::vector<base::Clock::time_point> Calls() {
    const std::lock_guard lock(mu_);
    return calls_;
  }

 private:
  std::unique_ptr<net::TcpListener> inner_ = std::move(*net::TcpListener::Listen(0));
  std::vector<bool> fail_;
  std::mutex mu_;
  std::vector<base::Clock::time_point> calls_;
};

TEST(ProxySession, PausesLongerAfterEachFailedAcceptAndStartsOverAfterASuccess) {
  ForwardEnv env;
  const Target echo(Target::Mode::kEcho);
  // Five failures, a connection, one failure, a connection.
  auto acceptor = std::make_unique<ScriptedAcceptor>(
      std::vector<bool>{true, true, true, true, true, false, true, false});
  ScriptedAcceptor& a = *acceptor;
  auto s = ProxySession::Serve({}, env.client, "p1", std::move(acceptor), 0, echo.Port(), "");
  ASSERT_TRUE(s.ok()) << s.error().Message();
  for (const std::string word : {"one", "two"}) {
    const auto c = Connect(a.Port());
    ASSERT_TRUE(SendAll(c.Get(), word));
    EXPECT_EQ(ReadN(c.Get(), 3), word);
  }
  const auto calls = a.Calls();
  ASSERT_GE(calls.size(), 8U);
  const auto gap = [&](std::size_t i) {
    return calls[i + 1] - calls[i];
  };
  using std::chrono::milliseconds;
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(gap(i), milliseconds(5 << i));
  }
  // After the success the pause is short again (160 ms had it kept doubling).
  EXPECT_GE(gap(6), milliseconds(5));
  EXPECT_LT(gap(6), milliseconds(160));
  EXPECT_FALSE((*s)->Close());
  (*s)->Wait();
}

int Count(const std::vector<std::string>& texts, std::string_view text) {
  return static_cast<int>(std::count(texts.begin(), texts.end(), text));
}

TEST(InitControlSocketTCP, CarriesAStreamOnALentConnectionAndEndsItOnClose) {
  fs::FakeService svc;
  auto route = fs::InstallControlRoute(svc);
  ASSERT_FALSE(svc.Start());
  const Target echo(Target::Mode::kEcho);
  auto client = New("tok", {WithBaseURL(svc.BaseURL())});
  auto pool = client->GetOrCreatePool("p1");
  const std::string address = "127.0.0.1:" + std::to_string(echo.Port());

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    auto conn = pool->Checkout({});
    ASSERT_TRUE(conn.ok()) << conn.error().Message();
    auto stream = InitControlSocketTCP({}, (*conn)->Conn(), address, *conn, pool);
    ASSERT_TRUE(stream.ok()) << stream.error().Message();
    NetConn& c = **stream;
    EXPECT_EQ(c.RemoteAddr().String(), address);
    ASSERT_TRUE(c.Write("ping").ok());
    char buf[16];
    auto n = c.Read(buf, sizeof buf);
    ASSERT_TRUE(n.ok()) << n.error().Message();
    EXPECT_EQ(std::string(buf, *n), "ping");

    // A read waiting for more is ended by Close, which sends one release and checks the
    // connection in closed: the target's bytes may still be on their way.
    base::Error blocked;
    std::thread reader([&] { blocked = c.Read(buf, sizeof buf).error(); });
    EXPECT_FALSE(c.Close());
    reader.join();
    EXPECT_TRUE(base::Is(blocked, base::kEOF)) << blocked.Message();
    EXPECT_FALSE(c.Close());
    EXPECT_TRUE(base::Is(c.Read(buf, sizeof buf).error(), base::kEOF));
    EXPECT_FALSE(c.Write("late").ok());
    EXPECT_FALSE((*conn)->Busy());
    EXPECT_TRUE((*conn)->Closed().IsSet());
    ASSERT_TRUE(route->WaitForTexts(static_cast<std::size_t>(2 * round + 2)));
    EXPECT_EQ(Count(route->Texts(), R"({"type":"release"})"), round + 1);
    EXPECT_EQ(pool->Size(), 1U);
  }
  // The second stream went over a new connection.
  EXPECT_EQ(route->Accepted(), 2);
  const auto ops = route->Operations();
  ASSERT_EQ(ops.size(), 2U);
  EXPECT_EQ(ops[0].start,
            R"({"operation":"proxy","params":{"host":"127.0.0.1","keep_alive":true,"port":)" +
                std::to_string(echo.Port()) + R"(},"type":"start"})");
}

// Reads from a stream until `n` bytes came; false on an error first.
bool ReadSome(NetConn& c, std::size_t n) {
  char buf[4096];
  std::size_t got = 0;
  while (got < n) {
    auto r = c.Read(buf, sizeof buf);
    if (!r.ok()) return false;
    got += *r;
  }
  return true;
}

TEST(InitControlSocketTCP, AStreamClosedWhileItsTargetSendsLeavesNothingForLaterOperations) {
  fs::FakeService svc;
  auto route = fs::InstallControlRoute(svc);
  ASSERT_FALSE(svc.Start());
  const Target flood(Target::Mode::kFlood);
  const Target echo(Target::Mode::kEcho);
  auto client = New("tok", {WithBaseURL(svc.BaseURL())});
  auto plovet = client->Plovet("p1");
  ASSERT_TRUE(plovet->ControlAvailable());
  auto pool = client->GetOrCreatePool("p1");
  auto open = [&](const Target& t) -> std::shared_ptr<NetConn> {
    auto conn = pool->Checkout({});
    EXPECT_TRUE(conn.ok()) << conn.error().Message();
    if (!conn.ok()) return nullptr;
    auto s = InitControlSocketTCP({}, (*conn)->Conn(), "127.0.0.1:" + std::to_string(t.Port()),
                                  *conn, pool);
    EXPECT_TRUE(s.ok()) << s.error().Message();
    if (!s.ok()) pool->Release(*conn);
    return s.ok() ? *s : nullptr;
  };
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    auto down = open(flood);
    ASSERT_TRUE(down);
    ASSERT_TRUE(ReadSome(*down, 100000));
    EXPECT_FALSE(down->Close());

    // A stream next: its answer is the service's reply, and its bytes are its own target's.
    auto next = open(echo);
    ASSERT_TRUE(next);
    ASSERT_TRUE(next->Write("ping").ok());
    char buf[8];
    auto n = next->Read(buf, 4);
    ASSERT_TRUE(n.ok()) << n.error().Message();
    EXPECT_EQ(std::string(buf, *n), std::string("ping").substr(0, *n));
    EXPECT_FALSE(next->Close());

    // Then a command: no stray byte 3 of the flood may read as its exit report.
    auto again = open(flood);
    ASSERT_TRUE(again);
    ASSERT_TRUE(ReadSome(*again, 100000));
    EXPECT_FALSE(again->Close());
    auto out = std::make_shared<BufferWriter>();
    auto cmd = CommandContext(plovet, {}, "sh", {"-c", "exit 5"});
    cmd->Stdout = out;
    const base::Error err = cmd->Run();
    const auto* exit = base::As<ExitError>(err);
    ASSERT_NE(exit, nullptr) << err.Message();
    EXPECT_EQ(exit->Code, 5);
    EXPECT_EQ(cmd->ConnectionMode(), "control");
    EXPECT_EQ(out->Contents(), "");
  }
  // The streams still ended their operations with a release (a flood's may be lost in the
  // reset of its connection); 15 stream and 5 command starts went out.
  EXPECT_TRUE(route->WaitForTexts(25));
  EXPECT_GE(Count(route->Texts(), R"({"type":"release"})"), 5);
}

TEST(InitControlSocketTCP, TheReplyIsTheFirstTextMessageAfterLateBinaryOnes) {
  // After each release the service sends binary leftovers; lent again at once, the connection
  // may still deliver them to the next stream ahead of its reply.
  fs::FakeService svc;
  auto route =
      fs::InstallControlRoute(svc, {.late_messages = {{fs::WsMessage::Kind::kBinary, "Bstale"},
                                                      {fs::WsMessage::Kind::kBinary, "\x03\x07"}}});
  ASSERT_FALSE(svc.Start());
  const Target echo(Target::Mode::kEcho);
  auto client = New("tok", {WithBaseURL(svc.BaseURL())});
  auto plovet = client->Plovet("p1");
  ASSERT_TRUE(plovet->ControlAvailable());
  auto pool = client->GetOrCreatePool("p1");
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    EXPECT_FALSE(CommandContext(plovet, {}, "true")->Run());
    auto conn = pool->Checkout({});
    ASSERT_TRUE(conn.ok()) << conn.error().Message();
    auto s = InitControlSocketTCP({}, (*conn)->Conn(), "127.0.0.1:" + std::to_string(echo.Port()),
                                  *conn, pool);
    ASSERT_TRUE(s.ok()) << s.error().Message();
    ASSERT_TRUE((*s)->Write("ping").ok());
    char buf[8];
    auto n = (*s)->Read(buf, 4);
    ASSERT_TRUE(n.ok()) << n.error().Message();
    EXPECT_EQ(std::string(buf, *n), std::string("ping").substr(0, *n));
    EXPECT_FALSE((*s)->Close());
  }
}

TEST(InitControlSocketTCP, AStreamDroppedWithoutCloseStillReleasesItsConnection) {
  fs::FakeService svc;
  auto route = fs::InstallControlRoute(svc);
  ASSERT_FALSE(svc.Start());
  const Target echo(Target::Mode::kEcho);
  auto client = New("tok", {WithBaseURL(svc.BaseURL())});
  auto pool = client->GetOrCreatePool("p1");
  auto conn = pool->Checkout({});
  ASSERT_TRUE(conn.ok()) << conn.error().Message();
  auto stream = InitControlSocketTCP({}, (*conn)->Conn(),
                                     "127.0.0.1:" + std::to_string(echo.Port()), *conn, pool);
  ASSERT_TRUE(stream.ok()) << stream.error().Message();
  ASSERT_TRUE((*conn)->Busy());
  stream->reset();
  EXPECT_FALSE((*conn)->Busy());
  ASSERT_TRUE(route->WaitForTexts(2));
  EXPECT_EQ(Count(route->Texts(), R"({"type":"release"})"), 1);
}

TEST(InitControlSocketTCP, FailsOnARefusalOrAConnectionLostBeforeTheAnswer) {
  struct Case {
    std::string name;
    fs::ProxyAnswer answer{};
    bool drop = false;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"denied",
       {.mode = fs::ProxyAnswer::Mode::kStatus, .status = "denied"},
       false,
       "unexpected status: denied"},
      {"not json",
       {.mode = fs::ProxyAnswer::Mode::kNotJSON, .text = "nope"},
       false,
       "failed to read response: invalid character 'o' in literal null (expecting 'u')"},
      {"dropped",
       {.mode = fs::ProxyAnswer::Mode::kSilent},
       true,
       "failed to read response: use of closed network connection"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::FakeService svc;
    auto route = fs::InstallControlRoute(svc, {.script = [&](const fs::ControlOperation&) {
                                           return fs::ControlScript{.answer = c.answer};
                                         }});
    ASSERT_FALSE(svc.Start());
    auto client = New("tok", {WithBaseURL(svc.BaseURL())});
    auto pool = client->GetOrCreatePool("p1");
    auto conn = pool->Checkout({});
    ASSERT_TRUE(conn.ok()) << conn.error().Message();
    std::thread dropper;
    if (c.drop) {
      dropper = std::thread([&] {
        if (route->WaitForTexts(1)) (*conn)->Close();
      });
    }
    auto stream = InitControlSocketTCP({}, (*conn)->Conn(), "127.0.0.1:1", *conn, pool);
    if (dropper.joinable()) dropper.join();
    ASSERT_FALSE(stream.ok());
    EXPECT_EQ(stream.error().Message(), c.error);
    EXPECT_FALSE(InitControlSocketTCP({}, (*conn)->Conn(), "h:0", *conn, pool).ok());
    // Only the start message went out; the bad address was refused before sending.
    ASSERT_TRUE(route->WaitForTexts(1));
    EXPECT_EQ(route->Texts().size(), 1U);
  }
}

TEST(ProxyPorts, UsesPooledControlConnectionsWhenThePlovetAcceptsThem) {
  ForwardEnv env;
  auto route = fs::InstallControlRoute(env.svc);
  auto client = New("tok", {WithBaseURL(env.svc.BaseURL())});
  const Target echo(Target::Mode::kEcho);
  auto r = client->ProxyPorts(
      {}, "p1", {{.LocalPort = 0, .RemotePort = echo.Port()}, {.LocalPort = 0, .RemotePort = 0}});
  ASSERT_TRUE(r.ok()) << r.error().Message();
  for (int i = 0; i < 2; ++i) {
    const auto c = Connect(PortOf(*(*r)[0]));
    ASSERT_TRUE(SendAll(c.Get(), "hi"));
    EXPECT_EQ(ReadN(c.Get(), 2), "hi");
  }
  // A failed pooled start closes the local side, releases the connection and tries nothing
  // else.
  const auto bad = Connect(PortOf(*(*r)[1]));
  EXPECT_EQ(ReadToEnd(bad.Get()), "");
  EXPECT_THAT(env.lines->Line("Pooled proxy initialization failed"),
              HasSubstr(R"(plovet=p1 error="invalid port in address \":0\": must be 1-65535")"));
  // Each forwarded connection sent its start (its local side's end sends nothing: the
  // connection lingers for the answer); the failed one, refused before its start, only its
  // release.
  EXPECT_TRUE(route->WaitForTexts(3));
  EXPECT_EQ(Count(route->Texts(), R"({"type":"eof"})"), 0);
  EXPECT_EQ(Count(route->Texts(), R"({"type":"release"})"), 1);
  for (const auto& req : env.svc.Requests())
    EXPECT_EQ(req.Path().find("/proxy"), std::string::npos) << req.Path();
  for (const auto& s : *r)
    (void)s->Close();
}

TEST(ProxyPorts, AnAbortedDownloadSpoilsNoLaterForwardedConnection) {
  ForwardEnv env;
  auto route = fs::InstallControlRoute(env.svc);
  auto client = New("tok", {WithBaseURL(env.svc.BaseURL())});
  const Target flood(Target::Mode::kFlood);
  const Target echo(Target::Mode::kEcho);
  auto r = client->ProxyPorts(
      {}, "p1",
      {{.LocalPort = 0, .RemotePort = flood.Port()}, {.LocalPort = 0, .RemotePort = echo.Port()}});
  ASSERT_TRUE(r.ok()) << r.error().Message();
  for (int round = 0; round < 3; ++round) {
    {
      // A download given up half-way: the local side closes while the target still sends.
      const auto down = Connect(PortOf(*(*r)[0]));
      EXPECT_EQ(ReadN(down.Get(), 200000).size(), 200000U);
    }
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(std::to_string(round) + "/" + std::to_string(i));
      const auto c = Connect(PortOf(*(*r)[1]));
      ASSERT_TRUE(SendAll(c.Get(), "hi"));
      EXPECT_EQ(ReadN(c.Get(), 2), "hi");
    }
  }
  for (const auto& s : *r)
    (void)s->Close();
}

}  // namespace
}  // namespace plovet::plovets
