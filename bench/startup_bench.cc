// Start-up cost of the whole plovet process: spawn `plovet --version` and wait for it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace {

void BM_PlovetVersion(benchmark::State& state) {
  const char* binary = std::getenv("PLOVET_BENCH_BINARY");
  if (binary == nullptr) binary = PLOVET_BINARY;
  char arg0[] = "plovet";
  char arg1[] = "--version";
  char* argv[] = {arg0, arg1, nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, binary, &actions, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start plovet");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("plovet --version failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
}
BENCHMARK(BM_PlovetVersion)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
