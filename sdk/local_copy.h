// The copy of a forwarded connection's local input to its stream, when the stream's messages
// cannot move on the io thread (a stream on a pooled control connection).
#pragma once

#include "sdk/proxy_conn.h"

namespace plovet::plovets {

/// Copies what the local socket `fd` gives to `stream` with PostWrite, a few pieces on their way
/// at once, until the local side ends or the stream refuses a write. Returns only once every
/// piece read has gone out or failed, so that the linger that follows counts from when the
/// target could have the whole request, and so that a piece failing after the local end shows
/// in the result: true when the local side ended its input cleanly and every piece went out.
bool CopyLocalToStream(int fd, NetConn& stream);

}  // namespace plovet::plovets
