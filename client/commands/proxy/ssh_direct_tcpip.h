// A direct-tcpip channel of `plovet proxy --ssh`: a stream to an address inside the plovet,
// copied both ways through the channel's buffers.
#pragma once

#include <memory>
#include <string>

#include "client/commands/proxy/ssh_channel.h"
#include "lib/base/context.h"

namespace plovet::plovets {
class Plovet;
}  // namespace plovet::plovets

namespace plovet::commands::proxyssh {

/// Dials `addr` in the plovet and copies between the stream and the channel until both ends are
/// done; a failed dial finishes the channel. Runs on a task of its own, never on the owner
/// thread; ends early when `ctx` ends.
void ServeDirectTCPIP(const base::Context& ctx, plovets::Plovet& plovet,
                      const std::shared_ptr<ChannelIO>& io, const std::string& addr);

}  // namespace plovet::commands::proxyssh
