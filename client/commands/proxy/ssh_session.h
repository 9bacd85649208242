// One session channel of `plovet proxy --ssh`: its requests (environment, terminal, window
// changes, signals) arrive on libssh's owner thread; its command runs in the plovet on a task,
// started again after a transient failure until it has started once.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "client/commands/proxy/ssh_channel.h"
#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/base/log.h"
#include "sdk/cmd.h"
#include "sdk/plovet.h"

namespace plovet::commands {

/// Identities of the refused session requests.
inline constexpr base::Sentinel ErrUnexpectedRequest{"unexpected request type"};
inline constexpr base::Sentinel ErrUnsupportedRequest{"unsupported request type"};
inline constexpr base::Sentinel ErrExecAlreadyRunning{"exec already running"};
inline constexpr base::Sentinel ErrPtyAlreadyAttached{"session already has an attched pty"};
inline constexpr base::Sentinel ErrNoRunningCommand{"no running command to signal"};

/// The program that a plain `shell` request runs: the plovet's console.
inline constexpr std::string_view kPlovetConsolePath = "/.plovet/bin/plovet-console";

/// Whether a failure to start a remote command is worth another attempt: a time-out, or a text
/// naming a refused or reset connection, an unknown host or an i/o time-out.
bool ShouldRetry(const base::Error& err);

/// The text that the remote /bin/sh runs for `command`: the user's shell (or /bin/bash) with the
/// command as one single-quoted word.
std::string RemoteShellCommand(std::string_view command);

}  // namespace plovet::commands

namespace plovet::commands::proxyssh {

// Exec attempts: at most 5, waits from 0.5 s growing by 1.5 up to 10 s, each ±50 %.
inline constexpr int kMaxAttempts = 5;
inline constexpr double kFirstWaitSeconds = 0.5;
inline constexpr double kWaitFactor = 1.5;
inline constexpr double kMaxWaitSeconds = 10;

struct WindowSize {
  std::uint32_t cols = 0;
  std::uint32_t rows = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// One session channel: its requests arrive on the owner thread; its command runs on a task.
class Session {
 public:
  Session(std::shared_ptr<ChannelIO> io, std::shared_ptr<plovets::Plovet> plovet,
          const base::Context& server_ctx, Tasks* tasks, std::shared_ptr<std::atomic<int>> running)
      : io_(std::move(io)),
        plovet_(std::move(plovet)),
        tasks_(tasks),
        running_tasks_(std::move(running)) {
    auto [c, cancel] = base::WithCancel(server_ctx);
    ctx_ = c;
    cancel_ = cancel;
  }
  ~Session() { cancel_(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const std::shared_ptr<ChannelIO>& IO() const { return io_; }
  void Cancel() const { cancel_(); }

  base::Error Env(std::string name, std::string value) {
    if (running_.load()) return ErrExecAlreadyRunning;
    env_.push_back(name + "=" + value);
    return {};
  }
  base::Error Pty(std::string term, WindowSize size) {
    if (running_.load()) return ErrExecAlreadyRunning;
    if (tty_) return ErrPtyAlreadyAttached;
    env_.push_back("TERM=" + term);
    tty_ = true;
    SetWindow(size);
    return {};
  }
  void SetWindow(WindowSize size) {
    {
      const std::lock_guard lock(win_mu_);
      win_ = size;
      ++win_gen_;
    }
    win_cv_.notify_all();
  }
  base::Error Signal(const std::string& name) {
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
  base::Error Exec(std::string command) {
    bool expected = false;
    if (!running_.compare_exchange_strong(expected, true)) return ErrExecAlreadyRunning;
    if (command.empty()) command = std::string(kPlovetConsolePath);
    tasks_->Go([this, command] { RunAttempts(command); }, running_tasks_);
    return {};
  }

 private:
  void SetCmd(std::shared_ptr<plovets::Cmd> cmd) {
    const std::lock_guard lock(mu_);
    cmd_ = std::move(cmd);
  }

  void RunAttempts(const std::string& command) {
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

  base::Error ExecOnce(const std::string& command, bool* started) {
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

  // Applies every window change to the running command until `ctx` ends. The generation
  // counter is the wait's predicate, so a change between the start and the first wait is not
  // lost; the size is applied without holding the lock, so setWindow never waits for it.
  void ListenForWindowChange(const base::Context& ctx, plovets::Cmd& cmd, std::uint64_t seen) {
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

  std::shared_ptr<ChannelIO> io_;
  std::shared_ptr<plovets::Plovet> plovet_;
  Tasks* tasks_;
  // The channel's tasks still running: the session lives until they have ended.
  std::shared_ptr<std::atomic<int>> running_tasks_;
  base::Context ctx_;
  base::Canceler cancel_;
  // Written by the owner thread only before running_ is set; read by the exec task after.
  std::vector<std::string> env_;
  bool tty_ = false;
  std::atomic<bool> running_{false};
  std::mutex mu_;  // guards cmd_
  std::shared_ptr<plovets::Cmd> cmd_;
  std::mutex win_mu_;  // guards win_ and win_gen_
  std::condition_variable win_cv_;
  WindowSize win_{};
  std::uint64_t win_gen_ = 0;
};

}  // namespace plovet::commands::proxyssh
