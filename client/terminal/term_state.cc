#include "client/terminal/term_state.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "lib/base/log.h"
#include "lib/base/process_exit.h"
#include "lib/base/signals.h"
#include "lib/base/tasks.h"
#include "lib/base/term.h"
#include "sdk/cmd.h"

namespace plovet::terminal {
namespace {

bool IsTerminalFd(int fd) {
  termios t{};
  return ::tcgetattr(fd, &t) == 0;
}

}  // namespace

base::Result<SavedState> ClaimTerminal(TermFds fds) {
  SavedState saved;
  if (::tcgetattr(fds.in, &saved.attrs) != 0) {
    return base::Wrap(base::FromErrno(errno), "failed to set terminal to raw mode");
  }
  termios raw = saved.attrs;
  ::cfmakeraw(&raw);
  if (::tcsetattr(fds.in, TCSANOW, &raw) != 0) {
    return base::Wrap(base::FromErrno(errno), "failed to set terminal to raw mode");
  }
  // Each mode change is a write of its own, as terminals parse them one by one.
  for (std::string_view seq : {"\x1b[?1004s", "\x1b[?2004s", "\x1b[>u"})
    base::WriteAllOrGiveUp(fds.out, seq);
  return saved;
}

void CleanupTerminalState(const SavedState* state, TermFds fds) {
  for (std::string_view seq : {"\x1b[<u", "\x1b[?1004l", "\x1b[?1004r", "\x1b[?2004l",
                               "\x1b[?2004r", "\x1b[0m", "\x1b[0 q", "\x1b[?25h", "\r\n"})
    base::WriteAllOrGiveUp(fds.out, seq);
  if (state != nullptr && IsTerminalFd(fds.in)) (void)::tcsetattr(fds.in, TCSANOW, &state->attrs);
}

void TerminalCell::Set(SavedState state) {
  const std::lock_guard lock(mu_);
  state_ = state;
}

std::optional<SavedState> TerminalCell::Take() {
  const std::lock_guard lock(mu_);
  std::optional<SavedState> out;
  out.swap(state_);
  return out;
}

void TerminalCell::Restore() {
  if (auto s = Take()) CleanupTerminalState(&*s, fds_);
}

std::optional<std::pair<std::uint16_t, std::uint16_t>> WindowSize(int fd) {
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0) return std::nullopt;
  return std::make_pair(static_cast<std::uint16_t>(ws.ws_row),
                        static_cast<std::uint16_t>(ws.ws_col));
}

ResizeWatcher& ResizeWatcher::Instance() {
  static auto* watcher = new ResizeWatcher();  // lives as long as the process
  return *watcher;
}

void ResizeWatcher::Target(const std::shared_ptr<plovets::Cmd>& cmd, int in_fd) {
  if (!IsTerminalFd(in_fd)) return;
  {
    const std::lock_guard lock(mu_);
    target_ = cmd;
    in_fd_ = in_fd;
    last_ = {0, 0};
    if (!started_) {
      started_ = true;
      // Subscribed before the thread runs, so no resize between here and the loop is missed.
      std::shared_ptr<base::SignalSubscription> sub = base::NotifySignals({SIGWINCH}, 1);
      std::thread([this, sub] {
        const base::ScopedTask task("resize watcher");
        for (;;) {
          auto sig = sub->Signals().Recv(base::Context::Background());
          if (!sig.ok()) return;
          OnResize();
        }
      }).detach();
    }
  }
  if (auto size = WindowSize(in_fd)) (void)cmd->SetTTYSize(size->first, size->second);
}

void ResizeWatcher::Untarget(const std::shared_ptr<plovets::Cmd>& cmd) {
  const std::lock_guard lock(mu_);
  if (target_.lock() == cmd) target_.reset();
}

void ResizeWatcher::OnResize() {
  std::shared_ptr<plovets::Cmd> cmd;
  std::pair<std::uint16_t, std::uint16_t> size;
  {
    const std::lock_guard lock(mu_);
    cmd = target_.lock();
    if (!cmd || !IsTerminalFd(in_fd_)) return;
    auto now = WindowSize(in_fd_);
    if (!now || *now == last_) return;
    size = *now;
    last_ = size;
  }
  // Outside the lock: the call may wait while a start holds the command.
  (void)cmd->SetTTYSize(size.first, size.second);
}

void ExitOnDetach(TerminalCell& cell, std::string_view message) {
  auto state = cell.Take();
  CleanupTerminalState(state ? &*state : nullptr, cell.Fds());
  base::WriteAllOrGiveUp(cell.Fds().out, message);
  base::ExitProcess(0);
}

StdinPump::StdinPump(int in_fd, std::shared_ptr<ChunkQueue> queue, TerminalCell& cell)
    : in_fd_(in_fd), queue_(std::move(queue)), cell_(cell) {
  std::tie(ctx_, cancel_) = base::WithCancel(base::Context::Background());
}

base::Error StdinPump::Start() {
  auto input = base::InputReader::For(in_fd_).Begin();
  if (!input.ok()) return input.error();
  input_ = *input;
  thread_ = std::thread([this] { Run(); });
  return {};
}

void StdinPump::Stop() {
  cancel_.Cancel();
  if (input_) input_->Stop();
  if (thread_.joinable()) thread_.join();
  queue_->Close();
}

void StdinPump::Run() {
  const base::ScopedTask task("terminal stdin pump");
  // Input that is no terminal (a pipe, a file) has an end of its own, which the remote terminal
  // would never see: it is told as a user at a terminal tells it, with the end-of-file key, twice
  // when a line without its line end is pending (the first one only hands that line over).
  const bool send_eof_key = !base::IsTerminal(in_fd_);
  bool line_pending = false;
  for (;;) {
    std::string buf(kChunkSize, '\0');
    auto n = input_->Read(buf.data(), buf.size());
    if (!n.ok()) {
      base::LogDebug("stdin read error, closing stdinCh", {{"error", n.error().Message()}});
      if (send_eof_key && base::Is(n.error(), base::kEOF) && !ctx_.Done()) {
        (void)queue_->Send(ctx_, std::string(line_pending ? 2 : 1, kEndOfFileKey));
      }
      queue_->Close();
      return;
    }
    if (*n == 0) continue;
    buf.resize(*n);
    line_pending = buf.back() != '\n';
    if (buf.find(kDetachKey) != std::string::npos) ExitOnDetach(cell_, kDetachedMessage);
    if (queue_->Send(ctx_, std::move(buf))) {
      queue_->Close();
      return;
    }
  }
}

ChunkReader::ChunkReader(std::shared_ptr<ChunkQueue> queue) : queue_(std::move(queue)) {
  std::tie(ctx_, cancel_) = base::WithCancel(base::Context::Background());
}

base::Result<std::size_t> ChunkReader::Read(char* buf, std::size_t n) {
  const std::lock_guard lock(mu_);
  if (ctx_.Done()) return base::Error(base::kEOF);
  if (leftover_.empty()) {
    auto chunk = queue_->Recv(ctx_);
    if (!chunk.ok()) return base::Error(base::kEOF);
    leftover_ = std::move(*chunk);
  }
  const std::size_t k = std::min(n, leftover_.size());
  std::memcpy(buf, leftover_.data(), k);
  leftover_.erase(0, k);
  return k;
}

}  // namespace plovet::terminal
