// Exec round trips and stdin-to-stdout throughput through the stand-in, next to the same work
// over a plain loopback TCP connection to a process runner (the reference).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "sdk/client.h"
#include "sdk/cmd.h"
#include "testing/fakeservice/exec_route.h"
#include "testing/fakeservice/fake_service.h"

extern char** environ;

namespace {

using namespace plovet;

struct Service {
  Service() {
    (void)svc.Start();
    svc.SetPlovetVersion("v1.0.0");
    fakeservice::InstallExecRoute(svc);
    client =
        plovets::New("t", {plovets::WithBaseURL(svc.BaseURL()), plovets::WithDisableControl()});
    handle = std::make_shared<plovets::Plovet>("bench", client);
  }
  fakeservice::FakeService svc;
  std::shared_ptr<plovets::Client> client;
  std::shared_ptr<plovets::Plovet> handle;
};

Service& TheService() {
  static auto* s = new Service();
  return *s;
}

void RunExec(benchmark::State& state, const std::string& prog, std::string input) {
  auto& s = TheService();
  for (auto _ : state) {
    auto out = std::make_shared<plovets::BufferWriter>();
    auto cmd = plovets::CommandContext(s.handle, {}, prog);
    cmd->Stdout = out;
    if (!input.empty()) cmd->Stdin = plovets::StringReader(input);
    if (base::Error err = cmd->Run()) state.SkipWithError(err.Message().c_str());
    benchmark::DoNotOptimize(out->Contents().size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(input.size()));
}

void BM_ExecTrue(benchmark::State& state) {
  RunExec(state, "true", "");
}
void BM_ExecEcho1(benchmark::State& state) {
  RunExec(state, "cat", "x");
}
void BM_ExecCat(benchmark::State& state) {
  RunExec(state, "cat", std::string(static_cast<std::size_t>(state.range(0)), 'z'));
}

// The reference: a loopback TCP server that runs the program named by the first byte ('t' for
// true, 'c' for cat) with its stdin and stdout joined to the connection.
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
    char which = 0;
    if (::read(c, &which, 1) != 1) {
      ::close(c);
      return;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, c, 0);
    posix_spawn_file_actions_adddup2(&fa, c, 1);
    char prog_true[] = "true";
    char prog_cat[] = "cat";
    char* argv[] = {which == 't' ? prog_true : prog_cat, nullptr};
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

TcpRunner& TheRunner() {
  static auto* r = new TcpRunner();
  return *r;
}

void RunTcp(benchmark::State& state, char which, const std::string& input) {
  auto& r = TheRunner();
  std::string buf(65536, '\0');
  for (auto _ : state) {
    const int c = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(r.port);
    ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
    if (::write(c, &which, 1) != 1) state.SkipWithError("write failed");
    std::thread writer([&] {
      std::size_t off = 0;
      while (off < input.size()) {
        const ssize_t n = ::write(c, input.data() + off, input.size() - off);
        if (n <= 0) break;
        off += static_cast<std::size_t>(n);
      }
      ::shutdown(c, SHUT_WR);
    });
    std::size_t got = 0;
    for (;;) {
      const ssize_t n = ::read(c, buf.data(), buf.size());
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    writer.join();
    ::close(c);
    benchmark::DoNotOptimize(got);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(input.size()));
}

void BM_TcpTrue(benchmark::State& state) {
  RunTcp(state, 't', "");
}
void BM_TcpEcho1(benchmark::State& state) {
  RunTcp(state, 'c', "x");
}
void BM_TcpCat(benchmark::State& state) {
  RunTcp(state, 'c', std::string(static_cast<std::size_t>(state.range(0)), 'z'));
}

BENCHMARK(BM_ExecTrue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TcpTrue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExecEcho1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TcpEcho1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExecCat)->Arg(8 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TcpCat)->Arg(8 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
