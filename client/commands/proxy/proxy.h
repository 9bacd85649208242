// `plovet proxy`: local ports forwarded into a plovet, the process's standard streams joined to
// one address inside it (-W), or an SSH server on the standard streams (--ssh).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/commands/proxy/proxy_options.h"
#include "client/commands/proxy/proxy_ports.h"
#include "client/commands/shared/global_context.h"
#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/cli/command.h"

namespace plovet::commands {

std::unique_ptr<cli::Command> NewCmdProxy(GlobalContext& gctx);

/// Runs the standard-stream proxy or the port forwards until they end or SIGINT/SIGTERM
/// arrives. After a signal the shutdown lines are printed (to standard error in -W mode, where
/// standard output carries the forwarded bytes) and a cancellation counts as success.
base::Error RunProxy(const base::Context& ctx, ProxyOptions& opts);

/// Parses the mappings, prints the banner, opens the forwards and waits for `ctx` to end; gives
/// the context's error then, or the failure to start.
base::Error HandleProxyPorts(const base::Context& ctx, ProxyOptions& opts);

/// Whether the holder runs this program: its command matches the last path element of the
/// program's invocation name (`argv0`; the process's own when empty).
bool IsPlovetProcess(const LocalPortHolder& holder, const std::string& argv0 = {});

/// Detection of a port's holder, replaceable by tests.
using PortHolderDetector =
    std::function<base::Result<std::optional<LocalPortHolder>>(const base::Context& ctx, int port)>;

/// The command's error for a failure to open the forwards: the busy-port error when the first
/// mapping whose holder `detect` names is held by this program, else "failed to create proxy
/// sessions: <failure>".
base::Error FormatProxyPortsError(const base::Context& ctx, const base::Error& err,
                                  const std::vector<plovets::PortMapping>& mappings,
                                  const PortHolderDetector& detect, const std::string& argv0 = {});

}  // namespace plovet::commands
