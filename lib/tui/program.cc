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

struct Program::Inbox {
  std::mutex mu;
  std::deque<Msg> queue;
  bool closed = false;
  int wake_fd = -1;  // write end of the wake-up pipe, owned by Run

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
};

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
    : model_(model), options_(options), inbox_(std::make_shared<Inbox>()) {}

Program::~Program() = default;

void Program::Send(Msg msg) {
  inbox_->Push(std::move(msg));
}

base::Error RunProgram(const base::Context& ctx, Model& model, ProgramOptions options) {
  Program p(model, options);
  return p.Run(ctx);
}

base::Error Program::Run(const base::Context& ctx) {
  if (g_running.exchange(true)) return base::New("another terminal program is running");
  struct RunningFlag {
    ~RunningFlag() { g_running.store(false); }
  } running_flag;

  // Detect colours and background before raw mode and before any key is read, so the
  // terminal's answers are not taken for keys.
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
  struct PipeCloser {
    std::shared_ptr<Inbox> inbox;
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

  base::Registration ctx_reg = ctx.OnDone([inbox = inbox_] {
    std::lock_guard lock(inbox->mu);
    inbox->Wake();
  });

  const ProgramOptions& o = options_;
  SignalScope signals(o.handle_signals, sig[1]);
  TerminalScope term(o);
  if (base::Error err = term.Enter()) return base::Wrap(err, "failed to set up terminal");

  struct Timer {
    base::Clock::time_point at{};
    std::uint64_t seq = 0;
    std::function<Msg(base::Clock::time_point)> f;
  };
  std::vector<Timer> timers;
  std::uint64_t timer_seq = 0;
  std::deque<Msg> local;  // messages produced on the loop, ahead of the inbox
  bool quit = false;

  std::function<void(const Cmd&)> exec = [&](const Cmd& c) {
    switch (c.kind_) {
      case Cmd::Kind::kNone:
        break;
      case Cmd::Kind::kQuit:
        quit = true;
        break;
      case Cmd::Kind::kBatch:
        for (const Cmd& sub : c.batch_)
          exec(sub);
        break;
      case Cmd::Kind::kTick:
        timers.push_back({base::Clock::now() + c.after_, timer_seq++, c.tick_});
        break;
      case Cmd::Kind::kRun: {
        std::thread([inbox = inbox_, f = c.run_] {
          Msg m = f();
          if (!m.empty()) inbox->Push(std::move(m));
        }).detach();
        break;
      }
    }
  };

  // Drawing.
  std::optional<WindowSize> size;
  if (auto s = GetWindowSize(o.output_fd); s.ok()) {
    size = *s;
  } else if (auto si = GetWindowSize(o.input_fd); si.ok()) {
    size = *si;
  }
  std::string last_view;
  bool drawn = false;
  int lines_drawn = 0;
  base::Error write_err;
  auto draw = [&](bool force) {
    std::string view = model_.View();
    if (drawn && !force && view == last_view) return;
    std::vector<std::string> lines = SplitLines(view);
    if (size && o.screen == Screen::kInline && static_cast<int>(lines.size()) > size->height) {
      lines.resize(static_cast<std::size_t>(size->height));
    }
    std::string frame;
    if (o.screen == Screen::kAlternate) {
      frame += kCursorHome;
    } else if (lines_drawn > 0) {
      frame += "\r";
      if (lines_drawn > 1) frame += fmt::format("\x1b[{}A", lines_drawn - 1);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) frame += "\r\n";
      frame += size ? Truncate(lines[i], size->width) : lines[i];
      frame += kEraseLineRight;
    }
    frame += kEraseScreenBelow;
    if (base::Error err = WriteAll(o.output_fd, frame); err && !write_err) write_err = err;
    lines_drawn = static_cast<int>(lines.size());
    last_view = std::move(view);
    drawn = true;
  };

  exec(model_.Init());
  if (size) local.push_back(WindowSizeMsg{size->width, size->height});

  KeyDecoder decoder;
  std::optional<base::Clock::time_point> esc_deadline;
  bool input_open = o.input_fd >= 0;
  if (!input_open) local.push_back(InputClosedMsg{});
  base::Error result;

  auto deliver_keys = [&](std::vector<Key> keys) {
    for (Key& k : keys)
      local.push_back(KeyMsg{std::move(k)});
  };

  while (true) {
    // Updates for everything pending, then one redraw.
    while (!quit) {
      if (local.empty()) {
        std::lock_guard lock(inbox_->mu);
        if (inbox_->queue.empty()) break;
        local.push_back(std::move(inbox_->queue.front()));
        inbox_->queue.pop_front();
      }
      Msg m = std::move(local.front());
      local.pop_front();
      exec(model_.Update(m));
    }
    draw(false);
    if (write_err) {
      result = base::Wrap(write_err, "failed to write to terminal");
      break;
    }
    if (quit) break;
    if (base::Error err = ctx.Err()) {
      result = err;
      break;
    }

    // Wait for input, a signal, a wake-up, the next timer or the Esc time-out.
    const auto now = base::Clock::now();
    std::optional<base::Clock::time_point> wake_at;
    for (const Timer& t : timers) {
      if (!wake_at || t.at < *wake_at) wake_at = t.at;
    }
    if (esc_deadline && (!wake_at || *esc_deadline < *wake_at)) wake_at = esc_deadline;
    int timeout_ms = -1;
    if (wake_at) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*wake_at - now);
      timeout_ms = static_cast<int>(std::max<std::int64_t>(0, left.count()));
    }
    pollfd fds[3] = {{sig[0], POLLIN, 0}, {wake[0], POLLIN, 0}, {o.input_fd, POLLIN, 0}};
    const nfds_t nfds = input_open ? 3 : 2;
    const int pr = ::poll(fds, nfds, timeout_ms);
    if (pr < 0 && errno != EINTR) {
      result = base::Wrap(base::FromErrno(errno), "failed to wait for input");
      break;
    }

    if (pr > 0 && (fds[0].revents & POLLIN) != 0) {
      std::string got;
      Drain(sig[0], &got);
      for (char c : got) {
        const int s = static_cast<unsigned char>(c);
        if (s == SIGWINCH) {
          std::optional<WindowSize> now_size;
          if (auto ws = GetWindowSize(o.output_fd); ws.ok()) {
            now_size = *ws;
          } else if (auto wsi = GetWindowSize(o.input_fd); wsi.ok()) {
            now_size = *wsi;
          }
          if (now_size && (!size || !(*now_size == *size))) {
            size = now_size;
            local.push_back(WindowSizeMsg{size->width, size->height});
            // The terminal may have reflowed what was drawn: draw it again in full.
            drawn = false;
          }
        } else if (!result) {
          result = base::Wrapf(kProgramKilled, "{}", s == SIGINT ? "interrupt" : "terminated");
        }
      }
      if (result) break;
    }
    if (pr > 0 && (fds[1].revents & POLLIN) != 0) Drain(wake[0]);
    if (pr > 0 && input_open && (fds[2].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0) {
      char buf[4096];
      const ssize_t n = ::read(o.input_fd, buf, sizeof buf);
      if (n > 0) {
        deliver_keys(decoder.Feed(std::string_view(buf, static_cast<std::size_t>(n))));
        esc_deadline.reset();
        if (decoder.Pending()) esc_deadline = base::Clock::now() + o.esc_timeout;
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        // End of input, a terminal that hung up (EIO), or a descriptor that is not open.
        deliver_keys(decoder.Flush(FlushAt::kEnd));
        esc_deadline.reset();
        input_open = false;
        local.push_back(InputClosedMsg{});
      }
    }
    const auto after = base::Clock::now();
    if (esc_deadline && after >= *esc_deadline) {
      deliver_keys(decoder.Flush(FlushAt::kTimeout));
      esc_deadline.reset();
      if (decoder.Pending()) esc_deadline = after + o.esc_timeout;
    }
    // Due timers, in the order they were set.
    std::vector<Timer> due;
    std::erase_if(timers, [&](Timer& t) {
      if (t.at > after) return false;
      due.push_back(std::move(t));
      return true;
    });
    std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
      return a.at != b.at ? a.at < b.at : a.seq < b.seq;
    });
    for (Timer& t : due) {
      Msg m = t.f(after);
      if (!m.empty()) local.push_back(std::move(m));
    }
  }

  // Leave the last frame on the screen with the cursor below it.
  if (o.screen == Screen::kInline && drawn && !last_view.empty()) {
    (void)WriteAll(o.output_fd, "\r\n");
  }
  return result;
}

}  // namespace plovet::tui
