// One session channel of `plovet proxy --ssh`: its requests, the attempts to start its command
// and the window changes it forwards; the retry rule and the remote command line.
#include "client/commands/proxy/ssh_session.h"

#include <algorithm>
#include <cctype>

namespace plovet::commands {

bool ShouldRetry(const base::Error& err) {
  if (!err) return false;
  if (base::IsTimeout(err)) return true;
  std::string text = err.Message();
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* needle :
       {"connection refused", "connection reset", "no such host", "i/o timeout"}) {
    if (text.find(needle) != std::string::npos) return true;
  }
  return false;
}

std::string RemoteShellCommand(std::string_view command) {
  std::string quoted;
  for (const char c : command) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return "${SHELL:-/bin/bash} -c '" + quoted + "'";
}

}  // namespace plovet::commands

namespace plovet::commands::proxyssh {

base::Error Session::Pty(std::string term, WindowSize size) {
  if (running_.load()) return ErrExecAlreadyRunning;
  if (tty_) return ErrPtyAlreadyAttached;
  env_.push_back("TERM=" + term);
  tty_ = true;
  SetWindow(size);
  return {};
}

void Session::SetWindow(WindowSize size) {
  {
    const std::lock_guard lock(win_mu_);
    win_ = size;
    ++win_gen_;
  }
  win_cv_.notify_all();
}

base::Error Session::Signal(const std::string& name) {
  std::shared_ptr<plovets::Cmd> cmd;
  {
    const std::lock_guard lock(mu_);
    cmd = cmd_;
  }
  if (!cmd) return ErrNoRunningCommand;
  // Delivering may take a request to the service: never on the owner thread.
  tasks_->Go([cmd, name] { (void)cmd->Signal(name); }, running_tasks_);
  return {};
}

void Session::RunAttempts(const std::string& command) {
  std::mt19937 rng(std::random_device{}());
  double wait = kFirstWaitSeconds;
  base::Error err;
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    bool started = false;
    err = ExecOnce(command, &started);
    // A command that started is never run again: it may have consumed input and produced
    // output, and a second run would repeat its effects.
    if (!err || started || !ShouldRetry(err) || attempt == kMaxAttempts) break;
    std::uniform_real_distribution<double> jitter(wait * 0.5, wait * 1.5);
    const auto pause = std::chrono::duration<double>(jitter(rng));
    if (ctx_.WaitFor(std::chrono::duration_cast<base::Clock::duration>(pause))) break;
    wait = std::min(wait * kWaitFactor, kMaxWaitSeconds);
  }
  if (err) {
    base::Log(base::LogLevel::kError, "Failed to exec plovet", {{"error", err.Message()}});
    io_->Finish(std::nullopt);
  }
  cancel_();
}

base::Error Session::ExecOnce(const std::string& command, bool* started) {
  auto cmd = plovets::CommandContext(
      plovet_, ctx_, "/usr/bin/sudo",
      {"--user=plovet", "--login", "/bin/sh", "-c", RemoteShellCommand(command)});
  auto in = std::make_shared<ChannelReader>(io_);
  cmd->Stdin = in;
  cmd->Stdout = std::make_shared<ChannelWriter>(io_, 0);
  cmd->Stderr = std::make_shared<ChannelWriter>(io_, 1);
  cmd->Env = env_;
  const base::CancelScope attempt(ctx_);
  std::thread listener;
  if (tty_) {
    cmd->SetTTY(true);
    WindowSize size;
    std::uint64_t gen = 0;
    {
      const std::lock_guard lock(win_mu_);
      size = win_;
      gen = win_gen_;
    }
    (void)cmd->SetTTYSize(static_cast<std::uint16_t>(size.rows),
                          static_cast<std::uint16_t>(size.cols));
    listener = std::thread(
        [this, cmd, gen, actx = attempt.ctx()] { ListenForWindowChange(actx, *cmd, gen); });
  }
  struct Join {
    const base::CancelScope& scope;
    std::thread& t;
    ~Join() {
      scope.Cancel();
      if (t.joinable()) t.join();
    }
  } join{attempt, listener};

  if (base::Error err = cmd->Start()) return err;
  *started = true;
  SetCmd(cmd);
  struct Clear {
    Session* s;
    ~Clear() { s->SetCmd(nullptr); }
  } clear{this};
  base::Log(base::LogLevel::kInfo, "Started exec session", {{"tty", tty_}, {"command", command}});
  base::Error err = cmd->Wait();
  in->Stop();
  std::uint32_t code = 0;
  if (err) {
    const auto* exit = base::As<plovets::ExitError>(err);
    if (exit == nullptr) return err;
    code = static_cast<std::uint32_t>(exit->ExitCode());
  }
  io_->Finish(code);
  return {};
}

void Session::ListenForWindowChange(const base::Context& ctx, plovets::Cmd& cmd,
                                    std::uint64_t seen) {
  auto hook = ctx.OnDone([this] {
    { const std::lock_guard lock(win_mu_); }
    win_cv_.notify_all();
  });
  for (;;) {
    WindowSize size;
    {
      std::unique_lock lock(win_mu_);
      win_cv_.wait(lock, [&] { return win_gen_ != seen || ctx.Done(); });
      if (ctx.Done()) return;
      size = win_;
      seen = win_gen_;
    }
    if (cmd.SetTTYSize(static_cast<std::uint16_t>(size.rows),
                       static_cast<std::uint16_t>(size.cols))) {
      return;
    }
    base::Log(base::LogLevel::kInfo, "Applied window change",
              {{"rows", size.rows}, {"cols", size.cols}});
  }
}
}  // namespace plovet::commands::proxyssh
