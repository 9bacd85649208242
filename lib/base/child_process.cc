// Starting child processes through posix_spawn with the signal state reset.
#include "lib/base/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "lib/base/quote.h"
#include "lib/base/tasks.h"

// Turns SpawnOptions into a running process. The program is looked up first, then descriptor
// actions, signal attributes and the two string arrays are prepared here, and one posix_spawn call
// applies them. The resulting Child holds just the pid, which Wait turns into an exit status and
// Kill signals. StartDetached takes the same path and leaves the waiting to a thread.
extern char** environ;

namespace plovet::base {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  return S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0;
}

// The parent's environment without the `unset` names, with `extra` entries replacing those of
// the same name.
std::vector<std::string> ChildEnv(const std::vector<std::string>& extra,
                                  const std::vector<std::string>& unset) {
  std::vector<std::string> out;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string_view entry(*e);
    // Without a '=' find gives npos, and the whole entry counts as the name.
    const std::string_view name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const auto& u : unset) {
      if (name == u) replaced = true;
    }
    for (const auto& x : extra) {
      if (std::string_view(x).substr(0, x.find('=')) == name) replaced = true;
    }
    if (!replaced) out.emplace_back(entry);
  }
  // `unset` filters the parent's entries only: a name in both lists reaches the child with the
  // value from `extra`.
  out.insert(out.end(), extra.begin(), extra.end());
  return out;
}

// The pointers lead into the strings of `v`, which must stay alive and unchanged while the result
// is used. The null pointer at the end marks the array's length for exec.
std::vector<char*> CStrings(std::vector<std::string>& v) {
  std::vector<char*> out;
  out.reserve(v.size() + 1);
  for (auto& s : v)
    out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

Result<std::string> FindProgram(std::string_view name, const Env& env) {
  // Not checked here: a missing file shows up as the error of posix_spawn.
  if (name.find('/') != std::string_view::npos) return std::string(name);
  const std::string path = env.Get("PATH");
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::string dir = path.substr(start, end - start);
    if (!dir.empty() && dir[0] == '/') {
      std::string candidate = dir + "/" + std::string(name);
      if (IsExecutableFile(candidate)) return candidate;
    }
    // Moves past the ':'. After the last entry start becomes size + 1, which ends the loop.
    start = end + 1;
  }
  return Errorf("exec: {}: executable file not found in $PATH", Quote(name));
}

Result<int> Child::Wait() {
  int signal = 0;
  return Wait(&signal);
}

Result<int> Child::Wait(int* signal) {
  *signal = 0;
  int status = 0;
  const WaitScope wait(kStateChildWait);
  for (;;) {
    const int r = ::waitpid(pid_, &status, 0);
    if (r >= 0) break;
    // A signal handler can interrupt the wait while the child still runs, so EINTR waits again.
    if (errno != EINTR) return Wrap(FromErrno(errno), "wait");
  }
  // The child is reaped and the system may reuse its number; with -1 Kill refuses instead of
  // signalling a stranger.
  pid_ = -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) {
    *signal = WTERMSIG(status);
    // SIGTERM (15) gives 143, the same as a plain exit 143; only `*signal` tells them apart.
    return 128 + WTERMSIG(status);
  }
  return 1;
}

Error Child::Kill(int sig) const {
  // For kill(2), zero and negative numbers address process groups or every process, not one child.
  if (pid_ <= 0) return New("process not started");
  if (::kill(pid_, sig) != 0) return FromErrno(errno);
  return {};
}

Result<Child> Spawn(const SpawnOptions& options) {
  if (options.argv.empty()) return New("exec: no command");
  // This environment serves the PATH lookup only; the child's variables come from ChildEnv.
  const Env& env = options.env != nullptr ? *options.env : RealEnv();
  auto path = FindProgram(options.argv[0], env);
  if (!path.ok()) return path.error();

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);

  int dev_null = -1;
  // Records a copy for the child to make later; nothing changes in this process. -1 records
  // nothing, and /dev/null is opened once however many targets use it.
  auto map_fd = [&](int fd, int target) {
    if (fd == kDevNull) {
      if (dev_null < 0) dev_null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
      fd = dev_null;
    }
    if (fd >= 0) posix_spawn_file_actions_adddup2(&actions, fd, target);
  };
  map_fd(options.stdin_fd, 0);
  map_fd(options.stdout_fd, 1);
  map_fd(options.stderr_fd, 2);
  int first_unused = 3;
  for (const auto& [parent_fd, child_fd] : options.inherit_fds) {
    map_fd(parent_fd, child_fd);
    // One past the highest number given: with a descriptor at 5 this is 6, so the loop below
    // closes 3 and 4 and closefrom takes 6 and up.
    first_unused = std::max(first_unused, child_fd + 1);
  }
  // Nothing else of this process reaches the child, close-on-exec or not: libraries open
  // descriptors of their own without it (libcurl's wake-up socket pairs). The closes come after
  // the copies, which may read from any descriptor; closing one that is not open is no error.
  for (int fd = 3; fd < first_unused; ++fd) {
    const bool given = std::any_of(options.inherit_fds.begin(), options.inherit_fds.end(),
                                   [fd](const auto& m) { return m.second == fd; });
    if (!given) posix_spawn_file_actions_addclose(&actions, fd);
  }
  posix_spawn_file_actions_addclosefrom_np(&actions, first_unused);
  // The change happens before the exec, so a relative program path containing "/" is resolved from
  // the new directory.
  if (!options.dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.dir.c_str());

  // Blocked and ignored signals survive exec; the child gets the state a shell would give it.
  sigset_t empty;
  sigemptyset(&empty);
  posix_spawnattr_setsigmask(&attr, &empty);
  sigset_t defaults;
  sigfillset(&defaults);
  // The dispositions of SIGKILL and SIGSTOP cannot be changed, so they stay out of the set.
  sigdelset(&defaults, SIGKILL);
  sigdelset(&defaults, SIGSTOP);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // The mask and the default set take effect only with these flags.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  // CStrings needs strings it can point into as mutable, and these copies outlive the spawn call.
  std::vector<std::string> argv = options.argv;
  std::vector<std::string> envp = ChildEnv(options.extra_env, options.unset_env);
  std::vector<char*> c_argv = CStrings(argv);
  std::vector<char*> c_envp = CStrings(envp);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, path->c_str(), &actions, &attr, c_argv.data(), c_envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (dev_null >= 0) ::close(dev_null);
  // posix_spawn returns the error number itself, so rc is converted here and not errno.
  if (rc != 0) return Wrap(FromErrno(rc), "fork/exec " + *path);
  return Child(pid);
}

Error StartDetached(const SpawnOptions& options) {
  auto child = Spawn(options);
  if (!child.ok()) return child.error();
  // Wait resets pid_ in the thread's own copy, hence `mutable`.
  std::thread([c = *child]() mutable { (void)c.Wait(); }).detach();
  return {};
}

}  // namespace plovet::base
