// Entry point of the plovet command-line client.
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "client/app.h"
#include "client/build_info.h"
#include "client/commands/shared/backends.h"
#include "client/commands/shared/global_context.h"
#include "client/config/config.h"
#include "client/plovettrack/plovettrack.h"
#include "client/release/update_check.h"
#include "lib/base/env.h"
#include "lib/base/log.h"
#include "lib/base/process_exit.h"
#include "lib/base/signals.h"
#include "lib/base/tasks.h"
#include "lib/base/term.h"
#include "pkg/debugserver/debugserver.h"

namespace {

[[noreturn]] void RunProgram(int argc, char** argv) {
  using namespace plovet;
  // Before anything opens a descriptor, so that none takes the number of a closed standard one.
  client::EnsureStandardDescriptors();
  // Before any thread exists, so every thread inherits the blocked signals.
  base::StartSignalHub();
  const base::ScopedTask main_task("main");
  // The first SIGUSR1 starts the diagnostics server; the arguments are those the user gave.
  debugserver::StartPprofSignalTask(std::vector<std::string>(argv, argv + argc));

  const client::DebugScan scan = client::DebugPreScan(std::vector<std::string>(argv, argv + argc));
  auto sink = client::SetupLogger(scan.target);
  if (!sink.ok()) {
    std::fprintf(stderr, "Error: Failed to open debug log file: %s\n",
                 sink.error().Message().c_str());
    base::ExitProcess(1);
  }

  auto mgr = config::Manager::New();
  if (!mgr.ok()) {
    std::fprintf(stderr, "Error: Failed to initialize config: %s\n", mgr.error().Message().c_str());
    base::ExitProcess(1);
  }
  // Lives until the process ends; never destroyed under running tasks.
  auto* gctx = new commands::GlobalContext();
  gctx->debug = scan.target;
  gctx->config_mgr = mgr->release();
  gctx->logger = *sink;
  gctx->version = client::kBuildVersion;
  gctx->version_full = release::DisplayVersion(gctx->version, client::kBuildCommit);

  auto tracker = plovettrack::KnownPlovetsHandle::New();
  if (!tracker.ok()) {
    base::LogDebug("Failed to initialize plovet tracking", {{"error", tracker.error().Message()}});
  } else {
    gctx->tracker = tracker->release();
    base::AddExitWait([t = gctx->tracker] { t->Wait(); });
  }

  if (!base::RealEnv().Get("PLOVET_MOCK_FLOW").empty()) {
    std::fputs(commands::kMockFlowWarning, stderr);
    gctx->auth_provider = commands::NewMockZamAuth();
    gctx->plovet_backend = commands::NewMockPlovetBackend();
  } else {
    gctx->auth_provider = commands::NewRealZamAuth();
    gctx->plovet_backend = commands::NewRealPlovetBackend();
  }

  client::RunHooks hooks;
  hooks.start_update_check = [](commands::GlobalContext& g, const std::string& program) {
    auto queue = release::CheckForUpdatesAsync(*g.config_mgr, g.version, program);
    return std::function<void()>([&g, queue] {
      release::PrintUpdateMessage(queue, {.err = &g.io.Err(),
                                          .err_is_terminal = base::IsTerminal(g.io.err_fd),
                                          .env = &g.io.Env()});
    });
  };
  const int status = client::Run(base::Context::Background(), *gctx, scan.args, hooks);
  base::ExitProcess(status);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    RunProgram(argc, argv);
  } catch (const std::exception&) {
    std::fputs("Error: internal error\n", stderr);
    plovet::base::ExitProcess(1);
  }
}
