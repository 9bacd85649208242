// Exec against the in-process stand-in beside its references, each ratio printed in one run:
// 1-byte round trips in one running `cat` beside a bare WebSocket echo on the same stand-in,
// `cat` throughput beside the same program over a plain loopback TCP runner, and the private
// memory one exec adds to a client process of its own. Every transfer uses random bytes and is
// compared byte for byte.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/table.h"
#include "lib/net/ws_conn.h"
#include "sdk/client.h"
#include "sdk/cmd.h"
#include "testing/fakeservice/exec_route.h"
#include "testing/fakeservice/fake_service.h"

extern char** environ;

namespace {

using namespace plovet;
using Clock = std::chrono::steady_clock;

std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937_64 gen(seed);
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; i += 8) {
    const std::uint64_t v = gen();
    std::memcpy(s.data() + i, &v, std::min<std::size_t>(8, n - i));
  }
  return s;
}

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

struct Figures {
  double min = -1;
  double median = -1;
};
Figures MinMedian(std::vector<double> v) {
  if (v.empty() || *std::min_element(v.begin(), v.end()) < 0) return {};
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2]};
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "exec_bench: %s\n", what.c_str());
  std::exit(1);
}

// Standard input fed by the benchmark one piece at a time.
class FeedReader final : public plovets::Reader {
 public:
  base::Result<std::size_t> Read(char* buf, std::size_t n) override {
    std::unique_lock lock(mu_);
    cv_.wait(lock, [&] { return !data_.empty() || closed_; });
    if (data_.empty()) return base::Error(base::kEOF);
    const std::size_t k = std::min(n, data_.size());
    std::memcpy(buf, data_.data(), k);
    data_.erase(0, k);
    return k;
  }
  void Stop() override { Close(); }
  void Feed(std::string_view d) {
    {
      const std::lock_guard lock(mu_);
      data_.append(d);
    }
    cv_.notify_one();
  }
  void Close() {
    {
      const std::lock_guard lock(mu_);
      closed_ = true;
    }
    cv_.notify_one();
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  std::string data_;
  bool closed_ = false;
};

// Standard output that lets the benchmark wait for a number of bytes.
class WaitWriter final : public plovets::Writer {
 public:
  base::Error Write(std::string_view d) override {
    {
      const std::lock_guard lock(mu_);
      data_.append(d);
    }
    cv_.notify_one();
    return {};
  }
  std::string WaitFor(std::size_t n) {
    std::unique_lock lock(mu_);
    if (!cv_.wait_for(lock, std::chrono::seconds(10), [&] { return data_.size() >= n; })) {
      Fail("no echo within 10 s");
    }
    return data_;
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  std::string data_;
};

// Echoes every data message of the bare WebSocket reference.
void Echo(fakeservice::WsConnection& c) {
  for (;;) {
    auto m = c.ReadMessage(fakeservice::Millis{60000});
    if (!m.ok()) return;
    (void)(m->kind == fakeservice::WsMessage::Kind::kText ? c.WriteText(m->data)
                                                          : c.WriteBinary(m->data));
  }
}

struct Service {
  Service() {
    if (base::Error err = svc.Start()) Fail(err.Message());
    svc.SetPlovetVersion("v1.0.0");
    fakeservice::InstallExecRoute(svc);
    svc.HandleWebSocket("/bench/echo", Echo);
    client =
        plovets::New("t", {plovets::WithBaseURL(svc.BaseURL()), plovets::WithDisableControl()});
    handle = std::make_shared<plovets::Plovet>("bench", client);
  }
  fakeservice::FakeService svc;
  std::shared_ptr<plovets::Client> client;
  std::shared_ptr<plovets::Plovet> handle;
};

// One way of sending a byte and awaiting it back; each checks every byte it got.
class RoundTripper {
 public:
  RoundTripper() = default;
  RoundTripper(const RoundTripper&) = delete;
  RoundTripper& operator=(const RoundTripper&) = delete;
  RoundTripper(RoundTripper&&) = delete;
  RoundTripper& operator=(RoundTripper&&) = delete;
  virtual ~RoundTripper() = default;
  virtual void Once(char byte) = 0;
};

// A bare WebSocket to the stand-in's echo route.
class EchoTripper final : public RoundTripper {
 public:
  explicit EchoTripper(Service& s) {
    auto c = net::WsConn::Dial(bg_, s.svc.WsURL() + "/bench/echo");
    if (!c.ok()) Fail(c.error().Message());
    conn_ = *c;
  }
  ~EchoTripper() override {
    (void)conn_->WriteClose(net::kCloseNormalClosure, {}, std::chrono::seconds(1));
  }
  void Once(char byte) override {
    const std::string_view b(&byte, 1);
    if (base::Error err = conn_->WriteBinary(bg_, b)) Fail(err.Message());
    auto m = conn_->ReadMessage(bg_);
    if (!m.ok() || m->data != b) Fail("bare echo gave other bytes");
  }

 private:
  base::Context bg_;
  std::shared_ptr<net::WsConn> conn_;
};

// The stand-in's exec route running `cat`, the protocol spoken by hand on a bare WebSocket:
// what the stand-in's side of an exec costs (its threads, the pipes, `cat`) beside the echo,
// which no client can take away.
class RawExecTripper final : public RoundTripper {
 public:
  explicit RawExecTripper(Service& s) {
    auto cmd = plovets::CommandContext(s.handle, bg_, "cat");
    cmd->Stdin = plovets::StringReader({});
    auto url = cmd->BuildWebSocketURL();
    if (!url.ok()) Fail(url.error().Message());
    net::DialOptions opts;
    opts.headers = {{"Authorization", "Bearer t"}};
    auto c = net::WsConn::Dial(bg_, *url, opts);
    if (!c.ok()) Fail(c.error().Message());
    conn_ = *c;
  }
  ~RawExecTripper() override {
    (void)conn_->WriteBinary(bg_, "\x04");
    for (;;) {
      auto m = conn_->ReadMessage(bg_);
      if (!m.ok() || m->type == net::MessageType::kText) break;
    }
    conn_->Close();
  }
  void Once(char byte) override {
    std::string m(1, '\0');
    m.push_back(byte);
    if (base::Error err = conn_->WriteBinary(bg_, m)) Fail(err.Message());
    // Output of `cat` is stream 1 followed by the bytes; the session information comes first.
    for (;;) {
      auto r = conn_->ReadMessage(bg_);
      if (!r.ok()) Fail(r.error().Message());
      if (r->type != net::MessageType::kBinary || r->data.empty() || r->data[0] != 1) continue;
      if (r->data != m.replace(0, 1, 1, '\1')) Fail("exec route gave other bytes");
      return;
    }
  }

 private:
  base::Context bg_;
  std::shared_ptr<net::WsConn> conn_;
};

// A running `cat` over the SDK's exec: each byte goes to its input, and comes back on its
// output.
class ExecTripper final : public RoundTripper {
 public:
  explicit ExecTripper(Service& s) {
    cmd_ = plovets::CommandContext(s.handle, base::Context::Background(), "cat");
    cmd_->Stdin = in_;
    cmd_->Stdout = out_;
    if (base::Error err = cmd_->Start()) Fail(err.Message());
  }
  ~ExecTripper() override {
    in_->Close();
    if (base::Error err = cmd_->Wait()) Fail(err.Message());
    if (out_->WaitFor(0) != sent_) Fail("exec round trips gave other bytes");
  }
  void Once(char byte) override {
    in_->Feed(std::string_view(&byte, 1));
    sent_.push_back(byte);
    (void)out_->WaitFor(sent_.size());
  }

 private:
  std::shared_ptr<FeedReader> in_ = std::make_shared<FeedReader>();
  std::shared_ptr<WaitWriter> out_ = std::make_shared<WaitWriter>();
  std::shared_ptr<plovets::Cmd> cmd_;
  std::string sent_;
};

// The same `cat` with its input and output on pipes, as `plovet exec` runs with pipes for its
// standard streams: each byte is written to one pipe and read back from the other.
class PipeExecTripper final : public RoundTripper {
 public:
  explicit PipeExecTripper(Service& s) {
    if (::pipe2(in_, O_CLOEXEC) != 0 || ::pipe2(out_, O_CLOEXEC) != 0) Fail("pipe failed");
    cmd_ = plovets::CommandContext(s.handle, base::Context::Background(), "cat");
    cmd_->Stdin = plovets::FdReader(in_[0]);
    cmd_->Stdout = plovets::FdWriter(out_[1]);
    if (base::Error err = cmd_->Start()) Fail(err.Message());
  }
  ~PipeExecTripper() override {
    ::close(in_[1]);
    if (base::Error err = cmd_->Wait()) Fail(err.Message());
    for (const int fd : {in_[0], out_[0], out_[1]})
      ::close(fd);
  }
  void Once(char byte) override {
    if (::write(in_[1], &byte, 1) != 1) Fail("pipe write failed");
    char back = 0;
    if (::read(out_[0], &back, 1) != 1 || back != byte) Fail("exec over pipes gave other bytes");
  }

 private:
  int in_[2] = {-1, -1};
  int out_[2] = {-1, -1};
  std::shared_ptr<plovets::Cmd> cmd_;
};

// Mean microseconds of one round trip of each tripper, `rounds` each, taken in turns of 50
// so that all of them see the same load of the machine.
std::vector<double> RoundTrips(const std::vector<RoundTripper*>& trippers, int rounds,
                               unsigned seed) {
  const std::string bytes = RandomBytes(static_cast<std::size_t>(rounds), seed);
  for (auto* t : trippers)
    t->Once('s');  // the first round holds start-up work
  std::vector<double> secs(trippers.size(), 0);
  constexpr int kTurn = 50;
  for (int from = 0; from < rounds; from += kTurn) {
    const int to = std::min(rounds, from + kTurn);
    for (std::size_t j = 0; j < trippers.size(); ++j) {
      // The order is reversed every other turn (and at the start with PLOVET_BENCH_REVERSE).
      const bool reverse = (from / kTurn % 2 == 1) != bench::Reversed();
      const std::size_t k = reverse ? trippers.size() - 1 - j : j;
      const auto start = Clock::now();
      for (int i = from; i < to; ++i)
        trippers[k]->Once(bytes[static_cast<std::size_t>(i)]);
      secs[k] += Seconds(start);
    }
  }
  for (auto& v : secs)
    v = v * 1e6 / rounds;
  return secs;
}

// Output kept in a string reserved up front, as the TCP reference keeps its own.
class ReservedWriter final : public plovets::Writer {
 public:
  explicit ReservedWriter(std::size_t n) { data_.reserve(n); }
  base::Error Write(std::string_view d) override {
    data_.append(d);
    return {};
  }
  // Read after the session ended.
  std::string data_;
};

// Seconds for `input` through `cat` over exec, checked byte for byte.
double ExecCat(Service& s, const std::string& input) {
  auto out = std::make_shared<ReservedWriter>(input.size());
  const auto start = Clock::now();
  auto cmd = plovets::CommandContext(s.handle, base::Context::Background(), "cat");
  cmd->Stdout = out;
  cmd->Stdin = plovets::StringReader(input);
  if (base::Error err = cmd->Run()) Fail(err.Message());
  const double secs = Seconds(start);
  if (out->data_ != input) Fail("exec cat gave other bytes");
  return secs;
}

// The reference: a loopback TCP server that runs `cat` with its standard streams joined to each
// connection.
struct TcpRunner {
  TcpRunner() {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, 16);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    std::thread([this] {
      for (;;) {
        const int c = ::accept(fd, nullptr, nullptr);
        if (c < 0) return;
        std::thread([c] { Serve(c); }).detach();
      }
    }).detach();
  }
  static void Serve(int c) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, c, 0);
    posix_spawn_file_actions_adddup2(&fa, c, 1);
    char prog_cat[] = "cat";
    char* argv[] = {prog_cat, nullptr};
    pid_t pid = 0;
    ::posix_spawnp(&pid, argv[0], &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(c);
    int st = 0;
    ::waitpid(pid, &st, 0);
  }
  int fd = -1;
  std::uint16_t port = 0;
};

double TcpCat(TcpRunner& r, const std::string& input) {
  const auto start = Clock::now();
  const int c = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(r.port);
  if (::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) Fail("connect failed");
  std::thread writer([&] {
    std::size_t off = 0;
    while (off < input.size()) {
      const ssize_t n = ::write(c, input.data() + off, input.size() - off);
      if (n <= 0) break;
      off += static_cast<std::size_t>(n);
    }
    ::shutdown(c, SHUT_WR);
  });
  std::string got;
  got.reserve(input.size());
  std::string buf(std::size_t{64} << 10, '\0');
  for (;;) {
    const ssize_t n = ::read(c, buf.data(), buf.size());
    if (n <= 0) break;
    got.append(buf.data(), static_cast<std::size_t>(n));
  }
  writer.join();
  ::close(c);
  const double secs = Seconds(start);
  if (got != input) Fail("TCP cat gave other bytes");
  return secs;
}

// Private memory of this process in KiB: resident pages minus those shared with other
// processes' mappings of the same files (Private_Clean + Private_Dirty of smaps_rollup), and of
// it the anonymous pages (heap, buffers, stacks). The rest is pages of files, mostly code: they
// count as private only while no other process has the same pages mapped, so that part moves
// with what else runs on the machine.
struct Memory {
  long private_kib = 0;
  long anonymous_kib = 0;
};

Memory PrivateMemory() {
  std::ifstream f("/proc/self/smaps_rollup");
  std::string line;
  Memory m;
  while (std::getline(f, line)) {
    const bool priv = line.starts_with("Private_Clean:") || line.starts_with("Private_Dirty:");
    const bool anon = line.starts_with("Anonymous:");
    if (!priv && !anon) continue;
    std::istringstream is(line.substr(line.find(':') + 1));
    long kib = 0;
    is >> kib;
    (priv ? m.private_kib : m.anonymous_kib) += kib;
  }
  return m;
}

// Output that records the peak private memory while the session runs.
class PeakWriter final : public plovets::Writer {
 public:
  base::Error Write(std::string_view d) override {
    const std::lock_guard lock(mu_);
    data_.append(d);
    if (data_.size() >= next_sample_) {
      next_sample_ = data_.size() + (std::size_t{256} << 10);
      Sample();
    }
    return {};
  }
  void Sample() {
    const Memory now = PrivateMemory();
    if (now.private_kib > peak_.private_kib) peak_ = now;
  }
  std::string data_;
  Memory peak_{};

 private:
  std::mutex mu_;
  std::size_t next_sample_ = 0;
};

// The child side of the memory figure: a client process of its own runs one `cat` of `mib`
// MiB against the stand-in at `base_url` and prints "<before> <peak>" of the private memory and
// then of its anonymous part, in KiB. The output buffer is reserved up front so that it counts
// before the exec.
int MemoryChild(const std::string& base_url, std::size_t mib) {
  // The input is made and handed to its reader before the first figure, so neither counts.
  auto reader = plovets::StringReader(RandomBytes(mib << 20, 99));
  auto client = plovets::New("t", {plovets::WithBaseURL(base_url), plovets::WithDisableControl()});
  auto handle = std::make_shared<plovets::Plovet>("bench", client);
  auto out = std::make_shared<PeakWriter>();
  out->data_.reserve(mib << 20);
  std::memset(out->data_.data(), 0, out->data_.capacity());
  const Memory before = PrivateMemory();
  auto cmd = plovets::CommandContext(handle, base::Context::Background(), "cat");
  cmd->Stdout = out;
  cmd->Stdin = reader;
  if (base::Error err = cmd->Run()) Fail(err.Message());
  out->Sample();
  const Memory peak = out->peak_;
  if (out->data_ != RandomBytes(mib << 20, 99)) Fail("memory run gave other bytes");
  std::printf("%ld %ld %ld %ld\n", before.private_kib, peak.private_kib, before.anonymous_kib,
              peak.anonymous_kib);
  return 0;
}

// Runs the memory child against `s` and gives the private memory the exec added, in KiB, and
// of it the anonymous part.
long MemoryOfOneExec(Service& s, std::size_t mib, long* before_out, long* anonymous_out) {
  std::string self(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
  if (n <= 0) Fail("cannot find own executable");
  self.resize(static_cast<std::size_t>(n));
  const std::string url = s.svc.BaseURL();
  const std::string size = std::to_string(mib);
  int pipefd[2];
  if (::pipe(pipefd) != 0) Fail("pipe failed");
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
  posix_spawn_file_actions_addclose(&fa, pipefd[0]);
  std::vector<char*> argv = {self.data(), const_cast<char*>("--memory-child"),
                             const_cast<char*>(url.c_str()), const_cast<char*>(size.c_str()),
                             nullptr};
  pid_t pid = 0;
  if (::posix_spawn(&pid, self.c_str(), &fa, nullptr, argv.data(), environ) != 0) {
    Fail("spawn failed");
  }
  posix_spawn_file_actions_destroy(&fa);
  ::close(pipefd[1]);
  std::string text;
  char buf[256];
  for (;;) {
    const ssize_t r = ::read(pipefd[0], buf, sizeof buf);
    if (r <= 0) break;
    text.append(buf, static_cast<std::size_t>(r));
  }
  ::close(pipefd[0]);
  int st = 0;
  ::waitpid(pid, &st, 0);
  long before = 0;
  long peak = 0;
  long anon_before = 0;
  long anon_peak = 0;
  std::istringstream is(text);
  if (!(is >> before >> peak >> anon_before >> anon_peak) || !WIFEXITED(st) ||
      WEXITSTATUS(st) != 0) {
    Fail("memory child");
  }
  *before_out = before;
  *anonymous_out = anon_peak - anon_before;
  return peak - before;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--memory-child") {
    return MemoryChild(argv[2], std::strtoul(argv[3], nullptr, 10));
  }
  const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const std::size_t mib = argc > 2 ? std::max(1UL, std::strtoul(argv[2], nullptr, 10)) : 8;
  constexpr int kRounds = 2000;
  // PLOVET_BENCH_ONLY=rt, cat or mem runs one part alone; rt-echo, rt-exec, rt-pipe, cat-tcp and
  // cat-exec one side of a part (for profiles and system call counts).
  const char* only_env = std::getenv("PLOVET_BENCH_ONLY");
  const std::string only = only_env != nullptr ? only_env : "";
  Service s;
  TcpRunner runner;
  std::printf(
      "min / median of %d runs, ratios the median of each run's; round trips: mean of %d; cat of "
      "%zu MiB of random bytes\n\n",
      reps, kRounds, mib);

  if (only.empty() || only.starts_with("rt")) {
    const bool echo_on = only != "rt-exec" && only != "rt-pipe";
    const bool exec_on = only != "rt-echo" && only != "rt-pipe";
    const bool raw_on = only.empty() || only == "rt";
    const bool pipe_on = raw_on || only == "rt-pipe";
    std::vector<double> echo;
    std::vector<double> pipe_rt;
    std::vector<double> exec_rt;
    std::vector<double> raw_rt;
    std::vector<double> exec_ratio;
    std::vector<double> raw_ratio;
    for (int i = 0; i < reps; ++i) {
      std::unique_ptr<RoundTripper> e;
      std::unique_ptr<RoundTripper> x;
      std::unique_ptr<RoundTripper> r;
      std::unique_ptr<RoundTripper> p;
      std::vector<RoundTripper*> all;
      if (echo_on) all.push_back((e = std::make_unique<EchoTripper>(s)).get());
      if (exec_on) all.push_back((x = std::make_unique<ExecTripper>(s)).get());
      if (raw_on) all.push_back((r = std::make_unique<RawExecTripper>(s)).get());
      if (pipe_on) all.push_back((p = std::make_unique<PipeExecTripper>(s)).get());
      const std::vector<double> us = RoundTrips(all, kRounds, static_cast<unsigned>(i) + 1);
      std::size_t k = 0;
      if (echo_on) echo.push_back(us[k++]);
      if (exec_on) exec_rt.push_back(us[k++]);
      if (raw_on) raw_rt.push_back(us[k++]);
      if (pipe_on) pipe_rt.push_back(us[k++]);
      if (echo_on && exec_on) exec_ratio.push_back(exec_rt.back() / echo.back());
      if (raw_on) raw_ratio.push_back(raw_rt.back() / echo.back());
    }
    if (echo_on) {
      const Figures e = MinMedian(echo);
      std::printf("%-26s %8.1f / %8.1f us\n", "bare WebSocket echo", e.min, e.median);
    }
    if (exec_on) {
      const Figures x = MinMedian(exec_rt);
      std::printf("%-26s %8.1f / %8.1f us", "exec cat round trip", x.min, x.median);
      if (!exec_ratio.empty()) {
        std::printf("   %.2fx the echo (goal <= 1.2x)", MinMedian(exec_ratio).median);
      }
      std::printf("\n");
    }
    if (raw_on) {
      const Figures r = MinMedian(raw_rt);
      std::printf("%-26s %8.1f / %8.1f us   %.2fx the echo: the stand-in's own part\n",
                  "exec route by hand", r.min, r.median, MinMedian(raw_ratio).median);
      std::vector<double> share;
      for (std::size_t i = 0; i < raw_rt.size(); ++i)
        share.push_back(exec_rt[i] / raw_rt[i]);
      const double own = MinMedian(share).median;
      std::printf("%-26s %8.2fx  the exec round trip / the route by hand (goal <= 1.10x)\n",
                  "the client's own share", own);
      const Figures x = MinMedian(exec_rt);
      const Figures e = MinMedian(echo);
      bench::TableRow("exec 1-byte round trip / bare WebSocket echo", bench::Num(x.median, 1, "us"),
                      "echo " + bench::Num(e.median, 1, "us"), MinMedian(exec_ratio).median, "");
      bench::TableRow("exec 1-byte round trip / exec route by hand (client's share)",
                      bench::Num(x.median, 1, "us"), "by hand " + bench::Num(r.median, 1, "us"),
                      own, "<= 1.10");
      std::vector<double> pipe_share;
      for (std::size_t i = 0; i < raw_rt.size(); ++i)
        pipe_share.push_back(pipe_rt[i] / raw_rt[i]);
      const Figures p = MinMedian(pipe_rt);
      const double pipe_own = MinMedian(pipe_share).median;
      std::printf("%-26s %8.1f / %8.1f us   %.2fx the route by hand (goal <= 1.10x)\n",
                  "exec over pipes", p.min, p.median, pipe_own);
      bench::TableRow("exec 1-byte round trip over pipes / exec route by hand (client's share)",
                      bench::Num(p.median, 1, "us"), "by hand " + bench::Num(r.median, 1, "us"),
                      pipe_own, "<= 1.10");
    } else if (pipe_on) {
      const Figures p = MinMedian(pipe_rt);
      std::printf("%-26s %8.1f / %8.1f us\n", "exec over pipes", p.min, p.median);
    }
  }

  if (only.empty() || only.starts_with("cat")) {
    const std::string input = RandomBytes(mib << 20, 7);
    std::vector<double> tcp;
    std::vector<double> exec;
    std::vector<double> ratio;
    for (int i = 0; i < reps; ++i) {
      // The paths take turns going first.
      if ((i % 2 == 1) != bench::Reversed()) {
        exec.push_back(only == "cat-tcp" ? 1 : ExecCat(s, input));
        tcp.push_back(only == "cat-exec" ? 1 : TcpCat(runner, input));
      } else {
        tcp.push_back(only == "cat-exec" ? 1 : TcpCat(runner, input));
        exec.push_back(only == "cat-tcp" ? 1 : ExecCat(s, input));
      }
      ratio.push_back(tcp.back() / exec.back());
    }
    const Figures t = MinMedian(tcp);
    const Figures c = MinMedian(exec);
    const double size = static_cast<double>(input.size()) / (1 << 20);
    // Throughput of the fastest and the median run (from the min and median time).
    std::printf("%-26s %8.1f / %8.1f MiB/s\n", "TCP runner cat", size / t.min, size / t.median);
    std::printf("%-26s %8.1f / %8.1f MiB/s   %.2fx the TCP runner (goal >= 0.5x)\n", "exec cat",
                size / c.min, size / c.median, MinMedian(ratio).median);
    bench::TableRow("exec cat throughput / TCP runner", bench::Num(size / c.median, 0, "MiB/s"),
                    "TCP " + bench::Num(size / t.median, 0, "MiB/s"), MinMedian(ratio).median,
                    ">= 0.50");
  }

  if (only.empty() || only == "mem") {
    std::vector<double> mem;
    std::vector<double> anon;
    long before = 0;
    for (int i = 0; i < reps; ++i) {
      long a = 0;
      mem.push_back(static_cast<double>(MemoryOfOneExec(s, mib, &before, &a)));
      anon.push_back(static_cast<double>(a));
    }
    const Figures m = MinMedian(mem);
    const Figures a = MinMedian(anon);
    std::printf("%-26s %8.0f / %8.0f KiB  (%.2f MiB; goal <= 3 MiB), beside %ld KiB before it\n",
                "one exec's private memory", m.min, m.median, m.median / 1024, before);
    std::printf("%-26s %8.0f / %8.0f KiB  (largest %.0f; the rest is pages of files)\n",
                "  of it anonymous", a.min, a.median, *std::max_element(anon.begin(), anon.end()));
    // The goal holds for every run: the largest of them is the one checked.
    const double largest = *std::max_element(mem.begin(), mem.end()) / 1024;
    bench::TableRow("one exec's private memory (largest run)", bench::Num(largest, 2, "MiB"),
                    "min " + bench::Num(m.min / 1024, 2, "MiB"), -1, "<= 3", largest);
  }
  return 0;
}
