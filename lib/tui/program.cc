// The program loop: poll on input, a signal pipe and a wake-up pipe; decode keys; run
// commands; redraw when the view changed; restore the terminal on every way out.
#include "lib/tui/program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include <fmt/core.h>

#include "lib/tui/renderer.h"
#include "lib/tui/terminal.h"
#include "lib/tui/width.h"

namespace plovet::tui {
namespace {

// The write end of the running program's signal pipe, for the handler; -1 when none runs.
std::atomic<int> g_signal_fd{-1};
std::atomic<bool> g_running{false};

extern "C" void OnSignal(int sig) {
  const int saved = errno;
  const int fd = g_signal_fd.load();
  if (fd >= 0) {
    const char c = static_cast<char>(sig);
    [[maybe_unused]] const ssize_t n = ::write(fd, &c, 1);
  }
  errno = saved;
}

base::Error MakePipe(int (&fds)[2]) {
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return base::FromErrno(errno);
  return {};
}

void ClosePipe(int (&fds)[2]) {
  for (int& fd : fds) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

void Drain(int fd, std::string* into = nullptr) {
  char buf[64];
  while (true) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return;
    if (into) into->append(buf, static_cast<std::size_t>(n));
  }
}

// Installs the signal handlers for the life of the object and puts the previous ones back.
class SignalScope {
 public:
  SignalScope(bool enabled, int write_fd) : enabled_(enabled) {
    if (!enabled_) return;
    g_signal_fd.store(write_fd);
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
      ::sigaction(kSignals[i], &sa, &old_[i]);
  }
  SignalScope(const SignalScope&) = delete;
  SignalScope& operator=(const SignalScope&) = delete;
  ~SignalScope() {
    if (!enabled_) return;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
      ::sigaction(kSignals[i], &old_[i], nullptr);
    g_signal_fd.store(-1);
  }

 private:
  static constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGWINCH};
  bool enabled_ = false;
  std::array<struct sigaction, 3> old_{};
};

// Raw mode and the screen modes of the program, undone in reverse order when destroyed.
class TerminalScope {
 public:
  explicit TerminalScope(const ProgramOptions& o) : o_(o) {}
  TerminalScope(const TerminalScope&) = delete;
  TerminalScope& operator=(const TerminalScope&) = delete;
  base::Error Enter() {
    auto raw = RawMode::Enter(o_.input_fd);
    if (!raw.ok()) return raw.error();
    raw_ = std::move(*raw);
    entered_ = true;
    std::string seq;
    if (o_.screen == Screen::kAlternate) seq += kEnterAltScreen;
    if (o_.hide_cursor) seq += kHideCursor;
    if (o_.bracketed_paste) seq += kEnableBracketedPaste;
    return WriteAll(o_.output_fd, seq);
  }
  ~TerminalScope() {
    if (!entered_) return;
    std::string seq;
    if (o_.bracketed_paste) seq += kDisableBracketedPaste;
    if (o_.hide_cursor) seq += kShowCursor;
    if (o_.screen == Screen::kAlternate) seq += kExitAltScreen;
    (void)WriteAll(o_.output_fd, seq);
    raw_.Restore();
  }

 private:
  const ProgramOptions& o_;
  RawMode raw_;
  bool entered_ = false;
};

}  // namespace

namespace detail {

// Messages from other threads, and the pipe that wakes the loop for them.
struct Inbox {
  std::mutex mu;
  std::deque<Msg> queue;
  bool closed = false;  // set once a run has ended; messages sent before a run wait for it
  int wake_fd = -1;     // write end of the wake-up pipe, owned by the running loop

  void Push(Msg m) {
    std::lock_guard lock(mu);
    if (closed) return;
    queue.push_back(std::move(m));
    Wake();
  }
  // Under mu.
  void Wake() const {
    if (wake_fd >= 0) {
      const char c = 1;
      [[maybe_unused]] const ssize_t n = ::write(wake_fd, &c, 1);
    }
  }
  std::optional<Msg> Pop() {
    std::lock_guard lock(mu);
    if (queue.empty()) return std::nullopt;
    Msg m = std::move(queue.front());
    queue.pop_front();
    return m;
  }
};

}  // namespace detail

Cmd Quit() {
  Cmd c;
  c.kind_ = Cmd::Kind::kQuit;
  return c;
}

Cmd Batch(std::vector<Cmd> cmds) {
  std::erase_if(cmds, [](const Cmd& c) { return !c; });
  if (cmds.empty()) return {};
  if (cmds.size() == 1) return cmds[0];
  Cmd c;
  c.kind_ = Cmd::Kind::kBatch;
  c.batch_ = std::move(cmds);
  return c;
}

Cmd Run(std::function<Msg()> f) {
  Cmd c;
  if (!f) return c;
  c.kind_ = Cmd::Kind::kRun;
  c.run_ = std::move(f);
  return c;
}

Cmd Tick(base::Clock::duration after, std::function<Msg(base::Clock::time_point)> f) {
  Cmd c;
  if (!f) return c;
  c.kind_ = Cmd::Kind::kTick;
  c.after_ = after;
  c.tick_ = std::move(f);
  return c;
}

Cmd Tick(base::Clock::duration after) {
  return Tick(after, [](base::Clock::time_point t) -> Msg { return TickMsg{t}; });
}

Program::Program(Model& model, ProgramOptions options)
    : model_(model), options_(options), inbox_(std::make_shared<detail::Inbox>()) {}

Program::~Program() = default;

void Program::Send(Msg msg) {
  inbox_->Push(std::move(msg));
}

base::Error RunProgram(const base::Context& ctx, Model& model, ProgramOptions options) {
  Program p(model, options);
  return p.Run(ctx);
}

namespace detail {

// One run of a program: the state of the loop between polls.
class ProgramLoop {
 public:
  ProgramLoop(Model& model, const ProgramOptions& o, std::shared_ptr<Inbox> inbox, int wake_fd,
              int signal_fd)
      : model_(model), o_(o), inbox_(std::move(inbox)), wake_fd_(wake_fd), signal_fd_(signal_fd) {}

  base::Error Run(const base::Context& ctx) {
    base::Error err = Loop(ctx);
    if (err) Abandon();
    return err;
  }

 private:
  base::Error Loop(const base::Context& ctx) {
    size_ = TerminalSize();
    Exec(model_.Init());
    if (size_) local_.push_back(WindowSizeMsg{size_->width, size_->height});
    input_open_ = o_.input_fd >= 0;
    if (!input_open_) local_.push_back(InputClosedMsg{});

    while (true) {
      UpdateAll();
      Draw();
      if (write_err_) return base::Wrap(write_err_, "failed to write to terminal");
      if (quit_) break;
      if (base::Error err = ctx.Err()) return err;
      if (base::Error err = Wait()) return err;
    }
    // Leave the last frame on the screen with the cursor below it.
    if (o_.screen == Screen::kInline && drawn_ && !last_view_.empty()) {
      (void)WriteAll(o_.output_fd, "\r\n");
    }
    return {};
  }

  // After a failure (a signal, the context, the terminal) the last frame would stay with the
  // cursor at its end and the caller's error glued to it: an inline program that erases itself
  // erases the frame as its own empty view would; any other ends the frame's line.
  void Abandon() {
    if (o_.screen != Screen::kInline || !drawn_ || lines_drawn_ == 0) return;
    std::string seq;
    if (o_.erase_on_exit) {
      seq = "\r";
      if (lines_drawn_ > 1) seq += fmt::format("\x1b[{}A", lines_drawn_ - 1);
      seq += kEraseLineRight;
      seq += kEraseScreenBelow;
    } else if (!last_view_.empty()) {
      seq = "\r\n";
    }
    (void)WriteAll(o_.output_fd, seq);
  }

  struct Timer {
    base::Clock::time_point at{};
    std::uint64_t seq = 0;
    std::function<Msg(base::Clock::time_point)> f;
  };

  [[nodiscard]] std::optional<WindowSize> TerminalSize() const {
    if (auto s = GetWindowSize(o_.output_fd); s.ok()) return *s;
    if (auto s = GetWindowSize(o_.input_fd); s.ok()) return *s;
    return std::nullopt;
  }

  void Exec(const Cmd& c) {
    switch (c.kind_) {
      case Cmd::Kind::kNone:
        break;
      case Cmd::Kind::kQuit:
        quit_ = true;
        break;
      case Cmd::Kind::kBatch:
        for (const Cmd& sub : c.batch_)
          Exec(sub);
        break;
      case Cmd::Kind::kTick:
        timers_.push_back({base::Clock::now() + c.after_, timer_seq_++, c.tick_});
        break;
      case Cmd::Kind::kRun:
        std::thread([inbox = inbox_, f = c.run_] {
          Msg m = f();
          if (!m.empty()) inbox->Push(std::move(m));
        }).detach();
        break;
    }
  }

  // Updates for everything pending: messages made on the loop first, then those from other
  // threads. Stops at a quit.
  void UpdateAll() {
    while (!quit_) {
      if (local_.empty()) {
        std::optional<Msg> m = inbox_->Pop();
        if (!m) return;
        local_.push_back(std::move(*m));
      }
      Msg m = std::move(local_.front());
      local_.pop_front();
      Exec(model_.Update(m));
    }
  }

  // Writes the view when it changed (or after a resize, when the terminal may have reflowed
  // what was drawn).
  void Draw() {
    std::string view = model_.View();
    if (drawn_ && view == last_view_) return;
    std::vector<std::string> lines = SplitLines(view);
    if (size_ && o_.screen == Screen::kInline && std::cmp_greater(lines.size(), size_->height)) {
      lines.resize(static_cast<std::size_t>(size_->height));
    }
    std::string frame;
    if (o_.screen == Screen::kAlternate) {
      frame += kCursorHome;
    } else if (lines_drawn_ > 0) {
      frame += "\r";
      if (lines_drawn_ > 1) frame += fmt::format("\x1b[{}A", lines_drawn_ - 1);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) frame += "\r\n";
      const std::string line = size_ ? Truncate(lines[i], size_->width) : lines[i];
      frame += line;
      // A line that fills the width leaves the cursor on its last cell, which an erase would
      // wipe.
      if (!size_ || StringWidth(line) < size_->width) frame += kEraseLineRight;
    }
    frame += kEraseScreenBelow;
    if (base::Error err = WriteAll(o_.output_fd, frame); err && !write_err_) write_err_ = err;
    lines_drawn_ = static_cast<int>(lines.size());
    last_view_ = std::move(view);
    drawn_ = true;
  }

  // Milliseconds until the next timer or the Esc time-out; -1 for none.
  [[nodiscard]] int PollTimeout() const {
    std::optional<base::Clock::time_point> at = esc_deadline_;
    for (const Timer& t : timers_) {
      if (!at || t.at < *at) at = t.at;
    }
    if (!at) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*at - base::Clock::now());
    return static_cast<int>(std::max<std::int64_t>(0, left.count()));
  }

  // Waits for input, a signal, a wake-up, the next timer or the Esc time-out, and turns what
  // happened into messages. Fails on a terminating signal or a failed wait.
  base::Error Wait() {
    pollfd fds[3] = {{signal_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}, {o_.input_fd, POLLIN, 0}};
    const nfds_t nfds = input_open_ ? 3 : 2;
    const int pr = ::poll(fds, nfds, PollTimeout());
    if (pr < 0 && errno != EINTR) {
      return base::Wrap(base::FromErrno(errno), "failed to wait for input");
    }
    if (pr > 0 && (fds[0].revents & POLLIN) != 0) {
      if (base::Error err = HandleSignals()) return err;
    }
    if (pr > 0 && (fds[1].revents & POLLIN) != 0) Drain(wake_fd_);
    constexpr auto kReadable = POLLIN | POLLHUP | POLLERR | POLLNVAL;
    if (pr > 0 && input_open_ && (fds[2].revents & kReadable) != 0) ReadInput();
    const auto now = base::Clock::now();
    if (esc_deadline_ && now >= *esc_deadline_) {
      DeliverKeys(decoder_.Flush(FlushAt::kTimeout));
      esc_deadline_.reset();
      if (decoder_.Pending()) esc_deadline_ = now + o_.esc_timeout;  // a paste in progress
    }
    FireTimers(now);
    return {};
  }

  base::Error HandleSignals() {
    std::string got;
    Drain(signal_fd_, &got);
    base::Error result;
    for (char c : got) {
      const int s = static_cast<unsigned char>(c);
      if (s != SIGWINCH) {
        if (!result) {
          result = base::WithCause(s == SIGINT ? "interrupted" : "terminated", kProgramKilled);
        }
        continue;
      }
      std::optional<WindowSize> now_size = TerminalSize();
      if (now_size && (!size_ || !(*now_size == *size_))) {
        size_ = now_size;
        local_.push_back(WindowSizeMsg{size_->width, size_->height});
        drawn_ = false;
      }
    }
    return result;
  }

  void ReadInput() {
    char buf[4096];
    const ssize_t n = ::read(o_.input_fd, buf, sizeof buf);
    if (n > 0) {
      DeliverKeys(decoder_.Feed(std::string_view(buf, static_cast<std::size_t>(n))));
      esc_deadline_.reset();
      if (decoder_.Pending()) esc_deadline_ = base::Clock::now() + o_.esc_timeout;
      return;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    // End of input, a terminal that hung up (EIO), or a descriptor that is not open.
    DeliverKeys(decoder_.Flush(FlushAt::kEnd));
    esc_deadline_.reset();
    input_open_ = false;
    local_.push_back(InputClosedMsg{});
  }

  void DeliverKeys(std::vector<Key> keys) {
    for (Key& k : keys)
      local_.push_back(KeyMsg{std::move(k)});
  }

  // Due timers, in the order they were set.
  void FireTimers(base::Clock::time_point now) {
    std::vector<Timer> due;
    std::erase_if(timers_, [&](Timer& t) {
      if (t.at > now) return false;
      due.push_back(std::move(t));
      return true;
    });
    std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
      return a.at != b.at ? a.at < b.at : a.seq < b.seq;
    });
    for (Timer& t : due) {
      Msg m = t.f(now);
      if (!m.empty()) local_.push_back(std::move(m));
    }
  }

  Model& model_;
  const ProgramOptions& o_;
  std::shared_ptr<Inbox> inbox_;
  int wake_fd_ = -1;
  int signal_fd_ = -1;

  std::deque<Msg> local_;  // messages made on the loop, handled before the inbox
  std::vector<Timer> timers_;
  std::uint64_t timer_seq_ = 0;
  bool quit_ = false;
  KeyDecoder decoder_;
  std::optional<base::Clock::time_point> esc_deadline_;
  bool input_open_ = true;
  std::optional<WindowSize> size_;
  std::string last_view_;
  bool drawn_ = false;
  int lines_drawn_ = 0;
  base::Error write_err_;
};

}  // namespace detail

base::Error Program::Run(const base::Context& ctx) {
  if (g_running.exchange(true)) return base::New("another terminal program is running");
  struct RunningFlag {
    RunningFlag() = default;
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;
    ~RunningFlag() { g_running.store(false); }
  } running_flag;

  // Settle the styles' renderer before the loop; it is detected once per process.
  (void)DefaultRenderer();

  int wake[2] = {-1, -1};
  int sig[2] = {-1, -1};
  if (base::Error err = MakePipe(wake)) return base::Wrap(err, "failed to start program");
  if (base::Error err = MakePipe(sig)) {
    ClosePipe(wake);
    return base::Wrap(err, "failed to start program");
  }
  {
    std::lock_guard lock(inbox_->mu);
    inbox_->closed = false;
    inbox_->wake_fd = wake[1];
  }
  // Declared first, so it runs last: after the handlers are gone, no one writes to the pipes.
  struct PipeCloser {
    std::shared_ptr<detail::Inbox> inbox;
    int (&wake)[2];
    int (&sig)[2];
    ~PipeCloser() {
      {
        std::lock_guard lock(inbox->mu);
        inbox->closed = true;
        inbox->wake_fd = -1;
        inbox->queue.clear();
      }
      ClosePipe(wake);
      ClosePipe(sig);
    }
  } pipe_closer{inbox_, wake, sig};

  const base::Registration ctx_reg = ctx.OnDone([inbox = inbox_] {
    std::lock_guard lock(inbox->mu);
    inbox->Wake();
  });

  const SignalScope signals(options_.handle_signals, sig[1]);
  TerminalScope term(options_);
  if (base::Error err = term.Enter()) return base::Wrap(err, "failed to set up terminal");
  detail::ProgramLoop loop(model_, options_, inbox_, wake[0], sig[0]);
  return loop.Run(ctx);
}

}  // namespace plovet::tui
