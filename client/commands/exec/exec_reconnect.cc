// The reconnection of a terminal session.
#include "client/commands/exec/exec_reconnect.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <thread>
#include <variant>

#include "client/commands/exec/exec_retry.h"
#include "client/commands/exec/exec_terminal.h"
#include "client/commands/shared/errors.h"
#include "client/terminal/session_io.h"
#include "client/terminal/title.h"
#include "lib/base/json.h"
#include "lib/base/log.h"
#include "lib/base/signals.h"
#include "lib/base/term.h"
#include "sdk/cmd.h"
#include "sdk/plovet.h"

namespace plovet::commands {
namespace {

constexpr std::string_view kClearScreen = "\x1b[2J\x1b[H";
constexpr std::string_view kSessionEnded = "\r\n[Session ended]\r\n";
constexpr std::string_view kStdinClosed = "Connection lost (stdin closed)\n";

void WriteFd(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Copies the pending bytes and then the keyboard's chunks into the attached session's input
// pipe until it is told to stop, the keyboard ends or the pipe is closed. What it took but could
// not deliver is kept in `leftover`, for the next attempt to send first.
class Forwarder {
 public:
  Forwarder(std::shared_ptr<terminal::MemPipe> pipe, std::shared_ptr<terminal::ChunkQueue> chunks,
            std::string pending)
      : pipe_(std::move(pipe)), chunks_(std::move(chunks)) {
    thread_ = std::thread([this, p = std::move(pending)]() mutable { Run(std::move(p)); });
  }
  Forwarder(const Forwarder&) = delete;
  Forwarder& operator=(const Forwarder&) = delete;
  ~Forwarder() { (void)Stop(); }

  /// Stops the task, waits for it and gives what it could not deliver.
  std::string Stop() {
    stop_.Fire();
    if (thread_.joinable()) thread_.join();
    return std::move(leftover_);
  }

 private:
  bool Send(std::string data) {
    const terminal::PipeWrite w = pipe_->Write(data);
    if (!w.err) return true;
    leftover_ = data.substr(w.written);
    return false;
  }

  void Run(std::string pending) {
    bool ok = pending.empty() || Send(std::move(pending));
    while (ok) {
      // The stop comes first: once it is set no further chunk is taken from the keyboard.
      auto ready = base::Select(base::Context::Background(), {&stop_, chunks_.get()});
      if (!ready.ok() || *ready == 0) break;
      auto chunk = chunks_->TryRecv();
      if (!chunk) {
        if (chunks_->Closed()) break;
        continue;
      }
      ok = Send(std::move(*chunk));
    }
    pipe_->CloseWrite();
  }

  std::shared_ptr<terminal::MemPipe> pipe_;
  std::shared_ptr<terminal::ChunkQueue> chunks_;
  base::Event stop_;
  std::string leftover_;
  std::thread thread_;
};

class Reconnection {
 public:
  Reconnection(const base::Context& ctx, const ReconnectOptions& opts)
      : ctx_(ctx), opts_(opts), pending_(opts.pending) {}

  base::Error Run() {
    for (;;) {
      base::LogDebug("Waiting for input to reconnect", {{"sessionID", opts_.session_id}});
      // Step 1: a key or a signal.
      std::optional<std::string> chunk;
      while (!chunk) {
        auto ready = base::Select(ctx_, {opts_.signals, opts_.chunks.get()});
        if (!ready.ok()) return End(ready.error());
        if (*ready == 0) {
          if (auto sig = opts_.signals->TryRecv()) return OnSignal(*sig);
          continue;
        }
        chunk = opts_.chunks->TryRecv();
        if (!chunk && opts_.chunks->Closed()) {
          base::LogDebug("stdin channel closed during reconnect wait");
          WriteFd(opts_.err_fd, kStdinClosed);
          return End(NewExitError(1));
        }
      }
      pending_ += *chunk;
      if (auto result = Attempt()) return *result;
    }
  }

 private:
  // Gives the terminal back and ends with `result`.
  base::Error End(base::Error result) const {
    opts_.restore();
    return result;
  }

  base::Error OnSignal(int sig) const {
    if (sig == SIGQUIT) {
      WriteFd(opts_.out_fd, terminal::kDetachedMessage);
      return End({});
    }
    return End(NewExitError(130));
  }

  // One attach; nullopt means: wait for the next key and try again.
  std::optional<base::Error> Attempt() {
    auto [actx, cancel] = base::WithCancel(ctx_);
    std::shared_ptr<plovets::Cmd> cmd =
        opts_.attach ? opts_.attach(opts_.plovet, actx, opts_.session_id)
                     : plovets::AttachSessionContext(opts_.plovet, actx, opts_.session_id);
    cmd->SetTTY(true);
    if (base::IsTerminal(opts_.in_fd)) {
      if (auto size = terminal::WindowSize(opts_.in_fd)) {
        (void)cmd->SetTTYSize(size->first, size->second);
      }
    }
    auto pipe = std::make_shared<terminal::MemPipe>();
    cmd->Stdin = pipe;
    cmd->Stdout = NewSessionOutput(opts_.out_fd, terminal::BuildTitle(opts_.plovet->Name(), "", ""),
                                   opts_.browser);
    cmd->Stderr = plovets::FdWriter(opts_.err_fd);
    // Only the exit notice counts during a reconnection: no ports are forwarded and no session
    // information is read.
    auto exit_seen = std::make_shared<std::atomic<bool>>(false);
    cmd->TextMessageHandler = [exit_seen](std::string_view text) {
      auto msg = base::JsonParse(text);
      if (!msg.ok() || !msg->is_object()) return;
      auto type = msg->find("type");
      if (type != msg->end() && type->is_string() && type->get<std::string>() == "exit") {
        exit_seen->store(true);
      }
    };
    terminal::ResizeWatcher::Instance().Target(cmd, opts_.in_fd);
    struct Untarget {
      std::shared_ptr<plovets::Cmd> cmd;
      ~Untarget() { terminal::ResizeWatcher::Instance().Untarget(cmd); }
    } untarget{cmd};

    const base::StepTask started("exec reconnect start", [cmd] { return cmd->Start(); });
    auto start = started.Await(*opts_.signals);
    if (const int* sig = std::get_if<int>(&start)) {
      cancel.Cancel();
      pipe->CloseRead();
      return OnSignal(*sig);
    }
    if (const base::Error& err = std::get<base::Error>(start)) {
      cancel.Cancel();
      pipe->CloseRead();
      pipe->CloseWrite();
      base::LogDebug("Reconnect failed",
                     {{"sessionID", opts_.session_id}, {"error", err.Message()}});
      if (!IsRetryableError(err)) {
        WriteFd(opts_.err_fd, kSessionEnded);
        return End(NewExitError(1));
      }
      return std::nullopt;
    }

    WriteFd(opts_.out_fd, kClearScreen);
    Forwarder forwarder(pipe, opts_.chunks, std::move(pending_));
    pending_.clear();
    const base::StepTask waited("exec reconnect wait", [cmd] { return cmd->Wait(); });
    // Ends the attempt: no more keys are taken for it, and what it took but could not deliver
    // goes back to the pending bytes before the next key is waited for: first what the session
    // read from the pipe and never sent, then what never entered the pipe.
    auto finish = [&, &attempt_cancel = cancel] {
      pipe->CloseRead();
      std::string leftover = forwarder.Stop();
      attempt_cancel.Cancel();
      pending_ = cmd->UnsentInput() + leftover;
    };
    auto result = waited.Await(*opts_.signals);
    finish();
    if (const int* sig = std::get_if<int>(&result)) return OnSignal(*sig);
    const base::Error& err = std::get<base::Error>(result);
    if (!err) return End({});
    if (base::Is(err, plovets::kOutputClosed)) return End(NewOutputClosedExit());
    // Attaching again would take the session back from the client that has it now.
    if (base::Is(err, plovets::kClosedByService)) {
      return End(SessionClosedByService(opts_.session_id, err));
    }
    if (const auto* exit = base::As<plovets::ExitError>(err)) {
      if (exit_seen->load()) return End(exit->Code == 0 ? base::Error() : NewExitError(exit->Code));
      return std::nullopt;
    }
    if (IsConnectionLostError(err)) return std::nullopt;
    return End(err);
  }

  const base::Context& ctx_;
  const ReconnectOptions& opts_;
  // What was typed since the connection was lost and no session has received yet.
  std::string pending_;
};

}  // namespace

base::Error ReconnectToSession(const base::Context& ctx, const ReconnectOptions& opts) {
  return Reconnection(ctx, opts).Run();
}

}  // namespace plovet::commands
