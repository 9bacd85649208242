// Attaching to a running session by its ID: the terminal or the standard streams joined to
// the session, signals and the detach key, and the remote status at its end.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>
#include <variant>

#include <fmt/format.h>

#include "client/commands/exec/exec_ports.h"
#include "client/commands/exec/exec_retry.h"
#include "client/commands/exec/exec_terminal.h"
#include "client/commands/exec/sessions.h"
#include "client/commands/shared/errors.h"
#include "client/commands/shared/global_context.h"
#include "client/commands/shared/resolve.h"
#include "client/config/config.h"
#include "client/terminal/term_state.h"
#include "client/terminal/title.h"
#include "lib/base/chan.h"
#include "lib/base/input_reader.h"
#include "lib/base/process_exit.h"
#include "lib/base/signals.h"
#include "lib/base/term.h"
#include "lib/tui/visible.h"
#include "sdk/client.h"
#include "sdk/cmd.h"
#include "sdk/exec_io.h"
#include "sdk/plovet.h"

namespace plovet::commands {
namespace {

// The only reader of standard input while attached with a terminal: every read goes to the
// chunk queue, and a read holding the detach key detaches (nothing of it is forwarded).
class AttachPump {
 public:
  AttachPump(int in_fd, std::shared_ptr<terminal::ChunkQueue> queue, terminal::TerminalCell& cell,
             std::string detached)
      : in_fd_(in_fd), queue_(std::move(queue)), cell_(cell), detached_(std::move(detached)) {
    std::tie(ctx_, cancel_) = base::WithCancel(base::Context::Background());
  }
  AttachPump(const AttachPump&) = delete;
  AttachPump& operator=(const AttachPump&) = delete;
  AttachPump(AttachPump&&) = delete;
  AttachPump& operator=(AttachPump&&) = delete;
  ~AttachPump() { Stop(); }

  base::Error Start() {
    auto input = base::InputReader::For(in_fd_).Begin();
    if (!input.ok()) return input.error();
    input_ = *input;
    thread_ = std::thread([this] { Run(); });
    return {};
  }
  void Stop() {
    cancel_.Cancel();
    if (input_) input_->Stop();
    if (thread_.joinable()) thread_.join();
    queue_->Close();
  }

 private:
  void Run() {
    for (;;) {
      std::string buf(terminal::kChunkSize, '\0');
      auto n = input_->Read(buf.data(), buf.size());
      if (!n.ok()) {
        queue_->Close();
        return;
      }
      if (*n == 0) continue;
      buf.resize(*n);
      if (buf.find(terminal::kDetachKey) != std::string::npos) {
        terminal::ExitOnDetach(cell_, detached_);
      }
      if (queue_->Send(ctx_, std::move(buf))) {
        queue_->Close();
        return;
      }
    }
  }

  int in_fd_;
  std::shared_ptr<terminal::ChunkQueue> queue_;
  terminal::TerminalCell& cell_;
  std::string detached_;
  std::shared_ptr<base::InputSession> input_;
  base::Context ctx_;
  base::Canceler cancel_;
  std::thread thread_;
};

}  // namespace

base::Error RunSessionsAttach(const base::Context& ctx, GlobalContext& gctx,
                              const SessionsAttachOptions& opts) {
  const std::string& name = opts.Plovet->Name();
  const std::string& id = opts.SessionID;
  const int in = gctx.io.in_fd;
  const int out = gctx.io.out_fd;
  // Taken first, so that no moment of the attach leaves a signal to its default action.
  auto sigs = base::NotifySignals({SIGINT, SIGTERM, SIGQUIT}, 1);
  bool tty = false;
  std::string command;
  auto listed = opts.Plovet->Client()->ListSessions(ctx, name);
  if (listed.ok()) {
    for (const auto& s : *listed) {
      if (s.ID == id) {
        tty = s.TTY;
        command = s.Command;
        break;
      }
    }
  }

  auto [actx, cancel] = base::WithCancel(ctx);
  auto cmd = plovets::AttachSessionContext(opts.Plovet->Client(), actx, name, id);
  terminal::TerminalCell cell({.in = in, .out = out});
  const std::string detached =
      fmt::format("\r\nDetached from session {}.\r\n", tui::StripControls(id));
  std::shared_ptr<terminal::ChunkQueue> chunks;
  std::unique_ptr<AttachPump> pump;
  std::shared_ptr<terminal::ChunkReader> input;
  if (tty) {
    cmd->SetTTY(true);
    std::vector<std::string> env;
    for (const char* var : {"TERM", "COLORTERM", "LANG", "LC_ALL"}) {
      const std::string value = gctx.io.Env().Lookup(var).value_or("");
      if (!value.empty()) env.push_back(std::string(var) + "=" + value);
    }
    if (!env.empty()) cmd->Env = env;
    chunks = std::make_shared<terminal::ChunkQueue>(terminal::kChunkQueueCapacity);
    pump = std::make_unique<AttachPump>(in, chunks, cell, detached);
    if (base::Error err = pump->Start()) return err;
    input = std::make_shared<terminal::ChunkReader>(chunks);
    cmd->Stdin = input;
    const std::string title = terminal::BuildTitle(name, id, command);
    cmd->Stdout = NewSessionOutput(out, title, MakeBrowserOSCHandler({.err_fd = gctx.io.err_fd}));
    cmd->Stderr = plovets::FdWriter(gctx.io.err_fd);
    auto title_out = plovets::FdWriter(out);
    (void)terminal::SetTerminalTitle(title, title_out.get());
  } else {
    cmd->Stdin = plovets::FdReader(in);
    cmd->Stdout = plovets::FdWriter(out);
    cmd->Stderr = plovets::FdWriter(gctx.io.err_fd);
  }
  auto notes = SetPortNotificationHandler(ctx, *cmd, opts.Plovet, !opts.NoPortForward);
  if (tty) {
    if (base::IsTerminal(in)) {
      if (auto size = terminal::WindowSize(in)) (void)cmd->SetTTYSize(size->first, size->second);
    }
    terminal::ResizeWatcher::Instance().Target(cmd, in);
  }
  base::SetTerminalRestore([&cell] { cell.Restore(); });
  struct Cleanup {
    base::Canceler cancel;
    std::shared_ptr<PortNotifications> notes;
    std::shared_ptr<plovets::Cmd> cmd;
    std::unique_ptr<AttachPump>& pump;
    std::shared_ptr<terminal::ChunkReader> input;
    terminal::TerminalCell& cell;
    ~Cleanup() {
      cancel.Cancel();
      if (input) input->Stop();
      if (pump) pump->Stop();
      if (notes) notes->StopForwards();
      terminal::ResizeWatcher::Instance().Untarget(cmd);
      cell.Restore();
      base::SetTerminalRestore({});
    }
  } cleanup{cancel, notes, cmd, pump, input, cell};

  const base::StepTask started("sessions attach start", [cmd] { return cmd->Start(); });
  auto start = started.Await(sigs->Signals());
  if (const int* sig = std::get_if<int>(&start)) {
    cancel.Cancel();
    if (*sig == SIGQUIT) {
      base::WriteAllOrGiveUp(out, detached);
      return {};
    }
    return NewExitError(130);
  }
  if (base::Error& err = std::get<base::Error>(start)) return std::move(err);

  TrackPlovetUsage(opts.Tracker, *opts.Org, name);
  if (tty && base::IsTerminal(in)) {
    auto state = terminal::ClaimTerminal({.in = in, .out = out});
    if (!state.ok()) return state.error();
    cell.Set(*state);
  }

  const base::StepTask waited("sessions attach wait", [cmd] { return cmd->Wait(); });
  for (;;) {
    auto result = waited.Await(sigs->Signals());
    if (auto* err = std::get_if<base::Error>(&result)) {
      cell.Restore();
      if (!*err) return {};
      if (base::Is(*err, plovets::kOutputClosed)) return NewOutputClosedExit();
      if (base::Is(*err, plovets::kClosedByService)) return SessionClosedByService(id, *err);
      if (const auto* exit = base::As<plovets::ExitError>(*err)) return NewExitError(exit->Code);
      return std::move(*err);
    }
    const int sig = std::get<int>(result);
    if (sig == SIGQUIT) {
      cell.Restore();
      base::WriteAllOrGiveUp(out, detached);
      return {};
    }
    if (tty) {
      cell.Restore();
      return NewExitError(130);
    }
    const char* sname = sig == SIGINT ? "INT" : "TERM";
    if (base::Error err = cmd->Signal(sname)) {
      base::LogDebug("Failed to send signal via websocket",
                     {{"signal", sname}, {"error", err.Message()}});
    }
  }
}

}  // namespace plovet::commands
