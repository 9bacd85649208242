#include "testing/fakeservice/exec_route.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "lib/base/url.h"

extern char** environ;

namespace plovet::fakeservice {
namespace {

int SignalNumber(const std::string& name) {
  static const std::map<std::string, int> kSignals = {
      {"HUP", SIGHUP},   {"INT", SIGINT},   {"QUIT", SIGQUIT}, {"KILL", SIGKILL},
      {"TERM", SIGTERM}, {"USR1", SIGUSR1}, {"USR2", SIGUSR2}, {"WINCH", SIGWINCH}};
  auto it = kSignals.find(name);
  return it == kSignals.end() ? 0 : it->second;
}

// Writes from several threads onto one connection, one frame at a time.
class Sender {
 public:
  explicit Sender(WsConnection& ws) : ws_(ws) {}
  void Text(std::string_view s) {
    const std::lock_guard lock(mu_);
    (void)ws_.WriteText(s);
  }
  void Binary(std::string_view s) {
    const std::lock_guard lock(mu_);
    (void)ws_.WriteBinary(s);
  }
  void Send(const WsMessage& m) {
    if (m.kind == WsMessage::Kind::kText) {
      Text(m.data);
    } else {
      Binary(m.data);
    }
  }

 private:
  WsConnection& ws_;
  std::mutex mu_;
};

// Writes the client's input to the command on a thread of its own, so that a command that does
// not read never holds up the client's messages (its release among them). The queue is not
// bounded: it holds what the client sent and the command has not read yet, which the
// connection's inbox would hold otherwise.
class InputWriter {
 public:
  /// `close_fd`: Close ends the input by closing `fd` (pipes); otherwise `fd` is only written.
  InputWriter(int fd, bool close_fd) : fd_(fd), close_fd_(close_fd) {
    thread_ = std::thread([this] { Run(); });
  }
  InputWriter(const InputWriter&) = delete;
  InputWriter& operator=(const InputWriter&) = delete;
  ~InputWriter() { Stop(); }

  void Write(std::string_view data) { Push(Item{std::string(data), false}); }
  /// Ends the input after what is queued.
  void Close() { Push(Item{{}, true}); }
  /// Drops what is left and joins. A write still blocked ends once the command is gone.
  void Stop() {
    {
      const std::lock_guard lock(mu_);
      stopping_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (close_fd_ && fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  struct Item {
    std::string data;
    bool end = false;
  };

  void Push(Item item) {
    {
      const std::lock_guard lock(mu_);
      if (stopping_ || ended_) return;
      ended_ = item.end;
      queue_.push_back(std::move(item));
    }
    cv_.notify_all();
  }

  void Run() {
    // A command that stopped reading leaves a pipe without a reader: writing to it must fail
    // with EPIPE on this thread, not end the whole process with SIGPIPE.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    bool broken = false;
    while (true) {
      Item item;
      {
        std::unique_lock lock(mu_);
        cv_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        item = std::move(queue_.front());
        queue_.pop_front();
      }
      if (item.end) {
        if (close_fd_) {
          // Only this thread writes, so closing here cannot race a write.
          ::close(fd_);
          fd_ = -1;
        }
        return;
      }
      std::string_view data = item.data;
      while (!broken && !data.empty()) {
        const ssize_t n = ::write(fd_, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          if (errno == EPIPE) {
            // Takes the pending signal back so that it is never delivered.
            const timespec none{};
            (void)::sigtimedwait(&pipe_signal, nullptr, &none);
          }
          broken = true;  // the command no longer reads; later input is dropped
          break;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
      }
    }
  }

  int fd_ = -1;
  const bool close_fd_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<Item> queue_;
  bool stopping_ = false;
  bool ended_ = false;
  std::thread thread_;
};

struct ChildPlan {
  std::vector<std::string> argv;
  std::vector<std::string> envp;
  std::string dir;
};

ChildPlan MakePlan(const ExecRequest& r) {
  ChildPlan plan;
  plan.argv = r.argv;
  for (char** e = environ; *e != nullptr; ++e)
    plan.envp.emplace_back(*e);
  for (const auto& e : r.env)
    plan.envp.push_back(e);
  plan.dir = r.dir;
  return plan;
}

std::vector<char*> Pointers(std::vector<std::string>& v) {
  std::vector<char*> out;
  out.reserve(v.size() + 1);
  for (auto& s : v)
    out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Runs in the child after fork: only async-signal-safe calls.
[[noreturn]] void ExecChild(const ChildPlan& plan, char* const* argv, char* const* envp) {
  if (!plan.dir.empty() && ::chdir(plan.dir.c_str()) != 0) ::_exit(126);
  ::execvpe(argv[0], argv, envp);
  ::_exit(127);
}

int ExitStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 255;
}

std::string ExitText(int code) {
  return nlohmann::json{{"type", "exit"}, {"exit_code", code}}.dump();
}

void SendExit(Sender& out, int code, bool by_stream) {
  if (by_stream) {
    std::string m(1, '\x03');
    m.push_back(static_cast<char>(code));
    out.Binary(m);
  } else {
    out.Text(ExitText(code));
  }
}

// The end of a run in control mode, before waiting for the release: the exit report unless the
// run was released or the script holds it back, or the scripted drop.
void EndControlRun(WsConnection& ws, Sender& out, const ExecScript& sc,
                   const std::atomic<bool>& released, int code, bool by_stream) {
  if (released.load()) return;
  if (sc.drop_at_end) {
    ws.Drop();
    return;
  }
  if (!sc.silent_at_end) SendExit(out, code, by_stream);
}

// Reads the client's messages, handing binary ones to `on_binary` and acting on resize and
// signal requests. In direct mode it stops once `finished` is set; in control mode it runs until
// the client's release, which kills the process group if it is still running. Either way the
// client going away kills the process.
RunEnd PumpInput(WsConnection& ws, const std::atomic<bool>& finished, pid_t pid, ExecLog* log,
                 InputMode mode, std::atomic<bool>& released,
                 const std::function<void(std::string_view)>& on_binary,
                 const std::function<void(unsigned, unsigned)>& on_resize,
                 const std::function<void(int)>& on_signal) {
  const bool control = mode == InputMode::kControl;
  while (control || !finished.load()) {
    // Direct mode polls briefly: the pump must notice the end of the process promptly. In
    // control mode only the client ends the run, so the read just waits.
    auto m = ws.ReadMessage(control ? Millis{3600 * 1000} : Millis{2});
    if (!m.ok()) {
      if (base::Is(m.error(), base::kDeadlineExceeded)) continue;
      if (!finished.load()) ::kill(control ? -pid : pid, SIGKILL);
      return RunEnd::kClientGone;
    }
    if (m->kind == WsMessage::Kind::kBinary) {
      on_binary(m->data);
      continue;
    }
    if (log != nullptr) log->Add(m->data);
    auto j = nlohmann::json::parse(m->data, nullptr, false);
    if (!j.is_object()) continue;
    const std::string type = j.value("type", "");
    if (type == "resize") {
      on_resize(j.value("rows", 0U), j.value("cols", 0U));
    } else if (type == "signal") {
      if (int sig = SignalNumber(j.value("signal", "")); sig != 0) on_signal(sig);
    } else if (control && type == "release") {
      released = true;
      if (!finished.load()) ::kill(-pid, SIGKILL);
      return RunEnd::kReleased;
    }
  }
  return RunEnd::kExited;
}

RunEnd RunPiped(WsConnection& ws, Sender& out, const ExecRequest& req, const ExecScript& sc,
                ExecLog* log, InputMode mode) {
  const bool control = mode == InputMode::kControl;
  ChildPlan plan = MakePlan(req);
  auto argv = Pointers(plan.argv);
  auto envp = Pointers(plan.envp);
  int in[2];
  int o[2];
  int e[2];
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(o, O_CLOEXEC) != 0 || ::pipe2(e, O_CLOEXEC) != 0) {
    SendExit(out, 255, sc.exit_by_stream);
    return RunEnd::kExited;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Its own process group, so that ending the run reaches whatever it started.
    ::setpgid(0, 0);
    ::dup2(in[0], 0);
    ::dup2(o[1], 1);
    ::dup2(e[1], 2);
    ExecChild(plan, argv.data(), envp.data());
  }
  if (pid < 0) {
    // Without a child there is nothing to signal: a pid of -1 would reach every process.
    for (int fd : {in[0], in[1], o[0], o[1], e[0], e[1]})
      ::close(fd);
    SendExit(out, 255, sc.exit_by_stream);
    return RunEnd::kExited;
  }
  // Also set here: a release right after the start must find the group.
  ::setpgid(pid, pid);
  ::close(in[0]);
  ::close(o[1]);
  ::close(e[1]);
  InputWriter input(in[1], /*close_fd=*/true);
  if (!req.stdin_given) input.Close();

  std::atomic<bool> released{false};
  auto copy_out = [&out, &released](int fd, char stream) {
    char buf[32768];
    buf[0] = stream;
    for (;;) {
      const ssize_t n = ::read(fd, buf + 1, sizeof buf - 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      // Output of a released run is not sent: the client has moved on.
      if (!released.load()) out.Binary(std::string_view(buf, static_cast<std::size_t>(n) + 1));
    }
    ::close(fd);
  };
  std::thread t_out(copy_out, o[0], '\x01');
  std::thread t_err(copy_out, e[0], '\x02');
  std::atomic<bool> finished{false};
  RunEnd input_end = RunEnd::kExited;
  std::thread t_in([&] {
    input_end = PumpInput(
        ws, finished, pid, log, mode, released,
        [&](std::string_view data) {
          if (data.empty()) return;
          // Without a terminal the single byte 4 ends the input in both modes; direct mode
          // prefixes data with stream 0, control mode sends it as it stands.
          if (data == std::string_view("\x04", 1) || (!control && data[0] == '\x04')) {
            input.Close();
          } else if (control) {
            input.Write(data);
          } else if (data[0] == '\x00') {
            input.Write(data.substr(1));
          }
        },
        [](unsigned, unsigned) {}, [pid](int sig) { ::kill(pid, sig); });
  });
  t_out.join();
  t_err.join();
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  finished = true;
  // Control mode reports the exit while the pump still waits for the release.
  if (control) EndControlRun(ws, out, sc, released, ExitStatus(status), sc.exit_by_stream);
  t_in.join();
  input.Stop();
  if (!control && !sc.drop_at_end && !sc.silent_at_end) {
    SendExit(out, ExitStatus(status), sc.exit_by_stream);
  }
  return control ? input_end : RunEnd::kExited;
}

RunEnd RunPty(WsConnection& ws, Sender& out, const ExecRequest& req, const ExecScript& sc,
              ExecLog* log, InputMode mode) {
  const bool control = mode == InputMode::kControl;
  ChildPlan plan = MakePlan(req);
  auto argv = Pointers(plan.argv);
  auto envp = Pointers(plan.envp);
  struct winsize size {};
  size.ws_row = static_cast<unsigned short>(req.rows != 0 ? req.rows : 24);
  size.ws_col = static_cast<unsigned short>(req.cols != 0 ? req.cols : 80);
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) ExecChild(plan, argv.data(), envp.data());
  if (pid < 0) {
    out.Text(ExitText(255));
    return RunEnd::kExited;
  }
  std::atomic<bool> finished{false};
  std::atomic<bool> released{false};
  RunEnd input_end = RunEnd::kExited;
  InputWriter input(master, /*close_fd=*/false);
  std::thread t_in([&] {
    input_end = PumpInput(
        ws, finished, pid, log, mode, released, [&](std::string_view data) { input.Write(data); },
        [&](unsigned rows, unsigned cols) {
          struct winsize ws2 {};
          ws2.ws_row = static_cast<unsigned short>(rows);
          ws2.ws_col = static_cast<unsigned short>(cols);
          ::ioctl(master, TIOCSWINSZ, &ws2);
        },
        [&](int sig) {
          const pid_t group = ::tcgetpgrp(master);
          ::kill(group > 0 ? -group : -pid, sig);
        });
  });
  char buf[32768];
  for (;;) {
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // EIO once the terminal's last user closed it
    if (!released.load()) out.Binary(std::string_view(buf, static_cast<std::size_t>(n)));
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  finished = true;
  if (control) EndControlRun(ws, out, sc, released, ExitStatus(status), false);
  t_in.join();
  input.Stop();
  ::close(master);
  if (!control && !sc.drop_at_end && !sc.silent_at_end) out.Text(ExitText(ExitStatus(status)));
  return control ? input_end : RunEnd::kExited;
}

void Serve(WsConnection& ws, const ExecScript& sc, ExecLog* log) {
  const ExecRequest req = ParseExecRequest(ws.UpgradeRequest());
  Sender out(ws);
  if (!sc.skip_session_info) {
    nlohmann::ordered_json info;
    info["type"] = "session_info";
    if (sc.session_id_as_number) {
      info["session_id"] = std::stoll(sc.session_id);
    } else {
      info["session_id"] = req.session_id.empty() ? sc.session_id : req.session_id;
    }
    info["tty"] = req.tty;
    out.Text(info.dump());
  }
  for (const auto& m : sc.preamble)
    out.Send(m);
  if (sc.frames) {
    for (const auto& m : *sc.frames)
      out.Send(m);
  } else if (!req.argv.empty()) {
    (void)RunCommand(ws, req, sc, log, InputMode::kDirect);
  }
  if (sc.drop_at_end) {
    ws.Drop();
    return;
  }
  if (sc.silent_at_end) {
    // Holds the connection open without a word until the client gives up.
    while (true) {
      auto m = ws.ReadMessage(Millis{50});
      if (!m.ok() && !base::Is(m.error(), base::kDeadlineExceeded)) return;
    }
  }
  (void)ws.Close(1000, {}, Millis{1000});
}

}  // namespace

RunEnd RunCommand(WsConnection& ws, const ExecRequest& req, const ExecScript& script, ExecLog* log,
                  InputMode mode) {
  Sender out(ws);
  if (req.argv.empty() || req.argv[0].empty()) {
    // Nothing to run: reported as the shell does for a missing program.
    SendExit(out, 127, script.exit_by_stream && !req.tty);
    return RunEnd::kExited;
  }
  return req.tty ? RunPty(ws, out, req, script, log, mode)
                 : RunPiped(ws, out, req, script, log, mode);
}

ExecRequest ParseExecRequest(const Request& request) {
  ExecRequest r;
  const base::Values q = base::ParseQuery(request.RawQuery()).values;
  r.argv = q.All("cmd");
  r.env = q.All("env");
  r.dir = q.Get("dir");
  r.session_id = q.Get("id");
  if (request.wildcards.size() >= 2) r.session_id = request.wildcards[1];
  r.tty = q.Get("tty") == "true";
  r.stdin_given = q.Get("stdin") == "true";
  r.rows = static_cast<unsigned>(std::strtoul(q.Get("rows").c_str(), nullptr, 10));
  r.cols = static_cast<unsigned>(std::strtoul(q.Get("cols").c_str(), nullptr, 10));
  return r;
}

void ExecLog::Add(std::string text) {
  {
    const std::lock_guard lock(mu_);
    texts_.push_back(std::move(text));
  }
  cv_.notify_all();
}

bool ExecLog::WaitFor(std::size_t n, Millis timeout) const {
  std::unique_lock lock(mu_);
  return cv_.wait_for(lock, timeout, [&] { return texts_.size() >= n; });
}

std::vector<std::string> ExecLog::Texts() const {
  const std::lock_guard lock(mu_);
  return texts_;
}

void InstallExecRoute(FakeService& service, std::function<ExecScript(const Request&)> script,
                      std::shared_ptr<ExecLog> log) {
  auto pick = [script](const Request& r) {
    return script ? script(r) : ExecScript{};
  };
  auto decide = [pick](const Request& r) {
    WsUpgrade up;
    const ExecScript sc = pick(r);
    if (sc.refuse) {
      up.refuse = sc.refuse;
      return up;
    }
    if (!sc.capabilities.empty()) {
      up.accept_headers.push_back({"X-Plovet-Capabilities", sc.capabilities});
    }
    return up;
  };
  auto handle = [pick, log](WsConnection& ws) {
    Serve(ws, pick(ws.UpgradeRequest()), log.get());
  };
  service.HandleWebSocket("/v1/plovets/*/exec", handle, decide);
  service.HandleWebSocket("/v1/plovets/*/exec/*", handle, decide);
}

}  // namespace plovet::fakeservice
