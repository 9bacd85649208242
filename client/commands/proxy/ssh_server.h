// The SSH server of `plovet proxy --ssh` on one socket: the handshake with the host keys, then
// one owner thread that runs libssh's event loop for every channel of the connection.
//
// The server accepts every client key: its only peer is the ssh client that started it, on the
// user's own pipes. It must never be wired to a network listener.
#pragma once

#include <memory>
#include <vector>

#include "client/commands/proxy/proxy_hostkey.h"
#include "lib/base/context.h"
#include "lib/base/error.h"

namespace plovet::plovets {
class Plovet;
}  // namespace plovet::plovets

namespace plovet::commands::proxyssh {

/// Serves one SSH connection on `fd` (taken over: libssh closes it with the session) until the
/// client goes or `ctx` ends. libssh must be loaded and initialised. Fails only before the
/// handshake ends: the host keys' failure, or the handshake's.
base::Error ServeSSH(const base::Context& ctx, std::shared_ptr<plovets::Plovet> plovet,
                     const std::vector<ProxyHostKey>& keys, int fd);

}  // namespace plovet::commands::proxyssh
