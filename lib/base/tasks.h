// The process's task registry: long-lived threads register under a name, and instrumented waits
// (locks, queues, child processes, signals) mark what a task is waiting for and since when. The
// diagnostics server reads it for its task dump; a thread that never registers is invisible
// there. Also the lock and blocking figures of InstrumentedMutex and WaitScope.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace plovet::base {

/// Wait states the instrumented waits use. The lock states are what the diagnostics server
/// looks for when it sorts long waits into possible deadlocks.
inline constexpr std::string_view kStateRunning = "running";
inline constexpr std::string_view kStateMutexLock = "mutex lock";
inline constexpr std::string_view kStateSemacquire = "semacquire";
inline constexpr std::string_view kStateChanReceive = "chan receive";
inline constexpr std::string_view kStateSignalWait = "signal wait";
inline constexpr std::string_view kStateChildWait = "child wait";
inline constexpr std::string_view kStateIOWait = "IO wait";

/// Registers the calling thread as a task for the life of the object (put it first in a thread's
/// function). Tasks get increasing numbers from 1. Not movable; one per thread (a second one on
/// the same thread is a nested registration that replaces the name until it ends).
class ScopedTask {
 public:
  explicit ScopedTask(std::string name);
  ScopedTask(const ScopedTask&) = delete;
  ScopedTask& operator=(const ScopedTask&) = delete;
  ScopedTask(ScopedTask&&) = delete;
  ScopedTask& operator=(ScopedTask&&) = delete;
  ~ScopedTask();

 private:
  std::uint64_t id_;
  std::uint64_t previous_;
};

/// A place in the source, taken at the call site through a default argument (the standard
/// SourceSite is missing from the clang that builds the fuzzing tree).
struct SourceSite {
  const char* file = "";
  const char* function = "";
  unsigned line = 0;

  [[nodiscard]] const char* file_name() const { return file; }
  [[nodiscard]] const char* function_name() const { return function; }
  [[nodiscard]] unsigned line_number() const { return line; }
};

/// Marks the calling thread's task as waiting in `state` while the object lives, with the wait's
/// place as a stack frame; on its end the wait is counted in the blocking figures. Cheap when
/// the thread is not registered (only the figures are kept).
class WaitScope {
 public:
  explicit WaitScope(std::string_view state,
                     SourceSite where = {__builtin_FILE(), __builtin_FUNCTION(), __builtin_LINE()});
  WaitScope(const WaitScope&) = delete;
  WaitScope& operator=(const WaitScope&) = delete;
  WaitScope(WaitScope&&) = delete;
  WaitScope& operator=(WaitScope&&) = delete;
  ~WaitScope();

 private:
  SourceSite where_;
  std::chrono::steady_clock::time_point start_;
  std::uint64_t task_;
};

/// One task as the dump shows it.
struct TaskInfo {
  std::uint64_t id = 0;
  std::string name{};
  std::string state{};
  /// Zero when not waiting.
  std::chrono::nanoseconds waiting{};
  /// Innermost first: "function\n\tfile:line" of each open wait.
  std::vector<std::string> frames{};
};

/// The registered tasks in number order.
std::vector<TaskInfo> TaskSnapshot();

/// The dump: per task a header "task <id> [<state>]:" (with ", <N> minutes" after the state once
/// the wait reached a minute, in whole minutes), the task's name, its wait frames, and an empty
/// line between tasks.
std::string TaskDump();
std::string FormatTaskDump(const std::vector<TaskInfo>& tasks);

/// Totals of one kind of wait: how many waits, and the nanoseconds spent in them.
struct WaitFigures {
  std::int64_t count = 0;
  std::int64_t wait_ns = 0;
  /// The site ("file:line function") the figures were taken at.
  std::string site{};
};

/// The contended lock acquisitions per lock (InstrumentedMutex), and every instrumented wait per
/// place (WaitScope), in first-seen order. At most kMaxWaitSites sites are kept per kind; waits
/// at further sites are not counted.
std::vector<WaitFigures> LockContention();
std::vector<WaitFigures> BlockingWaits();
inline constexpr std::size_t kMaxWaitSites = 100;

/// A mutex whose contended acquisitions are counted and timed, and shown as a "mutex lock" wait
/// of the waiting task. The figures are kept per place of declaration. Meets Lockable.
class InstrumentedMutex {
 public:
  explicit InstrumentedMutex(SourceSite site = {__builtin_FILE(), __builtin_FUNCTION(),
                                                __builtin_LINE()})
      : site_(site) {}
  InstrumentedMutex(const InstrumentedMutex&) = delete;
  InstrumentedMutex& operator=(const InstrumentedMutex&) = delete;

  void lock();
  bool try_lock() { return mu_.try_lock(); }
  void unlock() { mu_.unlock(); }

 private:
  std::mutex mu_;
  SourceSite site_;
};

}  // namespace plovet::base
