// `plovet proxy -W [host]:port`: the process's standard input and output joined to one TCP
// address inside the plovet, through the relay of forwarded connections.
#include "client/commands/proxy/proxy_stdio.h"

#include <memory>

#include "client/commands/shared/resolve.h"
#include "lib/base/tuning.h"
#include "sdk/plovet.h"
#include "sdk/proxy_conn.h"
#include "sdk/stream_relay.h"

namespace plovet::commands {

base::Error HandleProxyStdio(const base::Context& ctx, ProxyOptions& opts) {
  std::string target = opts.ForwardStdio;
  if (target.find(':') == std::string::npos) target = ":" + target;
  auto conn = opts.Plovet->ProxySocket(ctx, "tcp", target);
  if (!conn.ok()) return base::Wrap(conn.error(), "failed to establish proxy connection");
  const std::shared_ptr<plovets::NetConn> stream = *conn;
  TrackPlovetUsage(opts.Tracker, *opts.Org, opts.Plovet->Name());

  auto local = plovets::DescriptorLocalSide(opts.io->in_fd, opts.io->out_fd);
  if (!local.ok()) {
    (void)stream->Close();
    return local.error();
  }
  // An interrupt ends the relay at once and is its result (the run loop's success), whatever
  // the closing made the copies report.
  base::Error err = plovets::RelayConnection(ctx, *local, stream, base::GetTuning().proxy_linger);
  (void)stream->Close();
  return err;
}

}  // namespace plovet::commands
