// `plovet proxy --ssh`: an SSH server on the process's standard input and output, so that an
// ssh client can use the command as its ProxyCommand. Session channels run commands in the
// plovet (with or without a terminal); direct-tcpip channels become streams to addresses inside
// it.
//
// The server accepts every client key: its only peer is the ssh client that started it, on the
// user's own pipes. It must never be wired to a network listener.
#pragma once

#include "client/commands/proxy/proxy_options.h"
#include "lib/base/context.h"
#include "lib/base/error.h"

namespace plovet::commands {

/// Serves one SSH connection on the standard streams of `opts.io` until the client goes or `ctx`
/// ends. Fails only before the handshake: the host keys' failure, or "failed to establish SSH
/// connection: <why>".
base::Error RunProxySSH(const base::Context& ctx, ProxyOptions& opts);

}  // namespace plovet::commands
