// Throughput and round-trip latency of one forwarded port (ProxyPorts against the stand-in's
// proxy relay, over plain WebSockets and over TLS) beside a direct loopback TCP connection and,
// when sshd and ssh are installed, beside `ssh -L` over loopback. Every transfer is random bytes
// whose SHA-256 the receiving end reports back.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <openssl/evp.h>

#include "bench/table.h"
#include "lib/net/tcp_listener.h"
#include "lib/net/ws_conn.h"
#include "sdk/client.h"
#include "sdk/port_forward.h"
#include "sdk/proxy_conn.h"
#include "testing/fakeservice/fake_service.h"
#include "testing/fakeservice/proxy_route.h"

extern char** environ;

namespace {

using namespace plovet;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kChunk = std::size_t{64} << 10;

bool SendAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// In pieces: one huge read into memory not touched yet holds the socket through every page
// fault, and the kernel then drops the packets that arrive meanwhile.
bool RecvAll(int fd, char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t r = ::read(fd, p, std::min(n, kChunk));
    if (r <= 0) return false;
    p += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

net::OwnedFd Connect(std::uint16_t port) {
  net::OwnedFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) return {};
  const int one = 1;
  (void)::setsockopt(fd.Get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

using Digest = std::array<unsigned char, 32>;

Digest Sha256(const char* p, std::size_t n) {
  Digest d{};
  unsigned int len = 0;
  EVP_Digest(p, n, d.data(), &len, EVP_sha256(), nullptr);
  return d;
}

// A loopback server standing for a program inside the plovet. Sink: reads an 8-byte length and
// that many bytes, answers one byte (so the sender knows everything arrived without a
// half-close, which a forwarded connection does not carry), then the SHA-256 of the bytes; the
// hash is computed after the answer, outside the time measured. Echo: sends back what it reads.
class Target {
 public:
  enum class Mode { kSink, kEcho };
  explicit Target(Mode mode) : mode_(mode), listener_(std::move(*net::TcpListener::Listen(0))) {
    std::thread([this] {
      for (;;) {
        auto c = listener_->Accept();
        if (!c.ok()) return;
        std::thread([this, fd = std::move(*c)] { Serve(fd.Get()); }).detach();
      }
    }).detach();
  }
  [[nodiscard]] std::uint16_t Port() const { return listener_->Port(); }

 private:
  void Serve(int fd) const {
    if (mode_ == Mode::kEcho) {
      std::vector<char> buf(kChunk);
      for (;;) {
        const ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n <= 0 || !SendAll(fd, buf.data(), static_cast<std::size_t>(n))) return;
      }
    }
    for (;;) {
      std::uint64_t len = 0;
      if (!RecvAll(fd, reinterpret_cast<char*>(&len), sizeof len)) return;
      const std::lock_guard lock(got_mu_);
      // Written through once before: first touches of fresh pages inside the reads slow the
      // receiving down enough to stall the sender.
      if (got_.size() < len) got_.assign(len, 1);
      if (!RecvAll(fd, got_.data(), len) || !SendAll(fd, "k", 1)) return;
      const Digest d = Sha256(got_.data(), len);
      if (!SendAll(fd, reinterpret_cast<const char*>(d.data()), d.size())) return;
    }
  }

  Mode mode_;
  // The sink's one receive buffer; transfers take turns.
  mutable std::mutex got_mu_;
  mutable std::vector<char> got_;
  std::unique_ptr<net::TcpListener> listener_;
};

// Seconds to move `payload` to the sink behind `port` on a fresh connection, the sink's hash
// checked against `digest`; -1 on failure or a mismatch.
double TransferSeconds(std::uint16_t port, const std::string& payload, const Digest& digest) {
  const auto c = Connect(port);
  if (!c.Valid()) return -1;
  const auto start = Clock::now();
  std::uint64_t len = payload.size();
  if (!SendAll(c.Get(), reinterpret_cast<const char*>(&len), sizeof len)) return -1;
  for (std::size_t sent = 0; sent < payload.size(); sent += kChunk) {
    if (!SendAll(c.Get(), payload.data() + sent, std::min(kChunk, payload.size() - sent))) {
      return -1;
    }
  }
  char ack = 0;
  if (!RecvAll(c.Get(), &ack, 1)) return -1;
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  Digest got{};
  if (!RecvAll(c.Get(), reinterpret_cast<char*>(got.data()), got.size())) return -1;
  if (got != digest) {
    std::fprintf(stderr, "port %u: the bytes that arrived differ from those sent\n", port);
    return -1;
  }
  return seconds;
}

// Mean microseconds of `once` (one 1-byte round trip, false when it failed) over `rounds`, after
// 50 to warm up (connection set-up, first messages); -1 when any failed.
template <typename Once>
double MeanRoundTripMicros(const Once& once, int rounds) {
  for (int i = 0; i < 50; ++i) {
    if (!once(i)) return -1;
  }
  const auto start = Clock::now();
  for (int i = 0; i < rounds; ++i) {
    if (!once(i)) return -1;
  }
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / rounds;
}

// Mean microseconds of one 1-byte request and its answer through the echo behind `port`.
double RoundTripMicros(std::uint16_t port, int rounds) {
  const auto c = Connect(port);
  if (!c.Valid()) return -1;
  const auto once = [&](int i) {
    const char b = static_cast<char>(i);
    char back = 0;
    return SendAll(c.Get(), &b, 1) && RecvAll(c.Get(), &back, 1) && back == b;
  };
  return MeanRoundTripMicros(once, rounds);
}

// The same round trips on a proxied stream itself (no local socket, no forwarder): what the
// WebSocket and the stand-in's relay cost on their own.
double StreamRoundTripMicros(plovets::Client& client, std::uint16_t port, int rounds) {
  auto c = client.ProxySocket({}, "tcp", "bench", "127.0.0.1:" + std::to_string(port));
  if (!c.ok()) return -1;
  const auto once = [&](int i) {
    const char b = static_cast<char>(i);
    char back = 0;
    if (!(*c)->Write({&b, 1}).ok()) return false;
    auto n = (*c)->Read(&back, 1);
    return n.ok() && *n == 1 && back == b;
  };
  const double us = MeanRoundTripMicros(once, rounds);
  (void)(*c)->Close();
  return us;
}

// The same round trips on a bare WebSocket to the stand-in's proxy route, its protocol spoken by
// hand (the target named in a first text message, then the bytes as binary messages): the part
// of a forwarded round trip that is the stand-in's own, which no client can take away.
double RawRouteRoundTripMicros(const std::string& ws_url, std::uint16_t port, int rounds) {
  const base::Context bg;
  net::DialOptions opts;
  opts.headers = {{"Authorization", "Bearer bench"}};
  auto c = net::WsConn::Dial(bg, ws_url + "/v1/plovets/bench/proxy", opts);
  if (!c.ok()) return -1;
  if ((*c)->WriteText(bg, R"({"host":"127.0.0.1","port":)" + std::to_string(port) + "}")) {
    return -1;
  }
  auto answer = (*c)->ReadMessage(bg);
  if (!answer.ok() || answer->data.find("connected") == std::string::npos) return -1;
  const auto once = [&](int i) {
    const char b = static_cast<char>(i);
    if ((*c)->WriteBinary(bg, {&b, 1})) return false;
    auto m = (*c)->ReadMessage(bg);
    return m.ok() && m->data == std::string_view(&b, 1);
  };
  const double us = MeanRoundTripMicros(once, rounds);
  (*c)->Close();
  return us;
}

std::uint16_t FreePort() {
  auto l = net::TcpListener::Listen(0);
  return l.ok() ? (*l)->Port() : 0;
}

pid_t Spawn(const std::vector<std::string>& args, const std::string& log) {
  std::vector<char*> argv;
  for (const auto& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

bool WaitForPort(std::uint16_t port) {
  for (int i = 0; i < 200; ++i) {
    if (Connect(port).Valid()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool Run(const std::vector<std::string>& args, const std::string& log) {
  const pid_t pid = Spawn(args, log);
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

std::string Which(const std::string& name) {
  for (const char* dir : {"/usr/sbin", "/usr/bin", "/sbin", "/bin", "/usr/local/sbin"}) {
    const std::string p = std::string(dir) + "/" + name;
    if (::access(p.c_str(), X_OK) == 0) return p;
  }
  return {};
}

// An sshd of this user on a loopback port with a throwaway host key, and `ssh -L` forwards
// through it. Everything lives in a temporary directory removed at the end.
class SshForward {
 public:
  static std::unique_ptr<SshForward> Start(std::uint16_t sink, std::uint16_t echo) {
    const std::string sshd = Which("sshd");
    const std::string ssh = Which("ssh");
    const std::string keygen = Which("ssh-keygen");
    if (sshd.empty() || ssh.empty() || keygen.empty()) {
      std::printf("ssh -L: skipped (sshd, ssh or ssh-keygen not installed)\n");
      return nullptr;
    }
    auto f = std::unique_ptr<SshForward>(new SshForward());
    char tmpl[] = "/tmp/forward-bench-XXXXXX";
    if (::mkdtemp(tmpl) == nullptr) return nullptr;
    f->dir_ = tmpl;
    const std::string d = f->dir_;
    const std::string log = d + "/log";
    if (!Run({keygen, "-q", "-t", "ed25519", "-N", "", "-f", d + "/host"}, log) ||
        !Run({keygen, "-q", "-t", "ed25519", "-N", "", "-f", d + "/user"}, log)) {
      std::printf("ssh -L: skipped (ssh-keygen failed; see %s)\n", log.c_str());
      return nullptr;
    }
    std::filesystem::copy_file(d + "/user.pub", d + "/authorized_keys");
    const std::uint16_t port = FreePort();
    {
      std::ofstream cfg(d + "/sshd_config");
      cfg << "ListenAddress 127.0.0.1\nPort " << port << "\nHostKey " << d << "/host\n"
          << "AuthorizedKeysFile " << d << "/authorized_keys\nPidFile " << d << "/sshd.pid\n"
          << "PasswordAuthentication no\nKbdInteractiveAuthentication no\nUsePAM no\n"
          << "StrictModes no\nPermitRootLogin prohibit-password\nAllowTcpForwarding yes\n";
    }
    f->sshd_ = Spawn({sshd, "-D", "-e", "-f", d + "/sshd_config"}, log);
    if (f->sshd_ <= 0 || !WaitForPort(port)) {
      std::printf("ssh -L: skipped (sshd did not start; see %s)\n", log.c_str());
      f->keep_ = true;
      return nullptr;
    }
    f->sink_port_ = FreePort();
    f->echo_port_ = FreePort();
    f->ssh_ =
        Spawn({ssh,
               "-N",
               "-T",
               "-p",
               std::to_string(port),
               "-i",
               d + "/user",
               "-o",
               "BatchMode=yes",
               "-o",
               "StrictHostKeyChecking=no",
               "-o",
               "UserKnownHostsFile=/dev/null",
               "-o",
               "ExitOnForwardFailure=yes",
               "-L",
               "127.0.0.1:" + std::to_string(f->sink_port_) + ":127.0.0.1:" + std::to_string(sink),
               "-L",
               "127.0.0.1:" + std::to_string(f->echo_port_) + ":127.0.0.1:" + std::to_string(echo),
               "127.0.0.1"},
              log);
    if (f->ssh_ <= 0 || !WaitForPort(f->sink_port_) || !WaitForPort(f->echo_port_)) {
      std::printf("ssh -L: skipped (ssh did not forward; see %s)\n", log.c_str());
      f->keep_ = true;
      return nullptr;
    }
    return f;
  }
  SshForward(const SshForward&) = delete;
  SshForward& operator=(const SshForward&) = delete;
  ~SshForward() {
    for (const pid_t p : {ssh_, sshd_}) {
      if (p > 0) {
        ::kill(p, SIGTERM);
        ::waitpid(p, nullptr, 0);
      }
    }
    std::error_code ec;
    if (!dir_.empty() && !keep_) std::filesystem::remove_all(dir_, ec);
  }
  [[nodiscard]] std::uint16_t SinkPort() const { return sink_port_; }
  [[nodiscard]] std::uint16_t EchoPort() const { return echo_port_; }

 private:
  SshForward() = default;
  std::string dir_;
  bool keep_ = false;
  pid_t sshd_ = -1;
  pid_t ssh_ = -1;
  std::uint16_t sink_port_ = 0;
  std::uint16_t echo_port_ = 0;
};

std::uint16_t PortOf(const plovets::ProxySession& s) {
  const std::string a = s.LocalAddr();
  return static_cast<std::uint16_t>(std::stoi(a.substr(a.rfind(':') + 1)));
}

// One stand-in (plain or TLS) with a client whose ports forward to the sink and the echo.
struct Forward {
  fakeservice::FakeService svc;
  std::shared_ptr<plovets::Client> client;
  std::vector<std::shared_ptr<plovets::ProxySession>> sessions;
  std::uint16_t sink = 0;
  std::uint16_t echo = 0;
};

bool StartForward(Forward& f, bool tls, const Target& sink, const Target& echo) {
  fakeservice::InstallProxyRoute(f.svc);
  if (f.svc.Start({.tls = tls})) {
    std::fprintf(stderr, "stand-in did not start\n");
    return false;
  }
  f.client =
      plovets::New("bench", {plovets::WithBaseURL(f.svc.BaseURL()), plovets::WithDisableControl()});
  auto sessions = f.client->ProxyPorts(
      {}, "bench",
      {{.LocalPort = 0, .RemotePort = sink.Port()}, {.LocalPort = 0, .RemotePort = echo.Port()}});
  if (!sessions.ok()) {
    std::fprintf(stderr, "%s\n", sessions.error().Message().c_str());
    return false;
  }
  f.sessions = std::move(*sessions);
  f.sink = PortOf(*f.sessions[0]);
  f.echo = PortOf(*f.sessions[1]);
  return true;
}

struct Figures {
  std::vector<double> seconds;
  [[nodiscard]] double Median() const {
    std::vector<double> v = seconds;
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
  }
};

}  // namespace

int main(int argc, char** argv) {
  const std::size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 64;
  const int reps = argc > 2 ? std::atoi(argv[2]) : 5;
  const int rounds = 2000;

  std::string payload(mib << 20, '\0');
  std::mt19937_64 rng(std::random_device{}());
  for (std::size_t i = 0; i + 8 <= payload.size(); i += 8) {
    const std::uint64_t v = rng();
    std::memcpy(payload.data() + i, &v, 8);
  }
  const Digest digest = Sha256(payload.data(), payload.size());

  const Target sink(Target::Mode::kSink);
  const Target echo(Target::Mode::kEcho);
  Forward plain;
  Forward tls;
  if (!StartForward(plain, false, sink, echo) || !StartForward(tls, true, sink, echo)) return 1;
  // The client trusts the TLS stand-in's throwaway CA.
  ::setenv("SSL_CERT_FILE", tls.svc.CACertPEMPath().c_str(), 1);
  auto ssh = SshForward::Start(sink.Port(), echo.Port());

  std::printf(
      "transfer of %zu MiB of random bytes, SHA-256 checked, median of %d (taken in\n"
      "turns); round trips of 1 byte, mean of %d\n\n",
      mib, reps, rounds);
  struct Path {
    const char* name;
    std::uint16_t port;
    Figures figures;
  };
  std::vector<Path> paths = {{"direct TCP", sink.Port(), {}},
                             {"forwarded port", plain.sink, {}},
                             {"forwarded port, TLS", tls.sink, {}}};
  if (ssh) paths.push_back({"ssh -L", ssh->SinkPort(), {}});
  // PLOVET_BENCH_ONLY=N transfers on path N alone (0 direct, 1 forwarded, 2 TLS, 3 ssh), for
  // profiles, and prints its figure without ratios or round trips. PLOVET_BENCH_ONLY=rtN makes
  // 20000 round trips on path N alone (0 direct, 1 forwarded, 2 TLS, 3 the proxied stream, 4 the
  // proxy route by hand, 5 ssh).
  const char* only = std::getenv("PLOVET_BENCH_ONLY");
  if (only != nullptr && *only == '\0') only = nullptr;
  if (only != nullptr && std::string_view(only).starts_with("rt")) {
    const int path = std::atoi(only + 2);
    constexpr int kAlone = 20000;
    double us = -1;
    switch (path) {
      case 0:
        us = RoundTripMicros(echo.Port(), kAlone);
        break;
      case 1:
        us = RoundTripMicros(plain.echo, kAlone);
        break;
      case 2:
        us = RoundTripMicros(tls.echo, kAlone);
        break;
      case 3:
        us = StreamRoundTripMicros(*plain.client, echo.Port(), kAlone);
        break;
      case 4:
        us = RawRouteRoundTripMicros(plain.svc.WsURL(), echo.Port(), kAlone);
        break;
      default:
        if (ssh) us = RoundTripMicros(ssh->EchoPort(), kAlone);
    }
    std::printf("round trips on path %d: %.1f us\n", path, us);
    std::fflush(stdout);
    std::_Exit(us < 0 ? 1 : 0);
  }
  // Each round runs the paths in turn, the order reversed every other round (and at the start
  // with PLOVET_BENCH_REVERSE), so that no path always goes first.
  for (int i = 0; i < reps; ++i) {
    for (std::size_t j = 0; j < paths.size(); ++j) {
      const bool reverse = (i % 2 == 1) != bench::Reversed();
      const std::size_t k = reverse ? paths.size() - 1 - j : j;
      auto& p = paths[k];
      if (only != nullptr && std::to_string(k) != only) continue;
      const double s = TransferSeconds(p.port, payload, digest);
      if (s < 0) {
        std::fprintf(stderr, "%s: transfer failed\n", p.name);
        return 1;
      }
      p.figures.seconds.push_back(s);
    }
  }
  const auto mbps = [&](double s) {
    return s > 0 ? static_cast<double>(mib) / s : 0.0;
  };
  for (const auto& p : paths) {
    if (!p.figures.seconds.empty())
      std::printf("%-22s %10.1f MiB/s\n", p.name, mbps(p.figures.Median()));
  }
  // One path alone has nothing to compare with.
  if (only != nullptr) return 0;
  const double direct = paths[0].figures.Median();
  const double forwarded = paths[1].figures.Median();
  const double forwarded_tls = paths[2].figures.Median();
  std::printf("\n%-44s %6.2f   (goal >= 0.50)\n", "forwarded port / direct TCP, throughput",
              direct / forwarded);
  if (ssh) {
    std::printf("%-44s %6.2f   (goal >= 1.50)\n", "forwarded port, TLS / ssh -L, throughput",
                paths[3].figures.Median() / forwarded_tls);
  }

  std::printf("\n");
  // Round trips: each path in turn, in slices of 500, the order reversed every other slice, and
  // each path's figure the mean over all its slices.
  std::vector<std::function<double(int)>> trips = {
      [&](int n) { return RoundTripMicros(echo.Port(), n); },
      [&](int n) { return RoundTripMicros(plain.echo, n); },
      [&](int n) { return RoundTripMicros(tls.echo, n); },
      [&](int n) { return StreamRoundTripMicros(*plain.client, echo.Port(), n); },
      [&](int n) { return RawRouteRoundTripMicros(plain.svc.WsURL(), echo.Port(), n); },
  };
  if (ssh) trips.emplace_back([&](int n) { return RoundTripMicros(ssh->EchoPort(), n); });
  std::vector<double> rt(trips.size(), 0);
  constexpr int kSlice = 500;
  const int slices = std::max(1, rounds / kSlice);
  for (int i = 0; i < slices; ++i) {
    for (std::size_t j = 0; j < trips.size(); ++j) {
      const bool reverse = (i % 2 == 1) != bench::Reversed();
      const std::size_t k = reverse ? trips.size() - 1 - j : j;
      const double us = trips[k](kSlice);
      if (us < 0) {
        std::fprintf(stderr, "round trip %zu failed\n", k);
        return 1;
      }
      rt[k] += us / slices;
    }
  }
  const double rt_direct = rt[0];
  const double rt_forwarded = rt[1];
  const double rt_tls = rt[2];
  const double rt_stream = rt[3];
  const double rt_raw = rt[4];
  std::printf("%-22s %10.1f us\n", "direct round trip", rt_direct);
  std::printf("%-22s %10.1f us   (+%.1f us)\n", "forwarded round trip", rt_forwarded,
              rt_forwarded - rt_direct);
  std::printf("%-22s %10.1f us   (+%.1f us)\n", "forwarded, TLS", rt_tls, rt_tls - rt_direct);
  std::printf("%-22s %10.1f us   (+%.1f us; the stream alone, no forwarder)\n",
              "proxied stream trip", rt_stream, rt_stream - rt_direct);
  std::printf("%-22s %10.1f us   (+%.1f us; bare WebSocket, the stand-in's own part)\n",
              "proxy route by hand", rt_raw, rt_raw - rt_direct);
  std::printf("%-22s %10.2fx  the forwarded round trip / the route by hand: the client's share\n",
              "", rt_forwarded / rt_raw);
  double rt_ssh = -1;
  if (ssh) {
    rt_ssh = rt[5];
    std::printf("%-22s %10.1f us   (+%.1f us)\n", "ssh -L round trip", rt_ssh, rt_ssh - rt_direct);
    std::printf("%-22s %10.2fx  (goal <= 0.80)\n", "forwarded / ssh -L", rt_forwarded / rt_ssh);
  }
  using bench::Num;
  bench::TableRow("forwarded port / direct TCP, throughput", Num(mbps(forwarded), 0, "MiB/s"),
                  "TCP " + Num(mbps(direct), 0, "MiB/s"), direct / forwarded, ">= 0.50");
  if (ssh) {
    bench::TableRow("forwarded port, TLS / ssh -L, throughput",
                    Num(mbps(forwarded_tls), 0, "MiB/s"),
                    "ssh -L " + Num(mbps(paths[3].figures.Median()), 0, "MiB/s"),
                    paths[3].figures.Median() / forwarded_tls, ">= 1.50");
    bench::TableRow("forwarded 1-byte round trip / ssh -L's", Num(rt_forwarded, 1, "us"),
                    "ssh -L " + Num(rt_ssh, 1, "us"), rt_forwarded / rt_ssh, "<= 0.80");
  }
  bench::TableRow("forwarded round trip / proxy route by hand (client's share)",
                  Num(rt_forwarded, 1, "us"), "by hand " + Num(rt_raw, 1, "us"),
                  rt_forwarded / rt_raw, "");
  for (auto* f : {&plain, &tls}) {
    for (const auto& s : f->sessions)
      (void)s->Close();
  }
  ssh.reset();
  // The stand-ins and the targets' threads end with the process.
  std::fflush(stdout);
  std::_Exit(0);
}
