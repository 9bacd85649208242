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
  base::Error Pty(std::string term, WindowSize size);
  void SetWindow(WindowSize size);
  base::Error Signal(const std::string& name);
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

  void RunAttempts(const std::string& command);

  base::Error ExecOnce(const std::string& command, bool* started);

  // Applies every window change to the running command until `ctx` ends. The generation
  // counter is the wait's predicate, so a change between the start and the first wait is not
  // lost; the size is applied without holding the lock, so setWindow never waits for it.
  void ListenForWindowChange(const base::Context& ctx, plovets::Cmd& cmd, std::uint64_t seen);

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
