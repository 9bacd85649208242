// Detection of the local process that holds a TCP port, for the busy-port diagnosis of
// `plovet proxy`.
#pragma once

#include <optional>

#include "client/commands/proxy/proxy_ports.h"
#include "lib/base/context.h"
#include "lib/base/env.h"
#include "lib/base/error.h"

namespace plovet::commands {

/// Finds the local process listening on TCP `port` with lsof, else ss and netstat. None when no
/// tool names one; a failure when a tool cannot run or fails. Each tool is killed when `ctx`
/// ends.
base::Result<std::optional<LocalPortHolder>> DetectLocalPortHolder(const base::Context& ctx,
                                                                   int port, const base::Env& env);

}  // namespace plovet::commands
