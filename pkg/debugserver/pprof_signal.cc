// The profiling signal: the first SIGUSR1 starts the diagnostics server and writes its discovery
// file.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <thread>

#include <fmt/format.h>

#include "lib/base/signals.h"
#include "lib/base/tasks.h"
#include "pkg/debugserver/debugserver.h"

namespace plovet::debugserver {

void StartPprofSignalTask(std::vector<std::string> args) {
  // Subscribed before the task starts, so a signal sent right after start-up is not lost. The
  // subscription is never removed: later signals find its one place taken and are absorbed,
  // neither ending the process nor starting a second server.
  auto* sub = base::NotifySignals({SIGUSR1}, 1).release();
  std::thread([sub, args = std::move(args)] {
    const base::ScopedTask task("pprof signal");
    {
      const base::WaitScope wait(base::kStateSignalWait);
      if (!sub->Signals().Recv(base::Context::Background()).ok()) return;
    }
    // Never destroyed: it serves until the process ends.
    auto* server = new DebugServer("127.0.0.1:0", ServerOptions{.args = args, .peer_uid = {}});
    if (base::Error err = server->Start()) {
      std::fprintf(stderr, "pprof: failed to start: %s\n", err.Message().c_str());
      return;
    }
    const std::string addr = server->Addr();
    // A failure to write the file leaves the printed line as the way to find the server.
    (void)WritePprofDiscoveryFile(fmt::format("/tmp/plovet-pprof-{}", ::getpid()), addr, args);
    std::fprintf(stderr, "pprof: http://%s/debug/pprof/ (pid %d)\n", addr.c_str(), ::getpid());
  }).detach();
}

}  // namespace plovet::debugserver
