// `plovet proxy --ssh`: the SSH server on the standard streams.
//
// libssh wants one socket and one thread. The standard streams are two pipes, so a socketpair
// bridges them: two pump threads copy standard input into the pair and the pair to standard
// output, and libssh serves the other end. One owner thread runs libssh's event loop and makes
// every libssh call. Other threads (the remote commands' tasks, the forwarded streams' copies)
// never touch libssh: they exchange bytes with a channel through its ChannelIO buffers and wake
// the owner. Both directions are bounded: the owner reads a channel only while its input buffer
// has room (libssh then holds the client's window back), and a writer blocks while the output
// buffer is full.
#include "client/commands/proxy/proxy_ssh.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "client/commands/proxy/proxy_hostkey.h"
#include "client/commands/proxy/ssh_server.h"
#include "client/commands/proxy/ssh_stdio_bridge.h"
#include "client/commands/shared/resolve.h"
#include "client/commands/shared/ssh_api.h"
#include "client/config/config.h"
#include "sdk/plovet.h"

namespace plovet::commands {

base::Error RunProxySSH(const base::Context& ctx, ProxyOptions& opts) {
  auto token = opts.Org->GetToken(opts.io->Env());
  if (!token.ok()) return token.error();
  auto keys = DeriveProxySSHHostKeyFromToken(*token, opts.Plovet->Name());
  if (!keys.ok()) return keys.error();
  TrackPlovetUsage(opts.Tracker, *opts.Org, opts.Plovet->Name());

  if (auto loaded = ssh::Load(); !loaded.ok()) {
    return base::Wrap(loaded.error(), "failed to establish SSH connection");
  }
  ssh::Fn().ssh_init();
  proxyssh::StdioBridge bridge;
  if (base::Error err = bridge.Start(opts.io->in_fd, opts.io->out_fd)) {
    return base::Wrap(err, "failed to establish SSH connection");
  }
  // libssh owns the descriptor it accepts on and closes it with the session.
  const int fd = ::fcntl(bridge.ServerFd(), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return base::Wrap(base::FromErrno(errno), "failed to establish SSH connection");
  if (base::Error err = proxyssh::ServeSSH(ctx, opts.Plovet, *keys, fd)) {
    return base::Wrap(err, "failed to establish SSH connection");
  }
  return {};
}

}  // namespace plovet::commands
