// The profiling signal: the first SIGUSR1 starts the diagnostics server and writes its discovery
// file.
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>

#include <fmt/format.h>

#include "lib/base/signals.h"
#include "lib/base/tasks.h"
#include "pkg/debugserver/debugserver.h"

namespace plovet::debugserver {

void StartPprofSignalTask(std::vector<std::string> args) {
  // No thread waits for the signal, which most runs never get: the hub calls this on its own
  // thread and the server starts on a thread of its own. Registered at once, so a signal sent
  // right after start-up is not lost; never removed, so later signals are absorbed, neither
  // ending the process nor starting a second server.
  auto started = std::make_shared<std::atomic<bool>>(false);
  base::CallOnSignal(SIGUSR1, [started, args = std::move(args)] {
    if (started->exchange(true)) return;
    std::thread([args] {
      const base::ScopedTask task("pprof signal");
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
  });
}

}  // namespace plovet::debugserver
