// Re-attaching a terminal session after its connection was lost: the local terminal stays raw,
// and the next key typed attaches again to the same session, as often as needed.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "client/terminal/osc_monitor.h"
#include "client/terminal/term_state.h"
#include "lib/base/chan.h"
#include "lib/base/context.h"
#include "lib/base/error.h"

namespace plovet::plovets {
class Cmd;
class Plovet;
}  // namespace plovet::plovets

namespace plovet::commands {

/// Makes the command that attaches to a session (plovets::AttachSessionContext outside tests).
using AttachFunc = std::function<std::shared_ptr<plovets::Cmd>(
    const std::shared_ptr<plovets::Plovet>& plovet, const base::Context& ctx,
    const std::string& session_id)>;

/// What the exec hands over when its terminal session lost its connection.
struct ReconnectOptions {
  std::shared_ptr<plovets::Plovet> plovet{};
  /// The session's ID as decimal text.
  std::string session_id{};
  /// The keyboard's chunks (from the standard-input pump); closed when standard input ends.
  std::shared_ptr<terminal::ChunkQueue> chunks{};
  /// SIGINT, SIGTERM and SIGQUIT; the reconnection is its only reader from now on.
  base::Chan<int>* signals = nullptr;
  /// Gives the terminal back (idempotent); called on every way out.
  std::function<void()> restore{};
  int in_fd = 0;
  int out_fd = 1;
  int err_fd = 2;
  /// The browser-open handler of each attached session's output.
  terminal::OSCHandler browser{};
  /// Null: plovets::AttachSessionContext.
  AttachFunc attach{};
  /// Keys the lost session took but never sent (plovets::Cmd::UnsentInput): the first bytes the
  /// re-attached session gets.
  std::string pending{};
};

/// Waits for a key, then re-attaches to the session and delivers everything typed since the
/// connection was lost (after `pending`), in order, before any later key; repeats after every
/// further loss and after every start failure worth another try. Ends with success (the session
/// ended, or the user detached with SIGQUIT after "Detached." on standard output), an ExitError
/// with the remote status (130 for SIGINT or SIGTERM; 1 after "[Session ended]" on standard error
/// for a start that cannot succeed, or after "Connection lost (stdin closed)" when standard input
/// ends), or the wait failure that is not a lost connection. Blocks until then.
base::Error ReconnectToSession(const base::Context& ctx, const ReconnectOptions& opts);

}  // namespace plovet::commands
