// The pager runner: a child process fed through a pipe.
#include "lib/cli/pager.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>

#include "lib/base/quote.h"
#include "lib/base/tasks.h"
#include "lib/cli/shell_words.h"

extern char** environ;  // NOLINT: POSIX declares it nowhere else

namespace plovet::cli {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Writes everything it can; a reader that went away ends the write without killing the process.
void WriteToPipe(int fd, std::string_view text) {
  sigset_t pipe_set;
  sigemptyset(&pipe_set);
  sigaddset(&pipe_set, SIGPIPE);
  sigset_t pending;
  sigpending(&pending);
  const bool was_pending = sigismember(&pending, SIGPIPE) == 1;
  sigset_t old;
  pthread_sigmask(SIG_BLOCK, &pipe_set, &old);
  bool broken = false;
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      broken = errno == EPIPE;
      break;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  if (broken && !was_pending) {
    // Take back the SIGPIPE this thread raised before its mask is restored.
    const timespec zero{};
    while (sigtimedwait(&pipe_set, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace

std::vector<std::string> PagerCommand(const base::Env& env) {
  std::string text = env.Get("MANPAGER");
  if (text.empty()) text = env.Get("PAGER");
  if (!text.empty()) {
    auto words = SplitShellWords(text);
    if (words.ok() && !words->empty()) return *words;
  }
  return {"less", "-FRX"};
}

base::Result<std::string> LookPath(std::string_view name, const base::Env& env) {
  if (name.find('/') != std::string_view::npos) {
    if (IsExecutableFile(std::string(name))) return std::string(name);
    return base::Errorf("exec: {}: not an executable file", base::Quote(name));
  }
  const std::string path = env.Get("PATH");
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string candidate = path.substr(start, end - start);
    if (!candidate.empty() && candidate[0] == '/') {
      candidate += '/';
      candidate += name;
      if (IsExecutableFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  return base::Errorf("exec: {}: executable file not found in $PATH", base::Quote(name));
}

base::Error RunPager(std::string_view text, const base::Env& env) {
  const std::vector<std::string> words = PagerCommand(env);
  auto program = LookPath(words[0], env);
  if (!program.ok()) return program.error();

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return base::Wrap(base::FromErrno(errno), "pager pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  sigset_t all;
  sigfillset(&all);
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (const auto& w : words) {
    argv.push_back(const_cast<char*>(w.c_str()));
  }
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program->c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(fds[0]);
  if (rc != 0) {
    ::close(fds[1]);
    return base::Wrap(base::FromErrno(rc), "start pager " + *program);
  }
  WriteToPipe(fds[1], text);
  ::close(fds[1]);

  int status = 0;
  const base::WaitScope wait(base::kStateChildWait);
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return base::Wrap(base::FromErrno(errno), "wait for pager");
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  if (WIFSIGNALED(status)) return base::Errorf("pager: signal: {}", WTERMSIG(status));
  return base::Errorf("pager: exit status {}", WEXITSTATUS(status));
}

base::Error ShowText(std::string_view text, std::ostream& out, PagerMode mode,
                     const base::Env& env) {
  out.flush();
  if (mode == PagerMode::kUsePager && !RunPager(text, env)) return {};
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
  if (!out) return base::New("write help text: failed to write to output");
  return {};
}

}  // namespace plovet::cli
