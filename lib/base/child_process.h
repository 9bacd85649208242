// Child processes: started with a clean signal state, waited for or left to a reaper.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/base/env.h"
#include "lib/base/error.h"

namespace plovet::base {

/// What to start. Descriptors: -1 leaves the child the parent's own descriptor; kDevNull
/// connects it to /dev/null. The child gets 0 to 2 and `inherit_fds` and no other descriptor of
/// the parent, whether close-on-exec or not.
struct SpawnOptions {
  /// The program and its arguments; argv[0] is looked up with FindProgram.
  std::vector<std::string> argv{};
  /// Extra variables ("NAME=value") added to (or replacing in) the parent's environment.
  std::vector<std::string> extra_env{};
  /// Names of variables of the parent's environment the child does not get (a credential it
  /// has no use for).
  std::vector<std::string> unset_env{};
  int stdin_fd = -1;
  int stdout_fd = -1;
  int stderr_fd = -1;
  /// Further descriptors the child inherits: parent descriptor, number in the child.
  std::vector<std::pair<int, int>> inherit_fds{};
  /// Working directory of the child; empty: the parent's.
  std::string dir{};
  /// Where PATH is read; null: the process environment. Not owned.
  const Env* env = nullptr;
};

inline constexpr int kDevNull = -2;

/// The program file for `name`: taken as given when it contains "/", otherwise the first
/// executable regular file in the absolute directories of PATH (empty and relative entries are
/// skipped, so a program planted in the current directory is never run instead). Error:
/// `exec: "name": executable file not found in $PATH`.
Result<std::string> FindProgram(std::string_view name, const Env& env = RealEnv());

/// A started child. Movable; destroying it without Wait leaves the process running (and a
/// zombie until the parent ends).
class Child {
 public:
  Child() = default;
  explicit Child(int pid) : pid_(pid) {}
  [[nodiscard]] int Pid() const { return pid_; }
  /// Waits for the end: the exit status, or 128 + the signal number of a killed child.
  Result<int> Wait();
  /// As Wait; `*signal` (not null) becomes the signal that ended the child, 0 when it exited.
  Result<int> Wait(int* signal);
  /// Sends a signal; the error of kill(2).
  Error Kill(int sig) const;

 private:
  int pid_ = -1;
};

/// Starts a child with an empty signal mask and default dispositions for every signal (the
/// hub's signals and SIGPIPE among them), so a pager or editor reacts to Ctrl-C and SIGPIPE as
/// it would when started from a shell. Errors: the lookup's, or
/// "fork/exec <path>: <errno text>".
Result<Child> Spawn(const SpawnOptions& options);

/// Starts a child that nobody waits for (a browser opener): a detached thread reaps it, so no
/// zombie is left. The error is the start's only (a missing program included).
Error StartDetached(const SpawnOptions& options);

}  // namespace plovet::base
