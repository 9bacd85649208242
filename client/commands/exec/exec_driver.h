// One run of `plovet exec` over WebSockets: the start attempts with their back-off, the wait for
// the remote command under the signals, and the outcome (its exit status, a detach, or the
// reconnection of a terminal session whose connection was lost).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/commands/exec/exec_options.h"
#include "client/commands/exec/exec_ports.h"
#include "client/commands/exec/exec_retry.h"
#include "client/commands/shared/global_context.h"
#include "client/terminal/term_state.h"
#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/base/signals.h"
#include "sdk/cmd.h"

namespace plovet::commands {

/// One start attempt: its command, its context and what its handler records.
struct ExecAttempt {
  std::shared_ptr<plovets::Cmd> cmd{};
  base::Context ctx{};
  base::Canceler cancel{};
  std::shared_ptr<PortNotifications> notes{};
  std::shared_ptr<terminal::ChunkReader> input{};

  /// Ends the attempt's connection, its input and its forwards.
  void End() const;
};

/// How a signal ends an exec before its command started (during the uploads, a start or a
/// back-off wait): SIGQUIT detaches (the detach line on `out_fd`, success), SIGINT and SIGTERM
/// give status 130.
base::Error EndBeforeStart(int sig, int out_fd);

/// What the end of a started command's wait means.
enum class WaitOutcome {
  kSuccess,          // the command ended with status 0
  kExit,             // the command's exit status, whose "exit" message was seen
  kOutputClosed,     // its output's reader went away: the remote command is ended, status 141
  kOutputFailed,     // its output could not be written: the remote command is ended, status 1
  kClosedByService,  // the service closed the connection on purpose before the exit
  kReconnect,        // a terminal session whose connection was lost: attach again
  kFailed,           // anything else: an exit status as it came, or the failure
};

/// The facts of one ended wait besides its error.
struct WaitFacts {
  bool exit_seen = false;
  bool tty = false;
  bool has_session_id = false;
};

/// Decides what the wait's result `wait_err` means. A remote exit status counts only when its
/// "exit" message was seen; without it the end is a lost connection, which a terminal session
/// with a known ID attaches again to.
WaitOutcome ClassifyWait(const base::Error& wait_err, WaitFacts facts);

/// The run of one command. Every reference outlives the driver; Run is called once, on the
/// command's thread.
struct ExecDriver {
  const base::Context& cmd_ctx;
  const base::Context& exec_ctx;
  GlobalContext& gctx;
  ExecOptions& opts;
  const std::vector<std::string>& env;
  const std::string& command_line;
  terminal::TerminalCell& cell;
  base::SignalSubscription& sigs;
  std::shared_ptr<terminal::ChunkQueue> chunks{};
  int attempts = kDefaultExecAttempts;
  /// Hands standard input and Ctrl+C back before the upgrade offer reads its line: the pump
  /// stops and the signals take their default action again, so Ctrl+C ends the wait.
  std::function<void()> release_input{};

  /// Starts the command, waits for it and gives the command's result: its exit status as an
  /// ExitError, 130 after an interrupt of a terminal session, success after a detach.
  base::Error Run();

 private:
  [[nodiscard]] int InFd() const { return gctx.io.in_fd; }
  [[nodiscard]] int OutFd() const { return gctx.io.out_fd; }

  [[nodiscard]] ExecAttempt Build() const;
  [[nodiscard]] base::Error Detached() const;
  // A signal during a start or a back-off wait.
  [[nodiscard]] base::Error OnStartSignal(int sig) const;
  // Starts attempts until one starts (none given back, `a` holds it) or the run is over (its
  // result given back).
  std::optional<base::Error> Start(ExecAttempt& a);
  // Waits for the started command, forwarding or acting on signals: none given back when the
  // wait ended (its error in `wait_err`), else the run's result.
  std::optional<base::Error> Wait(ExecAttempt& a, base::Error& wait_err);
  // What the wait's end means: the exit status, the reconnection of a lost terminal session, or
  // the failure.
  base::Error Finish(ExecAttempt& a, const base::Error& wait_err);
  // Ends the remote command of a session whose output cannot go anywhere (nothing without a
  // session ID); a failure is logged with `why`.
  void EndSession(const std::string& session_id, std::string_view why) const;
};

}  // namespace plovet::commands
