// `plovet proxy`: the command, its run loop, port mode and the busy-port diagnosis.
#include "client/commands/proxy/proxy.h"

#include <errno.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <ostream>
#include <variant>

#include <fmt/format.h>

#include "client/commands/proxy/proxy_holder.h"
#include "client/commands/proxy/proxy_ssh.h"
#include "client/commands/proxy/proxy_stdio.h"
#include "client/commands/shared/errors.h"
#include "client/commands/shared/flags.h"
#include "client/commands/shared/resolve.h"
#include "client/config/config.h"
#include "client/format/format.h"
#include "lib/base/chan.h"
#include "lib/base/signals.h"
#include "lib/base/trim.h"
#include "lib/base/tuning.h"
#include "sdk/client.h"
#include "sdk/plovet.h"
#include "sdk/port_forward.h"

namespace plovet::commands {

namespace {

// The subscription to SIGINT and SIGTERM outlives the command: a signal during the shutdown
// lands in its full queue and is absorbed instead of ending the process mid-way.
base::SignalSubscription& ProxySignals() {
  static base::SignalSubscription* const subscription =
      base::NotifySignals({SIGINT, SIGTERM}, 1).release();
  return *subscription;
}

// Builds for tests read the linger of forwarded connections, in milliseconds, from the
// environment, so that tests need not wait for the shipped one.
void ApplyTestLinger(const base::Env& env) {
#if PLOVET_TEST_HOOKS
  const auto v = env.Lookup("PLOVET_TEST_PROXY_LINGER_MS");
  if (!v || v->empty() || v->size() > 9) return;
  if (!std::all_of(v->begin(), v->end(), [](char c) { return c >= '0' && c <= '9'; })) return;
  base::GetTuning().proxy_linger = std::chrono::milliseconds(std::stol(*v));
#else
  (void)env;
#endif
}

}  // namespace

bool IsPlovetProcess(const LocalPortHolder& holder, const std::string& argv0) {
  const std::string self = argv0.empty() ? std::string(program_invocation_name) : argv0;
  return holder.MatchesProcessName(self);
}

base::Error FormatProxyPortsError(const base::Context& ctx, const base::Error& err,
                                  const std::vector<plovets::PortMapping>& mappings,
                                  const PortHolderDetector& detect, const std::string& argv0) {
  if (IsAddressAlreadyInUse(err)) {
    for (const auto& m : mappings) {
      auto holder = detect(ctx, m.LocalPort);
      if (!holder.ok() || !holder->has_value()) continue;
      if (IsPlovetProcess(**holder, argv0)) return ProxyPortInUseError(err, m.LocalPort, **holder);
    }
  }
  return base::Wrap(err, "failed to create proxy sessions");
}

base::Error HandleProxyPorts(const base::Context& ctx, ProxyOptions& opts) {
  auto mappings = ParseProxyMappings(opts.Mappings);
  if (!mappings.ok()) return mappings.error();
  const IOStreams& io = *opts.io;

  std::shared_ptr<plovets::Plovet> plovet = opts.Plovet;
  if (opts.UseControl) {
    // A client of its own with control connections on: the resolved one has them off.
    auto client = GetClient(*opts.Org, {}, io.Env());
    if (!client.ok()) return client.error();
    plovet = (*client)->PlovetWithOrg(opts.Plovet->Name(), OrgInfo(*opts.Org));
  }

  const format::Output out{.env = &io.Env(), .fd = io.out_fd};
  std::ostream& os = io.Out();
  // An organisation from a token in the environment has no name to show.
  const std::string org_shown =
      opts.Org->name.empty()
          ? std::string()
          : format::Org(format::GetOrgDisplayName(opts.Org->name, opts.Org->url), out) + " ";
  os << "\n"
     << fmt::format("Proxying through {}plovet {}...\n", org_shown,
                    format::Plovet(plovet->Name(), out));
  for (const auto& m : *mappings) {
    if (m.LocalPort == m.RemotePort) {
      os << fmt::format("  Port {}: localhost:{} -> remote:{}\n", m.LocalPort, m.LocalPort,
                        m.RemotePort);
    } else {
      os << fmt::format("  Port mapping: localhost:{} -> remote:{}\n", m.LocalPort, m.RemotePort);
    }
  }
  os << "\n";
  os.flush();

  auto sessions = plovet->ProxyPorts(ctx, *mappings);
  if (!sessions.ok()) {
    const base::Env& env = io.Env();
    return FormatProxyPortsError(
        ctx, sessions.error(), *mappings,
        [&env](const base::Context& c, int port) { return DetectLocalPortHolder(c, port, env); });
  }
  struct CloseAll {
    std::vector<std::shared_ptr<plovets::ProxySession>>& list;
    ~CloseAll() {
      for (auto& s : list)
        (void)s->Close();
    }
  } close_all{*sessions};
  TrackPlovetUsage(opts.Tracker, *opts.Org, plovet->Name());
  ctx.Wait();
  return ctx.Err();
}

base::Error RunProxy(const base::Context& ctx, ProxyOptions& opts) {
  base::SignalSubscription& signals = ProxySignals();
  const base::CancelScope scope(ctx);
  const bool stdio = !opts.ForwardStdio.empty();
  // The forwarding borrows the options: every way out waits for its result.
  const base::StepTask task("proxy", [&opts, tctx = scope.ctx(), stdio] {
    return stdio ? HandleProxyStdio(tctx, opts) : HandleProxyPorts(tctx, opts);
  });

  // In -W mode standard output is the forwarded byte stream: the shutdown lines must not enter
  // it.
  std::ostream& notes = stdio ? opts.io->Err() : opts.io->Out();
  auto result = task.Await(signals.Signals());
  if (auto* err = std::get_if<base::Error>(&result)) return std::move(*err);
  notes << "\nShutting down proxy...\n";
  notes.flush();
  scope.Cancel();
  base::Error err = task.Result();
  notes << "Proxy stopped.\n";
  notes.flush();
  if (!err || base::Is(err, base::kCanceled)) return {};
  return err;
}

std::unique_ptr<cli::Command> NewCmdProxy(GlobalContext& gctx) {
  auto cmd = std::make_unique<cli::Command>(
      "proxy [flags] <port1> [port2] ... or <local1:remote1> [local2:remote2] ...",
      "Forward local ports through the remote server proxy");
  WithPlovetFlags(*cmd, gctx);
  auto opts = std::make_shared<ProxyOptions>();
  opts->Tracker = gctx.tracker;
  opts->io = &gctx.io;
  cmd->Flags().String(&opts->ForwardStdio, "stdio", "W", "",
                      "Forward stdin and stdout to host:port on the Plovet");
  cmd->Flags()
      .Bool(&opts->UseControl, "control", "", false,
            "Use control channel (persistent WebSocket connection)")
      .hidden = true;
  cmd->Flags().Bool(&opts->SSH, "ssh", "", false,
                    "Proxy SSH sessions to a Plovet over stdio (for use as an ssh ProxyCommand)");
  cmd->MarkFlagsMutuallyExclusive({"ssh", "stdio"});
  cmd->MarkFlagsMutuallyExclusive({"ssh", "control"});
  cmd->run = [&gctx, opts](cli::Command& c, const cli::Args& args) -> base::Error {
    if (c.Changed("stdio") && base::TrimSpace(opts->ForwardStdio).empty()) {
      return NewUsageError(
          "stdio forwarding requires an address (e.g., -W 8080 or -W localhost:8080)");
    }
    if (!opts->ForwardStdio.empty() || opts->SSH) {
      if (!args.empty()) {
        return NewUsageError("stdio forwarding does not accept additional port arguments");
      }
    } else {
      if (args.empty()) return NewUsageError("proxy requires at least one port number");
      opts->Mappings = args;
    }
    ApplyTestLinger(gctx.io.Env());
    auto r = GetOrgClientAndPlovet(c.Context(), gctx, "", "");
    if (!r.ok()) return r.error();
    opts->Org = r->org;
    opts->Plovet = r->plovet;
    if (opts->SSH) return RunProxySSH(c.Context(), *opts);
    return RunProxy(c.Context(), *opts);
  };
  return cmd;
}

}  // namespace plovet::commands
