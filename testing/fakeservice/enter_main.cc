// plovet-stand-in-enter: runs one command inside a plovet's machine for the stand-in.
//
//   plovet-stand-in-enter --pid PID --dir DIR -- PROGRAM [ARGS...]
//
// Joins the namespaces of process PID (the machine's first process: its network, process IDs,
// host name, IPC and mounts, with the plovet's tree as "/"), changes to DIR there and runs the
// program without any privilege (no capabilities, none to gain through exec), as the sandbox
// that made the machine does for its own command.
//
// It stays as the parent of the command and ends with the command's own status: 128 + n when
// the command died of signal n. Signals sent to its process group (the session's) reach the
// command and leave this process alone, so that a command that catches one reports the status
// it chose rather than the signal's.
#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void Die(const std::string& what, int err, int status = 1) {
  std::fprintf(stderr, "plovet-stand-in-enter: %s: %s\n", what.c_str(), std::strerror(err));
  std::exit(status);
}

// Every capability gone, for this process and whatever it executes.
void DropPrivileges() {
  for (int cap = 0; ::prctl(PR_CAPBSET_READ, cap, 0, 0, 0) >= 0; ++cap) {
    if (::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0) Die("dropping capabilities", errno);
  }
  (void)::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2] = {};
  if (::syscall(SYS_capset, &header, data) != 0) Die("dropping capabilities", errno);
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) Die("no new privileges", errno);
}

int Usage() {
  std::fprintf(stderr, "usage: plovet-stand-in-enter --pid PID --dir DIR -- PROGRAM [ARGS...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string pid;
  std::string dir = "/";
  int i = 1;
  for (; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (i + 1 >= argc) return Usage();
    if (arg == "--pid") {
      pid = argv[++i];
    } else if (arg == "--dir") {
      dir = argv[++i];
    } else {
      return Usage();
    }
  }
  if (pid.empty() || i >= argc) return Usage();

  // Every handle first: once the mounts are the machine's, /proc is the machine's too.
  const std::string proc = "/proc/" + pid;
  const int root = ::open((proc + "/root").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root < 0) Die("the plovet's machine " + pid, errno);
  struct Space {
    const char* name;
    int type;
    int fd;
  };
  Space spaces[] = {{"ipc", CLONE_NEWIPC, -1},
                    {"uts", CLONE_NEWUTS, -1},
                    {"net", CLONE_NEWNET, -1},
                    {"pid", CLONE_NEWPID, -1},
                    {"mnt", CLONE_NEWNS, -1}};
  for (Space& s : spaces) {
    s.fd = ::open((proc + "/ns/" + s.name).c_str(), O_RDONLY | O_CLOEXEC);
    if (s.fd < 0) Die(std::string("the plovet's ") + s.name + " namespace", errno);
  }
  for (Space& s : spaces) {
    if (::setns(s.fd, s.type) != 0)
      Die(std::string("entering the ") + s.name + " namespace", errno);
    ::close(s.fd);
  }
  if (::fchdir(root) != 0 || ::chroot(".") != 0) Die("the plovet's root", errno);
  ::close(root);
  if (::chdir(dir.c_str()) != 0) Die("can't chdir to " + dir, errno);

  // Blocked here, and in the child until it executes the command: a signal for the session
  // never ends this process, and a pending one reaches the command once it runs.
  sigset_t all;
  sigset_t old;
  sigfillset(&all);
  sigprocmask(SIG_SETMASK, &all, &old);
  const pid_t child = ::fork();  // the first process in the machine's process IDs
  if (child < 0) Die("fork", errno);
  if (child == 0) {
    DropPrivileges();
    sigprocmask(SIG_SETMASK, &old, nullptr);
    ::execvp(argv[i], argv + i);
    const int err = errno;
    Die(std::string("execvp ") + argv[i], err, err == ENOENT ? 127 : 126);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) Die("waitpid", errno);
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 255;
}
