// The pump of one SSH channel: bytes between libssh and the channel's buffers, then the exit
// status and the close the tasks asked for.
#include "client/commands/proxy/ssh_channel_pump.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <optional>

namespace plovet::commands::proxyssh {

void PumpChannel(ChannelRec& rec) {
  if (rec.done) return;
  ChannelIO& io = *rec.io;
  bool changed = false;
  const auto mark_closed = [&] {
    const std::lock_guard lock(io.mu);
    if (!io.closed) changed = true;
    io.closed = true;
  };
  if (ssh::Fn().ssh_channel_is_closed(rec.ch) != 0) mark_closed();

  char buf[kChunk];
  for (;;) {
    std::size_t room = 0;
    {
      const std::lock_guard lock(io.mu);
      if (io.closed || io.in_eof || io.in.size() >= kChannelBuffer) break;
      room = std::min(kChunk, kChannelBuffer - io.in.size());
    }
    const int n =
        ssh::Fn().ssh_channel_read_nonblocking(rec.ch, buf, static_cast<std::uint32_t>(room), 0);
    if (n > 0) {
      const std::lock_guard lock(io.mu);
      io.in.append(buf, static_cast<std::size_t>(n));
      changed = true;
      continue;
    }
    if (n == SSH_ERROR) {
      mark_closed();
    } else if (n == SSH_EOF || ssh::Fn().ssh_channel_is_eof(rec.ch) != 0) {
      const std::lock_guard lock(io.mu);
      io.in_eof = true;
      changed = true;
    }
    break;
  }

  for (;;) {
    if (rec.sending_off == rec.sending.size()) {
      const std::lock_guard lock(io.mu);
      if (io.closed || io.out.empty()) break;
      rec.sending_stream = io.out.front().first;
      rec.sending = std::move(io.out.front().second);
      rec.sending_off = 0;
      io.out.pop_front();
    }
    {
      const std::lock_guard lock(io.mu);
      if (io.closed) break;
    }
    const std::uint32_t window = ssh::Fn().ssh_channel_window_size(rec.ch);
    if (window == 0) break;
    const char* p = rec.sending.data() + rec.sending_off;
    const auto k = static_cast<std::uint32_t>(
        std::min<std::size_t>({rec.sending.size() - rec.sending_off, window, kChunk}));
    const int rc = rec.sending_stream == 0 ? ssh::Fn().ssh_channel_write(rec.ch, p, k)
                                           : ssh::Fn().ssh_channel_write_stderr(rec.ch, p, k);
    if (rc == SSH_ERROR) {
      mark_closed();
      break;
    }
    if (rc <= 0) break;
    rec.sending_off += static_cast<std::size_t>(rc);
    const std::lock_guard lock(io.mu);
    io.out_bytes -= static_cast<std::size_t>(rc);
    changed = true;
  }

  bool send_exit = false;
  std::uint32_t exit_status = 0;
  bool send_close = false;
  bool closed = false;
  std::function<void()> closed_hook;
  {
    const std::lock_guard lock(io.mu);
    const bool drained = io.out.empty() && rec.sending_off == rec.sending.size();
    if (!io.closed && drained && io.exit_status && !rec.exit_sent) {
      send_exit = true;
      exit_status = *io.exit_status;
      rec.exit_sent = true;
    }
    if (!io.closed && drained && io.close_requested && !rec.close_sent) {
      send_close = true;
      io.closed = true;
      changed = true;
    }
    closed = io.closed;
    if (closed) {
      // Nobody can deliver to or take from this channel any more.
      io.out.clear();
      io.out_bytes = 0;
      closed_hook = std::move(io.on_closed);
      io.on_closed = nullptr;
    }
  }
  if (closed_hook) closed_hook();
  if (send_exit)
    ssh::Fn().ssh_channel_request_send_exit_status(rec.ch, static_cast<int>(exit_status));
  if (send_close) {
    ssh::Fn().ssh_channel_send_eof(rec.ch);
    ssh::Fn().ssh_channel_close(rec.ch);
    rec.close_sent = true;
  }
  if (closed) {
    // Closed by the client, or broken: our side of the close still has to be sent.
    if (!rec.close_sent) ssh::Fn().ssh_channel_close(rec.ch);
    rec.close_sent = true;
    rec.sending.clear();
    rec.sending_off = 0;
    if (rec.session) rec.session->Cancel();
    rec.done = true;
  }
  if (changed) io.cv.notify_all();
}

}  // namespace plovet::commands::proxyssh
