// The relay of one forwarded connection: the bytes between a local side (a socket, the process's
// standard input and output, an SSH channel) and a proxied stream, each way a short loop of
// coroutines on a strand of the io runtime, where waiting for a write is the back-pressure.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/net/tcp_listener.h"
#include "sdk/proxy_conn.h"

namespace plovet::plovets {

/// The local end of a forwarded connection as the relay drives it: operations that start at once
/// and report through a callback, as the stream's PostRead and PostWrite do. The relay keeps at
/// most one read and one write posted at a time. Each `done` is called exactly once, on any
/// thread (within the posting call too), and must not block. Every member is thread-safe.
class LocalSide {
 public:
  LocalSide() = default;
  LocalSide(const LocalSide&) = delete;
  LocalSide& operator=(const LocalSide&) = delete;
  LocalSide(LocalSide&&) = delete;
  LocalSide& operator=(LocalSide&&) = delete;
  virtual ~LocalSide() = default;

  /// Reads at most `n` bytes into `buf`, which stays valid until `done`: their count (never
  /// zero), base::kEOF at the clean end of the local input and once StopReading or Close was
  /// called, or the failure.
  virtual void PostRead(char* buf, std::size_t n,
                        std::function<void(base::Result<std::size_t>)> done) = 0;
  /// Writes all of `bytes`; `keep` holds them valid for as long as the write may still use them,
  /// which can be after `done` when Close cut the write short. The failure once the local side
  /// takes no more (EPIPE or ECONNRESET when its reader went away).
  virtual void PostWrite(std::string_view bytes, std::shared_ptr<const void> keep,
                         std::function<void(base::Error)> done) = 0;
  /// Takes no more input: a posted read ends with kEOF, and so does every later one, without
  /// taking anything more from the local side. Writes go on.
  virtual void StopReading() = 0;
  /// Ends the local side: as StopReading, and a posted write ends (failed) even when its reader
  /// holds it up, as do later ones; a socket's peer sees the end of the connection. Idempotent.
  virtual void Close() = 0;
};

/// `fd`, a connected stream socket (TCP or Unix), as a local side on the io runtime; it is
/// closed when the side is destroyed. Null (and `fd` kept) when the socket cannot be relayed.
std::shared_ptr<LocalSide> SocketLocalSide(net::OwnedFd& fd);

/// Input from `in_fd` and output to `out_fd` (not owned: standard input and output; pipes,
/// terminals, sockets, files) as a local side. Each way has a task of its own for its blocking
/// calls, so neither descriptor is switched to non-blocking mode (it is shared with the shell,
/// with standard error, with the next program), and a reader of the output that holds a write
/// up holds only that task: Close leaves such a write behind, to end with the process. Input is
/// read through the descriptor's process-wide reader (base::InputReader): nothing more of it is
/// taken once the side stopped reading. Fails only when a task cannot be started.
base::Result<std::shared_ptr<LocalSide>> DescriptorLocalSide(int in_fd, int out_fd);

/// Relays between `local` and `stream` until both ways have ended; blocks the calling task,
/// which must not be the io thread. After the local end of input the target's answer still comes
/// back, until the plovet has been quiet for `linger` (a write that the local side holds up is
/// not quiet); the stream is then closed, which is the end of input the target sees. A local
/// side that stops taking bytes cuts the linger short; the stream's end closes the local side; a
/// failure either way ends both. When `ctx` ends, both are closed at once.
///
/// Returns the first failure that ended the relay (a broken stream, a failed local read, a piece
/// the stream refused, a local write that failed for another reason than its reader going away);
/// none for a clean end, which includes the linger's own close of the stream. Once `ctx` has
/// ended, its error is the result, whatever failure the closing brought about.
base::Error RelayConnection(const base::Context& ctx, const std::shared_ptr<LocalSide>& local,
                            const std::shared_ptr<NetConn>& stream, base::Clock::duration linger);

/// Copies what `local` gives to `stream`, a few pieces on their way at once, until the local
/// side ends or the stream refuses a piece. Returns only once every piece read has gone out or
/// failed, so that the linger that follows counts from when the target could have the whole
/// request, and so that a piece failing after the local end shows in the result: none when the
/// local side ended its input cleanly and every piece went out, else the local read's failure or
/// the first refused piece's. Runs on the calling coroutine's executor (a strand).
boost::asio::awaitable<base::Error> CopyLocalToStream(LocalSide& local, NetConn& stream);

}  // namespace plovet::plovets
