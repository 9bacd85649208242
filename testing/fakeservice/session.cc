#include "testing/fakeservice/session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "lib/base/timefmt.h"

namespace plovet::fakeservice {

int SignalNumber(std::string_view name) {
  if (name.starts_with("SIG")) name.remove_prefix(3);
  static const std::map<std::string, int, std::less<>> kSignals = {
      {"HUP", SIGHUP},   {"INT", SIGINT},   {"QUIT", SIGQUIT}, {"KILL", SIGKILL},
      {"TERM", SIGTERM}, {"USR1", SIGUSR1}, {"USR2", SIGUSR2}, {"WINCH", SIGWINCH},
      {"STOP", SIGSTOP}, {"CONT", SIGCONT}, {"ABRT", SIGABRT}, {"ALRM", SIGALRM}};
  auto it = kSignals.find(name);
  return it == kSignals.end() ? 0 : it->second;
}

namespace {

int ExitStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 255;
}

std::string TimeText(std::chrono::system_clock::time_point t) {
  return base::FormatRFC3339(
      base::Time::Utc(std::chrono::time_point_cast<std::chrono::seconds>(t)));
}

std::vector<char*> Pointers(const std::vector<std::string>& v) {
  std::vector<char*> out;
  out.reserve(v.size() + 1);
  for (const auto& s : v)
    out.push_back(const_cast<char*>(s.c_str()));
  out.push_back(nullptr);
  return out;
}

// Frees a spawn attribute set and file-action list on every way out.
struct SpawnSetup {
  posix_spawnattr_t attr{};
  posix_spawn_file_actions_t actions{};
  SpawnSetup() {
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_init(&actions);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

constexpr int kPipeSize = 1 << 18;

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

// Writes the client's input to the command on a thread of its own, so that a command that does
// not read never holds up the client's messages (its release among them). The queue is not
// bounded: it holds what the client sent and the command has not read yet, which the
// connection's inbox would hold otherwise. With `direct`, input that the command's pipe takes at
// once is written by the caller itself, which spares a hand-over to the thread on every message
// of an interactive exchange; the rest goes through the queue, behind which later input waits.
class Session::InputWriter {
 public:
  /// `close_fd`: Close ends the input by closing `fd` (pipes); otherwise `fd` is only written.
  /// `direct` makes `fd` non-blocking, so it must be a descriptor of its own (a pipe's end).
  InputWriter(int fd, bool close_fd, bool direct) : fd_(fd), close_fd_(close_fd), direct_(direct) {
    if (direct_) ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    thread_ = std::thread([this] { Run(); });
  }
  InputWriter(const InputWriter&) = delete;
  InputWriter& operator=(const InputWriter&) = delete;
  ~InputWriter() { Stop(); }

  void Write(std::string_view data) {
    {
      const std::lock_guard lock(mu_);
      if (stopping_ || ended_) return;
      if (direct_ && queue_.empty() && !busy_) {
        if (broken_) return;
        data.remove_prefix(WriteNow(data));
        if (data.empty() || broken_) return;
      }
    }
    Push(Item{std::string(data), false});
  }
  void Close() { Push(Item{{}, true}); }
  /// Drops what is left and joins. A write still blocked ends once the command is gone.
  void Stop() {
    {
      const std::lock_guard lock(mu_);
      stopping_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
    const std::lock_guard lock(mu_);
    if (close_fd_) CloseFd(fd_);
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

  // What of `data` the command's pipe took without waiting; under mu_. A command that stopped
  // reading marks the input broken: writing to a pipe without a reader must fail with EPIPE
  // here, not end the whole process with SIGPIPE.
  std::size_t WriteNow(std::string_view data) {
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    sigset_t old;
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &old);
    std::size_t done = 0;
    while (done < data.size()) {
      const ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) break;
      if (n <= 0) {
        if (errno == EPIPE) {
          const timespec none{};
          (void)::sigtimedwait(&pipe_signal, nullptr, &none);
        }
        broken_ = true;
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return done;
  }

  void Run() {
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    while (true) {
      Item item;
      {
        std::unique_lock lock(mu_);
        busy_ = false;
        cv_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        item = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
      }
      if (item.end) {
        // Writes end with the input, so closing here cannot race one.
        const std::lock_guard lock(mu_);
        if (close_fd_) CloseFd(fd_);
        return;
      }
      std::string_view data = item.data;
      bool broken = false;
      {
        const std::lock_guard lock(mu_);
        broken = broken_;
      }
      while (!broken && !data.empty()) {
        const ssize_t n = ::write(fd_, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
          // A full pipe: wait until the command reads (or goes, which POLLERR reports).
          pollfd p{fd_, POLLOUT, 0};
          (void)::poll(&p, 1, -1);
          continue;
        }
        if (n <= 0) {
          if (errno == EPIPE) {
            // Takes the pending signal back so that it is never delivered.
            const timespec none{};
            (void)::sigtimedwait(&pipe_signal, nullptr, &none);
          }
          broken = true;  // the command no longer reads; later input is dropped
          const std::lock_guard lock(mu_);
          broken_ = true;
          break;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
      }
    }
  }

  int fd_ = -1;
  const bool close_fd_;
  const bool direct_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<Item> queue_;
  bool stopping_ = false;
  bool ended_ = false;
  // The thread holds an item taken from the queue (which direct writes must not overtake).
  bool busy_ = false;
  bool broken_ = false;
  std::thread thread_;
};

base::Result<std::shared_ptr<Session>> Session::Start(const SpawnPlan& plan, SessionInfo info) {
  if (plan.argv.empty() || plan.argv[0].empty()) return base::New("nothing to run");
  std::shared_ptr<Session> s(new Session());
  s->info_ = std::move(info);
  s->created_ = std::chrono::system_clock::now();
  s->last_activity_ = s->created_;

  SpawnSetup setup;
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  // The service blocks or ignores signals that the command must see as usual.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&setup.attr, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGCHLD, SIGUSR1, SIGUSR2})
    sigaddset(&defaults, sig);
  posix_spawnattr_setsigdefault(&setup.attr, &defaults);

  int child_fds[3] = {-1, -1, -1};
  int in_w = -1;
  if (plan.tty) {
    struct winsize size {};
    size.ws_row = static_cast<unsigned short>(plan.rows != 0 ? plan.rows : 24);
    size.ws_col = static_cast<unsigned short>(plan.cols != 0 ? plan.cols : 80);
    char name[256] = {};
    // Close-on-exec from the start: a command started meanwhile on another thread must not
    // inherit this terminal. The child opens the terminal's other side by its name.
    s->master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (s->master_ < 0) return base::Wrap(base::FromErrno(errno), "posix_openpt");
    if (::grantpt(s->master_) != 0 || ::unlockpt(s->master_) != 0 ||
        ::ptsname_r(s->master_, name, sizeof name) != 0 ||
        ::ioctl(s->master_, TIOCSWINSZ, &size) != 0) {
      return base::Wrap(base::FromErrno(errno), "pseudo-terminal");
    }
    // A session leader that opens a terminal gets it as its controlling terminal.
    flags |= POSIX_SPAWN_SETSID;
    posix_spawn_file_actions_addopen(&setup.actions, 0, name, O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&setup.actions, 0, 1);
    posix_spawn_file_actions_adddup2(&setup.actions, 0, 2);
  } else {
    int in[2];
    int o[2];
    int e[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return base::Wrap(base::FromErrno(errno), "pipe");
    if (::pipe2(o, O_CLOEXEC) != 0) {
      const int err = errno;
      ::close(in[0]);
      ::close(in[1]);
      return base::Wrap(base::FromErrno(err), "pipe");
    }
    if (::pipe2(e, O_CLOEXEC) != 0) {
      const int err = errno;
      for (int fd : {in[0], in[1], o[0], o[1]})
        ::close(fd);
      return base::Wrap(base::FromErrno(err), "pipe");
    }
    // Pipes as deep as a socket's buffers, so a fast command moves its data in large pieces
    // (the default 64 KiB makes a round of wake-ups per 64 KiB); a failure leaves the default.
    for (const int fd : {in[1], o[0], e[0]})
      (void)::fcntl(fd, F_SETPIPE_SZ, kPipeSize);
    child_fds[0] = in[0];
    child_fds[1] = o[1];
    child_fds[2] = e[1];
    in_w = in[1];
    s->out_ = o[0];
    s->err_ = e[0];
    flags |= POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setpgroup(&setup.attr, 0);
    for (int i = 0; i < 3; ++i)
      posix_spawn_file_actions_adddup2(&setup.actions, child_fds[i], i);
  }
  if (!plan.dir.empty()) posix_spawn_file_actions_addchdir_np(&setup.actions, plan.dir.c_str());
  posix_spawnattr_setflags(&setup.attr, flags);

  auto argv = Pointers(plan.argv);
  auto envp = Pointers(plan.env);
  pid_t pid = -1;
  const int rc =
      ::posix_spawnp(&pid, argv[0], &setup.actions, &setup.attr, argv.data(), envp.data());
  for (int& fd : child_fds)
    CloseFd(fd);
  if (rc != 0) {
    CloseFd(in_w);
    return base::Wrap(base::FromErrno(rc), "start " + plan.argv[0]);
  }
  s->pid_ = pid;
  if (plan.tty) {
    s->input_ = std::make_unique<InputWriter>(s->master_, /*close_fd=*/false, /*direct=*/false);
  } else {
    s->input_ = std::make_unique<InputWriter>(in_w, /*close_fd=*/true, /*direct=*/true);
  }
  s->runner_ = std::thread([raw = s.get()] { raw->Run(); });
  return s;
}

Session::~Session() {
  {
    const std::lock_guard lock(mu_);
    stopping_ = true;
  }
  cv_.notify_all();
  if (!Ended()) SignalGroup(SIGKILL);
  if (runner_.joinable()) runner_.join();
  if (grace_.joinable()) grace_.join();
  if (input_) input_->Stop();
  CloseFd(master_);
  // Still open only when the command never started.
  CloseFd(out_);
  CloseFd(err_);
}

std::string Session::IDText() const {
  return info_.id.is_string() ? info_.id.get<std::string>() : info_.id.dump();
}

// The runner thread: copies output until the command's side is closed, then reaps it and
// reports the exit right after the last output.
void Session::Run() {
  // As large as the pipes, so a fast command's output goes out in few messages.
  constexpr std::size_t kOutputRead = kPipeSize;
  const auto storage = std::make_unique_for_overwrite<char[]>(kOutputRead);
  char* const buf = storage.get();
  if (master_ >= 0) {
    for (;;) {
      const ssize_t n = ::read(master_, buf, kOutputRead);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // EIO once the terminal's last user closed it
      Deliver(0, std::string_view(buf, static_cast<std::size_t>(n)));
    }
  } else {
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    int open = 2;
    while (open > 0) {
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || fds[i].revents == 0) continue;
        const ssize_t n = ::read(fds[i].fd, buf, kOutputRead);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          ::close(fds[i].fd);
          fds[i].fd = -1;
          --open;
          continue;
        }
        Deliver(i + 1, std::string_view(buf, static_cast<std::size_t>(n)));
      }
    }
    for (auto& f : fds) {
      if (f.fd >= 0) ::close(f.fd);
    }
    out_ = err_ = -1;
  }
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // Nothing reads the input any more; its thread ends now rather than with the session.
  input_->Stop();
  Finish(ExitStatus(status));
}

void Session::Deliver(int stream, std::string_view data) {
  {
    const std::lock_guard lock(mu_);
    bytes_ += data.size();
    last_activity_ = std::chrono::system_clock::now();
  }
  const std::lock_guard lock(sink_mu_);
  if (sink_ != nullptr) {
    sink_->Output(stream, data);
    return;
  }
  kept_.emplace_back(stream, std::string(data));
  kept_bytes_ += data.size();
  while (kept_bytes_ > kReplayLimit && !kept_.empty()) {
    kept_bytes_ -= kept_.front().second.size();
    kept_.pop_front();
  }
}

void Session::Finish(int code) {
  const std::lock_guard sink_lock(sink_mu_);
  {
    const std::lock_guard lock(mu_);
    ended_ = true;
    exit_code_ = code;
  }
  cv_.notify_all();
  if (sink_ != nullptr) sink_->Exit(code);
}

void Session::Attach(SessionSink* sink) {
  const std::lock_guard sink_lock(sink_mu_);
  // Under the lock, so the replaced connection is not gone meanwhile: its own Detach waits.
  if (sink_ != nullptr && sink_ != sink) sink_->Replaced();
  for (const auto& [stream, data] : kept_)
    sink->Output(stream, data);
  kept_.clear();
  kept_bytes_ = 0;
  sink_ = sink;
  bool ended = false;
  int code = 0;
  {
    const std::lock_guard lock(mu_);
    attached_ = true;
    ++attach_epoch_;
    ended = ended_;
    code = exit_code_;
  }
  cv_.notify_all();
  if (ended) sink->Exit(code);
}

void Session::Detach(SessionSink* sink, bool keep, std::chrono::milliseconds grace) {
  {
    const std::lock_guard sink_lock(sink_mu_);
    if (sink_ != sink) return;
    sink_ = nullptr;
  }
  std::uint64_t epoch = 0;
  {
    const std::lock_guard lock(mu_);
    attached_ = false;
    epoch = attach_epoch_;
    if (ended_) return;
  }
  if (!keep) {
    SignalGroup(SIGKILL);
    return;
  }
  const std::lock_guard sink_lock(sink_mu_);
  if (grace_.joinable()) {
    // An earlier grace period ended (this one's epoch is newer); its thread is done or ends at
    // once.
    cv_.notify_all();
    grace_.join();
  }
  grace_ = std::thread([this, epoch, grace] {
    std::unique_lock lock(mu_);
    const bool woke = cv_.wait_for(
        lock, grace, [&] { return ended_ || stopping_ || attach_epoch_ != epoch || attached_; });
    if (woke) return;
    lock.unlock();
    SignalGroup(SIGKILL);
  });
}

void Session::Input(std::string_view data) {
  input_->Write(data);
}

void Session::CloseInput() {
  if (master_ < 0) input_->Close();
}

void Session::Resize(unsigned rows, unsigned cols) {
  if (master_ < 0) return;
  struct winsize ws {};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  ::ioctl(master_, TIOCSWINSZ, &ws);
}

void Session::Signal(int sig) {
  if (master_ >= 0) {
    const pid_t group = ::tcgetpgrp(master_);
    if (group > 0) {
      ::kill(-group, sig);
      return;
    }
  }
  SignalGroup(sig);
}

void Session::SignalGroup(int sig) {
  // Never with a pid of -1 or 0, which would reach far more than this command.
  if (pid_ > 0 && !Ended()) ::kill(-pid_, sig);
}

bool Session::Ended() const {
  const std::lock_guard lock(mu_);
  return ended_;
}

std::optional<int> Session::ExitCode() const {
  const std::lock_guard lock(mu_);
  if (!ended_) return std::nullopt;
  return exit_code_;
}

bool Session::WaitEnded(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mu_);
  return cv_.wait_for(lock, timeout, [&] { return ended_; });
}

bool Session::Attached() const {
  const std::lock_guard lock(mu_);
  return attached_;
}

bool Session::SendText(std::string_view text) {
  const std::lock_guard sink_lock(sink_mu_);
  if (sink_ == nullptr) return false;
  sink_->Text(text);
  return true;
}

bool Session::DropConnection() {
  const std::lock_guard sink_lock(sink_mu_);
  if (sink_ == nullptr) return false;
  sink_->Drop();
  return true;
}

base::Json Session::Record() const {
  const std::lock_guard lock(mu_);
  base::Json r = base::Json::object();
  r["id"] = info_.id;
  r["command"] = info_.command;
  r["workdir"] = info_.workdir;
  r["created"] = TimeText(created_);
  const double secs = std::max(
      1.0, std::chrono::duration<double>(std::chrono::system_clock::now() - created_).count());
  r["bytes_per_second"] = static_cast<double>(bytes_) / secs;
  r["is_active"] = attached_;
  r["last_activity"] = TimeText(last_activity_);
  r["tty"] = info_.tty;
  return r;
}

std::chrono::milliseconds SessionRegistry::DetachGrace() const {
  const std::lock_guard lock(mu_);
  return grace_;
}

void SessionRegistry::SetDetachGrace(std::chrono::milliseconds grace) {
  const std::lock_guard lock(mu_);
  grace_ = grace;
}

void SessionRegistry::SetIDStyle(bool text, std::uint64_t next) {
  const std::lock_guard lock(mu_);
  text_ids_ = text;
  next_ = next;
}

base::Json SessionRegistry::NextID() {
  const std::lock_guard lock(mu_);
  const std::uint64_t n = next_++;
  if (text_ids_) return base::Json("s-" + std::to_string(n));
  return base::Json(n);
}

void SessionRegistry::Add(std::shared_ptr<Session> session) {
  std::vector<std::shared_ptr<Session>> forgotten;
  const std::lock_guard lock(mu_);
  // Ended sessions are kept so that kill and attach can answer 410; the oldest are forgotten
  // beyond a bound.
  std::size_t ended = 0;
  for (const auto& s : sessions_)
    ended += s->Ended() ? 1 : 0;
  for (auto it = sessions_.begin(); ended > kEndedKept && it != sessions_.end();) {
    if ((*it)->Ended()) {
      forgotten.push_back(std::move(*it));
      it = sessions_.erase(it);
      --ended;
    } else {
      ++it;
    }
  }
  sessions_.push_back(std::move(session));
}

std::shared_ptr<Session> SessionRegistry::Find(const std::string& plovet,
                                               const std::string& id) const {
  const std::lock_guard lock(mu_);
  for (const auto& s : sessions_) {
    if (s->Info().plovet == plovet && s->IDText() == id) return s;
  }
  return nullptr;
}

std::vector<std::shared_ptr<Session>> SessionRegistry::Running(const std::string& plovet) const {
  const std::lock_guard lock(mu_);
  std::vector<std::shared_ptr<Session>> out;
  for (const auto& s : sessions_) {
    if (s->Info().plovet == plovet && !s->Ended()) out.push_back(s);
  }
  return out;
}

std::vector<std::shared_ptr<Session>> SessionRegistry::RunningAll() const {
  const std::lock_guard lock(mu_);
  std::vector<std::shared_ptr<Session>> out;
  for (const auto& s : sessions_) {
    if (!s->Ended()) out.push_back(s);
  }
  return out;
}

int SessionRegistry::DropConnections() {
  std::vector<std::shared_ptr<Session>> all;
  {
    const std::lock_guard lock(mu_);
    all = sessions_;
  }
  int dropped = 0;
  for (const auto& s : all) {
    if (s->DropConnection()) ++dropped;
  }
  return dropped;
}

void SessionRegistry::EndPlovet(const std::string& plovet) {
  std::vector<std::shared_ptr<Session>> gone;
  {
    const std::lock_guard lock(mu_);
    auto it = std::stable_partition(sessions_.begin(), sessions_.end(),
                                    [&](const auto& s) { return s->Info().plovet != plovet; });
    gone.assign(it, sessions_.end());
    sessions_.erase(it, sessions_.end());
  }
  for (const auto& s : gone)
    s->SignalGroup(SIGKILL);
}

void SessionRegistry::EndAll() {
  std::vector<std::shared_ptr<Session>> all;
  {
    const std::lock_guard lock(mu_);
    all.swap(sessions_);
  }
  for (const auto& s : all)
    s->SignalGroup(SIGKILL);
}

}  // namespace plovet::fakeservice
