// `plovet proxy --ssh`: an SSH server on the process's standard input and output, so that an
// ssh client can use the command as its ProxyCommand. Session channels run commands in the
// plovet (with or without a terminal); direct-tcpip channels become streams to addresses inside
// it.
//
// The server accepts every client key: its only peer is the ssh client that started it, on the
// user's own pipes. It must never be wired to a network listener.
#pragma once

#include <string>
#include <string_view>

#include "client/commands/proxy/proxy_options.h"
#include "lib/base/context.h"
#include "lib/base/error.h"

namespace plovet::commands {

/// Identities of the refused session requests.
inline constexpr base::Sentinel ErrUnexpectedRequest{"unexpected request type"};
inline constexpr base::Sentinel ErrUnsupportedRequest{"unsupported request type"};
inline constexpr base::Sentinel ErrExecAlreadyRunning{"exec already running"};
inline constexpr base::Sentinel ErrPtyAlreadyAttached{"session already has an attched pty"};
inline constexpr base::Sentinel ErrNoRunningCommand{"no running command to signal"};

/// The program that a plain `shell` request runs: the plovet's console.
inline constexpr std::string_view kPlovetConsolePath = "/.plovet/bin/plovet-console";

/// Serves one SSH connection on the standard streams of `opts.io` until the client goes or `ctx`
/// ends. Fails only before the handshake: the host keys' failure, or "failed to establish SSH
/// connection: <why>".
base::Error RunProxySSH(const base::Context& ctx, ProxyOptions& opts);

/// Whether a failure to start a remote command is worth another attempt: a time-out, or a text
/// naming a refused or reset connection, an unknown host or an i/o time-out.
bool ShouldRetry(const base::Error& err);

/// The text that the remote /bin/sh runs for `command`: the user's shell (or /bin/bash) with the
/// command as one single-quoted word.
std::string RemoteShellCommand(std::string_view command);

/// "host:port", with the host in brackets when it holds ":".
std::string JoinHostPort(std::string_view host, unsigned port);

}  // namespace plovet::commands
