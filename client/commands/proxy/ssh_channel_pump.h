// The owner thread's side of one SSH channel of `plovet proxy --ssh`: its record, and the pump
// that moves its bytes between libssh and the channel's buffers.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include "client/commands/proxy/ssh_channel.h"
#include "client/commands/proxy/ssh_session.h"
#include "client/commands/shared/ssh_api.h"

namespace plovet::commands::proxyssh {

class Server;

// The owner-thread side of a channel.
struct ChannelRec {
  Server* server = nullptr;
  ssh_channel ch = nullptr;
  std::shared_ptr<ChannelIO> io;
  std::unique_ptr<Session> session;  // session channels only
  ssh_channel_callbacks_struct callbacks{};
  // The chunk taken from io->out that is going out now, and how much of it went.
  int sending_stream = 0;
  std::string sending;
  std::size_t sending_off = 0;
  bool exit_sent = false;
  bool close_sent = false;
  // Closed both ways and finished with: nothing more to pump.
  bool done = false;
  // The channel's tasks still running; once done and none runs, the record is released.
  std::shared_ptr<std::atomic<int>> running = std::make_shared<std::atomic<int>>(0);
};

// Moves bytes between libssh and the channel's buffers, then sends what the tasks asked
// for once the bytes before it are out. Owner thread only. The channel's lock is never held
// across a libssh call: libssh runs callbacks from inside its calls (the client's close of
// this very channel, say), and those take the lock themselves.
void PumpChannel(ChannelRec& rec);

}  // namespace plovet::commands::proxyssh
