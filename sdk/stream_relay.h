// The relay of one forwarded connection: the bytes between a local socket and a proxied stream,
// each way a short loop of coroutines on a strand of the io runtime, where waiting for a write
// is the back-pressure.
#pragma once

#include <memory>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/generic/stream_protocol.hpp>

#include "lib/base/context.h"
#include "lib/net/tcp_listener.h"
#include "sdk/proxy_conn.h"

namespace plovet::plovets {

/// The local end of a forwarded connection, bound to a strand.
using LocalSocket = boost::asio::generic::stream_protocol::socket;

/// Relays between `local` and `stream` until both ways have ended; blocks the calling task,
/// which must not be the io thread. After the local end of input the target's answer still comes
/// back, until the plovet has been quiet for `linger`; the stream is then closed, which is the
/// end of input the target sees. A local side that stops taking bytes cuts the linger short; the
/// stream's end shuts the local socket down, which ends the local reads; a failure either way
/// ends both. Takes `local` over; false (and `local` kept) when the socket cannot be relayed.
bool RelayConnection(net::OwnedFd& local, const std::shared_ptr<NetConn>& stream,
                     base::Clock::duration linger);

/// Copies what `local` gives to `stream`, a few pieces on their way at once, until the local
/// side ends or the stream refuses a piece. Returns only once every piece read has gone out or
/// failed, so that the linger that follows counts from when the target could have the whole
/// request, and so that a piece failing after the local end shows in the result: true when the
/// local side ended its input cleanly and every piece went out. Runs on `local`'s strand.
boost::asio::awaitable<bool> CopyLocalToStream(LocalSocket& local, NetConn& stream);

}  // namespace plovet::plovets
