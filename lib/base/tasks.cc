// The task registry and the wait figures.
#include "lib/base/tasks.h"

#include <map>
#include <memory>

#include <fmt/format.h>

namespace plovet::base {
namespace {

// One open WaitScope of a task. The frame text is built when the wait begins, so a snapshot only
// copies strings.
struct Wait {
  std::string state;
  std::chrono::steady_clock::time_point since;
  std::string frame;
};

struct Task {
  std::string name;
  std::vector<Wait> waits;  // outermost first
};

// `sites` keeps first-seen order for the readers; `index` maps a site's text to its position
// there. Entries are never removed, so the positions stay valid.
struct Figures {
  std::vector<WaitFigures> sites;
  std::map<std::string, std::size_t> index;

  // The caller holds the registry's lock.
  void Add(const std::string& site, std::int64_t ns) {
    auto it = index.find(site);
    if (it == index.end()) {
      // A full table turns away new sites only; those already listed go on counting.
      if (sites.size() >= kMaxWaitSites) return;
      // The size is read before the push below, so it is the new entry's position: 0 for the first
      // site.
      it = index.emplace(site, sites.size()).first;
      sites.push_back({.site = site});
    }
    sites[it->second].count++;
    sites[it->second].wait_ns += ns;
  }
};

// One lock for everything: it is taken only to register, to begin or end an instrumented wait
// (already a slow path) and to read, never while waiting.
struct Registry {
  std::mutex mu;
  // Starts at 1 because 0 in `current_task` means an unregistered thread.
  std::uint64_t next_id = 1;
  std::map<std::uint64_t, Task> tasks;
  Figures locks;
  Figures blocking;
};

Registry& Reg() {
  // Never destroyed: threads may still end their waits while the process exits.
  static auto* r = new Registry();
  return *r;
}

thread_local std::uint64_t current_task = 0;

std::string Site(const SourceSite& where) {
  return fmt::format("{}:{} {}", where.file_name(), where.line_number(), where.function_name());
}

}  // namespace

// Keeps the outer task's number for the destructor: with task 4 registered, a nested task 5
// becomes current, and its end makes 4 current again.
ScopedTask::ScopedTask(std::string name) : previous_(current_task) {
  Registry& r = Reg();
  const std::lock_guard lock(r.mu);
  id_ = r.next_id++;
  r.tasks[id_] = Task{.name = std::move(name), .waits = {}};
  current_task = id_;
}

// Must run on the constructing thread, since `current_task` is per thread.
ScopedTask::~ScopedTask() {
  Registry& r = Reg();
  const std::lock_guard lock(r.mu);
  r.tasks.erase(id_);
  current_task = previous_;
}

WaitScope::WaitScope(std::string_view state, SourceSite where)
    : where_(where), start_(std::chrono::steady_clock::now()), task_(current_task) {
  // An unregistered thread takes no lock here; its wait is still counted when the scope ends.
  if (task_ == 0) return;
  Registry& r = Reg();
  const std::lock_guard lock(r.mu);
  auto it = r.tasks.find(task_);
  if (it == r.tasks.end()) return;
  it->second.waits.push_back({.state = std::string(state),
                              .since = start_,
                              .frame = fmt::format("{}\n\t{}:{}", where.function_name(),
                                                   where.file_name(), where.line_number())});
}

WaitScope::~WaitScope() {
  // Measured before taking the registry's lock, so contention on that lock does not add to the
  // figure.
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now() - start_)
                      .count();
  Registry& r = Reg();
  const std::lock_guard lock(r.mu);
  r.blocking.Add(Site(where_), ns);
  if (task_ == 0) return;
  auto it = r.tasks.find(task_);
  // Removes the last wait, which is this one only because scopes on a thread end in reverse order
  // of their start.
  if (it != r.tasks.end() && !it->second.waits.empty()) it->second.waits.pop_back();
}

void InstrumentedMutex::lock() {
  // An uncontended acquisition ends here, without reading the clock or touching the registry.
  if (mu_.try_lock()) return;
  const auto start = std::chrono::steady_clock::now();
  {
    // The scope also enters this wait in the blocking figures, so one contended acquisition
    // appears in both tables.
    const WaitScope wait(kStateMutexLock, site_);
    mu_.lock();
  }
  const auto ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
          .count();
  // Taken while `mu_` is already held, so code holding the registry's lock must not lock an
  // InstrumentedMutex: under contention it would wait for itself.
  Registry& r = Reg();
  const std::lock_guard lock(r.mu);
  r.locks.Add(Site(site_), ns);
}

std::vector<TaskInfo> TaskSnapshot() {
  Registry& r = Reg();
  const auto now = std::chrono::steady_clock::now();
  const std::lock_guard lock(r.mu);
  std::vector<TaskInfo> out;
  out.reserve(r.tasks.size());
  for (const auto& [id, task] : r.tasks) {
    TaskInfo info{.id = id, .name = task.name, .state = std::string(kStateRunning)};
    if (!task.waits.empty()) {
      // The innermost wait is what the task is doing now.
      info.state = task.waits.back().state;
      info.waiting = now - task.waits.back().since;
      // Waits are stored outermost first, so walking backwards puts the innermost frame on top.
      for (auto w = task.waits.rbegin(); w != task.waits.rend(); ++w)
        info.frames.push_back(w->frame);
    }
    out.push_back(std::move(info));
  }
  return out;
}

std::string FormatTaskDump(const std::vector<TaskInfo>& tasks) {
  std::string out;
  for (const TaskInfo& t : tasks) {
    if (!out.empty()) out += "\n";
    // The cast truncates: 59 s gives 0 and no minutes in the header, 119 s gives 1.
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(t.waiting).count();
    if (minutes >= 1) {
      out += fmt::format("task {} [{}, {} minutes]:\n", t.id, t.state, minutes);
    } else {
      out += fmt::format("task {} [{}]:\n", t.id, t.state);
    }
    out += t.name + "\n";
    for (const auto& f : t.frames)
      out += f + "\n";
  }
  return out;
}

std::string TaskDump() {
  return FormatTaskDump(TaskSnapshot());
}

std::vector<WaitFigures> LockContention() {
  Registry& r = Reg();
  const std::lock_guard lock(r.mu);
  // The copy is made before the lock is released, so the caller's list no longer changes.
  return r.locks.sites;
}

std::vector<WaitFigures> BlockingWaits() {
  Registry& r = Reg();
  const std::lock_guard lock(r.mu);
  return r.blocking.sites;
}

}  // namespace plovet::base
