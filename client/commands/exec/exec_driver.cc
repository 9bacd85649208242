// One run of `plovet exec` over WebSockets: start attempts, the wait, and the outcome.
#include "client/commands/exec/exec_driver.h"

#include <csignal>
#include <variant>

#include "client/commands/exec/exec_reconnect.h"
#include "client/commands/exec/exec_terminal.h"
#include "client/commands/shared/errors.h"
#include "client/commands/shared/resolve.h"
#include "client/config/config.h"
#include "client/format/api_messages.h"
#include "client/terminal/title.h"
#include "lib/base/chan.h"
#include "lib/base/log.h"
#include "lib/base/term.h"
#include "sdk/api_error.h"
#include "sdk/plovet.h"

namespace plovet::commands {

base::Error EndBeforeStart(int sig, int out_fd) {
  if (sig == SIGQUIT) {
    base::WriteAllOrGiveUp(out_fd, terminal::kDetachedMessage);
    return {};
  }
  // SIGTERM gets the same status as SIGINT: 130 is 128 plus SIGINT's 2, and 143 is not used.
  return NewExitError(130);
}

// Can run on an attempt without a terminal, where `input` stays null. The command and the notes
// stay readable afterwards; Finish still asks them for the session ID and the unsent input.
void ExecAttempt::End() const {
  cancel.Cancel();
  if (input) input->Stop();
  if (notes) notes->StopForwards();
}

// Prepares one attempt without connecting it. Each attempt gets a child context of exec_ctx, so
// cancelling a failed attempt leaves exec_ctx usable for the next one. opts.Args must hold at
// least the program name, because front() and begin() + 1 are taken unchecked.
ExecAttempt ExecDriver::Build() const {
  ExecAttempt a;
  std::tie(a.ctx, a.cancel) = base::WithCancel(exec_ctx);
  std::vector<std::string> rest(opts.Args.begin() + 1, opts.Args.end());
  a.cmd = plovets::CommandContext(opts.Plovet, a.ctx, opts.Args.front(), rest);
  if (!opts.WorkingDir.empty()) a.cmd->Dir = opts.WorkingDir;
  if (!env.empty()) a.cmd->Env = env;
  if (opts.TTY) {
    a.cmd->SetTTY(true);
    // The remote terminal can be asked for while local input is a pipe; then there is no local
    // size to pass on.
    if (base::IsTerminal(InFd())) {
      if (auto size = terminal::WindowSize(InFd())) {
        (void)a.cmd->SetTTYSize(size->first, size->second);
      }
    }
    // Every attempt reads the one shared queue through a reader of its own, so End stops this
    // attempt's reader while the queue goes on to the next attempt or to the reconnection.
    a.input = std::make_shared<terminal::ChunkReader>(chunks);
    a.cmd->Stdin = a.input;
    a.cmd->Stdout = NewSessionOutput(OutFd(), terminal::BuildTitle(opts.Plovet->Name(), "", ""),
                                     MakeBrowserOSCHandler({.err_fd = gctx.io.err_fd}));
    a.cmd->Stderr = plovets::FdWriter(gctx.io.err_fd);
    auto title_out = plovets::FdWriter(OutFd());
    (void)terminal::SetTerminalTitle(terminal::BuildTitle(opts.Plovet->Name(), "", command_line),
                                     title_out.get());
    terminal::ResizeWatcher::Instance().Target(a.cmd, InFd());
  } else {
    // Without a remote terminal, input is attached only when it is piped or redirected; a local
    // terminal is left unread.
    if (!base::IsTerminal(InFd())) a.cmd->Stdin = plovets::FdReader(InFd());
    a.cmd->Stdout = plovets::FdWriter(OutFd());
    a.cmd->Stderr = plovets::FdWriter(gctx.io.err_fd);
  }
  // Installed before Start so that the handler is in place when the first messages arrive: the
  // session ID and the exit message recorded here decide the outcome in Finish.
  a.notes = SetPortNotificationHandler(cmd_ctx, *a.cmd, opts.Plovet, !opts.NoPortForward);
  return a;
}

base::Error ExecDriver::Detached() const {
  base::WriteAllOrGiveUp(OutFd(), terminal::kDetachedMessage);
  return {};
}

base::Error ExecDriver::OnStartSignal(int sig) const {
  return EndBeforeStart(sig, OutFd());
}

// Attempts count from 1. With attempts = 3, retryable failures 1 and 2 are followed by a back-off
// and a new Build, while failure 3 falls through and becomes the run's result.
std::optional<base::Error> ExecDriver::Start(ExecAttempt& a) {
  for (int j = 1;; ++j) {
    a = Build();
    // The lambda holds its own reference to the command, so the command outlives a Start that is
    // still running when a signal makes Await return first.
    const base::StepTask started("exec start", [cmd = a.cmd] { return cmd->Start(); });
    auto result = started.Await(sigs.Signals());
    if (const int* sig = std::get_if<int>(&result)) {
      a.End();
      return OnStartSignal(*sig);
    }
    base::Error start_err = std::get<base::Error>(std::move(result));
    if (!start_err) return std::nullopt;
    // The failed attempt ends before the next is built, otherwise its reader and forwards would
    // still be active beside the new ones.
    a.End();
    if (IsRetryableError(start_err) && j < attempts) {
      const auto delay = BackoffDelay(j);
      base::LogDebug(
          "Retrying command start",
          {{"attempt", j},
           {"delay_ms", static_cast<long long>(
                            std::chrono::duration_cast<std::chrono::milliseconds>(delay).count())},
           {"error", start_err.Message()}});
      // Three ends are possible: exec_ctx is over (status 1), index 0 says a signal is waiting, or
      // the delay ran out and the next attempt begins.
      auto waited = base::Select(exec_ctx, {&sigs.Signals()}, delay);
      if (!waited.ok()) return NewExitError(1);
      if (*waited == 0) {
        if (auto sig = sigs.Signals().TryRecv()) return OnStartSignal(*sig);
      }
      continue;
    }
    // Reached only when the error is not retryable or the attempts are used up, so the rate limit
    // message appears once and not per attempt.
    if (const auto* api = base::As<plovets::APIError>(start_err);
        api != nullptr && api->StatusCode == 429) {
      const format::Output out{.env = &gctx.io.Env(), .fd = gctx.io.err_fd};
      base::WriteAllOrGiveUp(gctx.io.err_fd, format::FormatRateLimitError(*api, out) + "\n");
      // Must come before the prompt, which reads the same standard input as the pump. The function
      // has to be set by then, as calling an empty std::function throws.
      release_input();
      (void)format::PromptUpgradeIfAvailable(
          api, OpenBrowser,
          format::UpgradeOfferIO{.in_fd = InFd(), .err_fd = gctx.io.err_fd, .out = out});
      return NewExitError(1);
    }
    return start_err;
  }
}

std::optional<base::Error> ExecDriver::Wait(ExecAttempt& a, base::Error& wait_err) {
  // Created once, outside the loop: after a forwarded signal the loop goes back to awaiting this
  // same Wait call instead of starting a second one.
  const base::StepTask waited("exec wait", [cmd = a.cmd] { return cmd->Wait(); });
  for (;;) {
    auto result = waited.Await(sigs.Signals());
    if (auto* err = std::get_if<base::Error>(&result)) {
      wait_err = std::move(*err);
      return std::nullopt;
    }
    const int sig = std::get<int>(result);
    // Detaches with or without a terminal. The local terminal is restored first, so the detach
    // line is printed in its normal mode.
    if (sig == SIGQUIT) {
      a.End();
      cell.Restore();
      return Detached();
    }
    if (opts.TTY) {
      a.End();
      cell.Restore();
      return NewExitError(130);
    }
    // Only SIGINT and SIGTERM get here, since SIGQUIT has returned above. The signal does not end
    // the run: the remote command decides how to react, and its status arrives through the wait. A
    // failed send is just logged.
    const char* name = sig == SIGINT ? "INT" : "TERM";
    if (base::Error err = a.cmd->Signal(name)) {
      base::LogDebug("Failed to send signal via websocket",
                     {{"signal", name}, {"error", err.Message()}});
    }
  }
}

// The order matters. Output errors and the service's own close are tested before
// IsConnectionLostError, because an OutputError may wrap something like ECONNRESET, which concerns
// the local output and not the session. An ExitError of 3 without its message gives kReconnect
// with a terminal and a session ID, otherwise kFailed.
WaitOutcome ClassifyWait(const base::Error& wait_err, WaitFacts facts) {
  if (!wait_err) return WaitOutcome::kSuccess;
  if (base::Is(wait_err, plovets::kOutputClosed)) return WaitOutcome::kOutputClosed;
  if (base::As<plovets::OutputError>(wait_err) != nullptr) return WaitOutcome::kOutputFailed;
  if (base::Is(wait_err, plovets::kClosedByService)) return WaitOutcome::kClosedByService;
  bool lost = false;
  if (base::As<plovets::ExitError>(wait_err) != nullptr) {
    if (facts.exit_seen) return WaitOutcome::kExit;
    lost = true;
  } else {
    lost = IsConnectionLostError(wait_err);
  }
  if (facts.tty && facts.has_session_id && lost) return WaitOutcome::kReconnect;
  return WaitOutcome::kFailed;
}

void ExecDriver::EndSession(const std::string& session_id, std::string_view why) const {
  // The service keeps a session whose connection ended, so the command is ended as a local one
  // would be whose output cannot go anywhere.
  if (session_id.empty()) return;
  // Uses cmd_ctx because the attempt's own context was already cancelled by End when Finish runs.
  if (base::Error err =
          opts.Plovet->Client()->SignalSession(cmd_ctx, opts.Plovet->Name(), session_id, "TERM")) {
    base::LogDebug(std::string(why), {{"sessionID", session_id}, {"error", err.Message()}});
  }
}

// Each outcome restores the local terminal before returning, except kReconnect, which hands the
// restoring over as a callback.
base::Error ExecDriver::Finish(ExecAttempt& a, const base::Error& wait_err) {
  const std::string session_id = a.notes->SessionID();
  const WaitOutcome outcome = ClassifyWait(
      wait_err,
      {.exit_seen = a.notes->ExitSeen(), .tty = opts.TTY, .has_session_id = !session_id.empty()});
  if (const auto* exit = base::As<plovets::ExitError>(wait_err)) {
    base::LogDebug("ExitError received", {{"exitCode", static_cast<long long>(exit->Code)},
                                          {"cleanExit", a.notes->ExitSeen()},
                                          {"sessionID", session_id}});
  } else if (wait_err) {
    base::LogDebug("Wait error occurred", {{"error", wait_err.Message()},
                                           {"errorType", "base::Error"},
                                           {"tty", opts.TTY},
                                           {"sessionID", session_id},
                                           {"isConnectionLost", IsConnectionLostError(wait_err)}});
  }
  switch (outcome) {
    case WaitOutcome::kSuccess:
      cell.Restore();
      return {};
    case WaitOutcome::kExit:
      cell.Restore();
      // The dereference holds because ClassifyWait gives kExit only for an error that is an
      // ExitError.
      return NewExitError(base::As<plovets::ExitError>(wait_err)->Code);
    case WaitOutcome::kOutputClosed:
      // Nobody reads the output: a session taken up again would end the same way.
      cell.Restore();
      EndSession(session_id, "Failed to end the session whose output has no reader");
      return NewOutputClosedExit();
    case WaitOutcome::kOutputFailed:
      cell.Restore();
      EndSession(session_id, "Failed to end the session whose output cannot be written");
      return wait_err;
    case WaitOutcome::kClosedByService:
      cell.Restore();
      return SessionClosedByService(session_id, wait_err);
    // The terminal stays claimed for the session that is taken up again. `pending` passes on input
    // the old connection had not sent, so typed keys are not lost with it.
    case WaitOutcome::kReconnect:
      return ReconnectToSession(
          cmd_ctx, ReconnectOptions{.plovet = opts.Plovet,
                                    .session_id = session_id,
                                    .chunks = chunks,
                                    .signals = &sigs.Signals(),
                                    .restore = [this] { cell.Restore(); },
                                    .in_fd = InFd(),
                                    .out_fd = OutFd(),
                                    .err_fd = gctx.io.err_fd,
                                    .browser = MakeBrowserOSCHandler({.err_fd = gctx.io.err_fd}),
                                    .pending = a.cmd->UnsentInput()});
    case WaitOutcome::kFailed:
      break;
  }
  base::LogDebug("Not attempting reconnection",
                 {{"tty", opts.TTY},
                  {"hasSessionID", !session_id.empty()},
                  {"isConnectionDrop", IsConnectionLostError(wait_err)},
                  {"error", wait_err.Message()}});
  cell.Restore();
  // An exit status whose message was not seen still becomes the run's status when there is no
  // session to attach again: ExitError 3 without a terminal gives 3.
  if (const auto* exit = base::As<plovets::ExitError>(wait_err)) return NewExitError(exit->Code);
  return wait_err;
}

base::Error ExecDriver::Run() {
  ExecAttempt a;
  if (auto done = Start(a)) return *done;

  TrackPlovetUsage(opts.Tracker, *opts.Org, opts.Plovet->Name());
  base::LogDebug("Command started",
                 {{"connectionMode", a.cmd->ConnectionMode()}, {"plovet", opts.Plovet->Name()}});
  // Claimed only after a successful start, so start errors, the rate limit message and the upgrade
  // offer meet the terminal in its ordinary state.
  if (opts.TTY && base::IsTerminal(InFd())) {
    auto state = terminal::ClaimTerminal({.in = InFd(), .out = OutFd()});
    if (!state.ok()) {
      a.cancel.Cancel();
      a.notes->StopForwards();
      return state.error();
    }
    cell.Set(*state);
  }

  base::Error wait_err;
  if (auto done = Wait(a, wait_err)) return *done;
  // Stops this attempt's reader before Finish may reconnect, so that the old reader does not take
  // chunks meant for the resumed session.
  a.End();
  if (opts.TTY) terminal::ResizeWatcher::Instance().Untarget(a.cmd);
  return Finish(a, wait_err);
}

}  // namespace plovet::commands
