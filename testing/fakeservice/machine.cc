/*
 * Runs a plovet's machine as a bubblewrap sandbox over a root directory, with its own network,
 * process, host name and IPC namespaces. Start spawns bwrap with three pipes: one brings back the
 * sandbox's process id, one tells that the first command is running, and one is held open to keep
 * that command alive. The process id, init_, is then the handle by which the machine is killed,
 * inspected and entered. Stop and Alive share life_ and ended_ under one lock; once ended_ is set,
 * bwrap is not waited for again.
 */
#include "testing/fakeservice/machine.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>

#include "lib/base/atomicfile.h"
#include "lib/base/json.h"

extern char** environ;

namespace plovet::fakeservice {
namespace {

// Setting -1 makes a second call do nothing, so Stop may follow an Alive that has already closed
// the pipe.
void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Reads `fd` until `last` arrives, its end, a time-out or 4 KiB (other processes may hold the
// pipe's write end open, so the end may never come).
std::string ReadUntil(int fd, char last, std::chrono::milliseconds timeout) {
  constexpr std::size_t kLimit = 4096;
  std::string out;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // One byte at a time, so nothing after `last` is taken from the pipe.
  char buf[1];
  while (out.size() < kLimit && (out.empty() || out.back() != last)) {
    // Worked out again on each turn, so the time-out covers the whole read and not each byte.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    const int rc = ::poll(&p, 1, static_cast<int>(left.count()));
    if (rc < 0 && errno == EINTR) continue;
    if (rc <= 0) break;
    const ssize_t n = ::read(fd, buf, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

}  // namespace

// Keeps ASCII letters and digits in lower case, and hyphens except at either end: "My_Box-" gives
// "mybox". A name with nothing usable in it gives "plovet".
std::string MachineHostname(const std::string& plovet) {
  std::string out;
  for (const unsigned char c : plovet) {
    // 63 characters is the limit for one DNS label.
    if (out.size() >= 63) break;
    if (std::isalnum(c) != 0 && c < 0x80) {
      out += static_cast<char>(std::tolower(c));
    } else if (c == '-' && !out.empty()) {
      out += '-';
    }
  }
  // Done after the cut, which can itself leave a hyphen at the end.
  while (!out.empty() && out.back() == '-')
    out.pop_back();
  return out.empty() ? "plovet" : out;
}

base::Result<std::shared_ptr<Machine>> Machine::Start(const std::string& root,
                                                      const std::string& hostname) {
  int life[2];
  int info[2];
  int ready[2];
  // Close-on-exec keeps the write end out of other child processes; a copy held by one of them
  // would keep the machine's input open after Stop.
  if (::pipe2(life, O_CLOEXEC) != 0) return base::Wrap(base::FromErrno(errno), "pipe");
  if (::pipe2(info, O_CLOEXEC) != 0) {
    const int err = errno;
    ::close(life[0]);
    ::close(life[1]);
    return base::Wrap(base::FromErrno(err), "pipe");
  }
  if (::pipe2(ready, O_CLOEXEC) != 0) {
    const int err = errno;
    for (int fd : {life[0], life[1], info[0], info[1]})
      ::close(fd);
    return base::Wrap(base::FromErrno(err), "pipe");
  }
  // The first command tells that the machine is set up, then waits for the end of its input:
  // the pipe whose write end only this process holds.
  std::vector<std::string> args = {"bwrap",
                                   "--unshare-net",
                                   "--unshare-pid",
                                   "--unshare-uts",
                                   "--unshare-ipc",
                                   "--hostname",
                                   hostname,
                                   "--bind",
                                   root,
                                   "/",
                                   "--ro-bind",
                                   "/usr",
                                   "/usr",
                                   "--ro-bind",
                                   "/etc",
                                   "/etc",
                                   "--ro-bind",
                                   root + "/usr",
                                   "/.plovet/usr",
                                   "--proc",
                                   "/proc",
                                   "--dev",
                                   "/dev",
                                   "--chdir",
                                   "/",
                                   "--info-fd",
                                   "3",
                                   "--",
                                   "/bin/sh",
                                   "-c",
                                   "echo up; exec cat >/dev/null"};
  // These point into the strings of `args`, which must stay unchanged until the spawn.
  std::vector<char*> argv;
  for (auto& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies made by dup2 are not close-on-exec, so bwrap gets just these pipe ends, at the
  // numbers it expects; 3 matches --info-fd above.
  posix_spawn_file_actions_adddup2(&actions, life[0], 0);
  posix_spawn_file_actions_adddup2(&actions, ready[1], 1);
  posix_spawn_file_actions_adddup2(&actions, info[1], 3);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  // Ignored signals stay ignored across exec, so each is put back to its default.
  for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGCHLD})
    sigaddset(&defaults, sig);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // A group of its own: a terminal's signals for the stand-in do not end the machine.
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  pid_t pid = -1;
  const int rc = ::posix_spawnp(&pid, "bwrap", &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // The child's ends must be closed here too, or the reads below would see no end of input if
  // bwrap died early.
  for (int fd : {life[0], info[1], ready[1]})
    ::close(fd);
  std::shared_ptr<Machine> m(new Machine());
  // From here the Machine owns the pipe, so the early returns below close it through Stop.
  m->life_ = life[1];
  if (rc != 0) {
    ::close(info[0]);
    ::close(ready[0]);
    // There is no child to wait for, so the destructor must not call waitpid.
    m->ended_ = true;
    return base::Wrap(base::FromErrno(rc), "start bwrap");
  }
  m->bwrap_ = pid;
  const std::string info_text = ReadUntil(info[0], '}', std::chrono::seconds(20));
  ::close(info[0]);
  const std::string up = ReadUntil(ready[0], '\n', std::chrono::seconds(20));
  ::close(ready[0]);
  auto j = base::JsonParse(info_text);
  // Both signs are needed: a process id, and exactly "up" from the first command. The object check
  // comes before the lookup, as indexing a JSON array or number by key throws.
  if (!j.ok() || !j->is_object() || !(*j)["child-pid"].is_number_integer() || up != "up\n") {
    m->Stop();
    return base::New("the plovet's machine did not start");
  }
  m->init_ = (*j)["child-pid"].get<pid_t>();
  auto net = NetNamespace::OfProcess(m->init_);
  if (!net.ok()) {
    m->Stop();
    return net.error();
  }
  m->net_ = *net;
  return m;
}

Machine::~Machine() {
  Stop();
}

// Closing life_ ends the first command's input, and the kill makes sure of its end; bwrap is then
// reaped. The lock is held through the wait, so Alive on another thread blocks until the machine
// is gone.
void Machine::Stop() {
  const std::lock_guard lock(mu_);
  CloseFd(life_);
  // After bwrap has been reaped its process ids may be in use by others, so nothing may be
  // signalled any more.
  if (ended_) return;
  ended_ = true;
  // The first process's end ends every other process of the machine.
  if (init_ > 0) ::kill(init_, SIGKILL);
  int status = 0;
  while (::waitpid(bwrap_, &status, 0) < 0 && errno == EINTR) {
  }
}

bool Machine::Alive() {
  const std::lock_guard lock(mu_);
  if (ended_) return false;
  int status = 0;
  // With WNOHANG a running bwrap gives 0. A finished one is reaped by this very call, so ended_
  // must be set for Stop not to wait again.
  if (::waitpid(bwrap_, &status, WNOHANG) == bwrap_) {
    ended_ = true;
    CloseFd(life_);
  }
  return !ended_;
}

// /proc/<pid>/net shows the network namespace of that process, so "tcp" reads the machine's own
// table and not the host's. A failed read gives an empty string, the same as an empty file.
std::string Machine::ReadNet(const std::string& name) const {
  auto read = base::ReadFile("/proc/" + std::to_string(init_) + "/net/" + name);
  return read.ok() ? *read : std::string();
}

// Builds the command line that runs `argv` inside the machine. With init_ 42, directory "/" and
// "ls" it is: enter_program --pid 42 --dir / -- ls. The "--" keeps options in `argv` from being
// read as the program's own.
std::vector<std::string> Machine::EnterArgs(const std::string& enter_program,
                                            const std::string& dir,
                                            const std::vector<std::string>& argv) const {
  std::vector<std::string> out = {enter_program, "--pid", std::to_string(init_),
                                  "--dir",       dir,     "--"};
  out.insert(out.end(), argv.begin(), argv.end());
  return out;
}

}  // namespace plovet::fakeservice
