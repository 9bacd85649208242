// The signal hub: one thread in sigwaitinfo hands each signal to its subscribers.
#include "lib/base/signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "lib/base/process_exit.h"
#include "lib/base/tasks.h"

namespace plovet::base {
namespace {

struct Subscriber {
  std::vector<int> signals;
  std::weak_ptr<Chan<int>> queue;
  // Ended by its owner, still served until the hub removes it.
  bool closing = false;
};

struct Hub {
  std::mutex mu;
  std::condition_variable removed;
  std::vector<Subscriber> subscribers;
  // CallOnSignal's functions, with their signal.
  std::vector<std::pair<int, std::shared_ptr<const std::function<void()>>>> callbacks;
  std::atomic<bool> running{false};
  std::thread::id thread;
};

// Never destroyed: the hub thread runs until the process ends.
Hub& TheHub() {
  static auto* hub = new Hub();
  return *hub;
}

// The hub's own signal: an ending subscription sends it to the process and waits until the hub
// has removed the subscription. Standard signals pending for the process are taken before it
// (the lower number first), so a Ctrl-C sent while the subscription held it, still pending or
// being dispatched, reaches that subscription and not the default action.
int WakeSignal() {
  return SIGRTMIN + 7;
}

// Runs only on a thread that did not block the hub's signals (one started before the hub): the
// wake is then lost, and the ending subscription sends it again.
extern "C" void IgnoreWake(int) {}

sigset_t HubSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kHubSignals)
    sigaddset(&set, sig);
  sigaddset(&set, WakeSignal());
  return set;
}

bool Subscribed(const Hub& hub, const std::shared_ptr<Chan<int>>& queue) {
  return std::any_of(hub.subscribers.begin(), hub.subscribers.end(),
                     [&](const Subscriber& s) { return s.queue.lock() == queue; });
}

void RemoveClosing(Hub& hub) {
  {
    const std::lock_guard lock(hub.mu);
    std::erase_if(hub.subscribers,
                  [](const Subscriber& s) { return s.closing || s.queue.expired(); });
  }
  hub.removed.notify_all();
}

[[noreturn]] void DieOf(int sig) {
  RestoreTerminal();
  std::signal(sig, SIG_DFL);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, sig);
  // Raised on this thread with the signal unblocked here, the default action ends the process
  // with the status a shell reports for that signal.
  ::raise(sig);
  pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  ::_exit(128 + sig);
}

void Dispatch(siginfo_t info) {
  const int sig = info.si_signo;
  bool delivered = false;
  std::vector<std::shared_ptr<const std::function<void()>>> calls;
  {
    Hub& hub = TheHub();
    const std::lock_guard lock(hub.mu);
    for (const auto& [s, fn] : hub.callbacks) {
      if (s == sig) calls.push_back(fn);
    }
    delivered = !calls.empty();
    for (const Subscriber& s : hub.subscribers) {
      if (std::find(s.signals.begin(), s.signals.end(), sig) == s.signals.end()) continue;
      if (auto q = s.queue.lock()) {
        (void)q->TrySend(sig);
        delivered = true;
      }
    }
  }
  // Outside the lock: a function may subscribe or register others.
  for (const auto& fn : calls)
    (*fn)();
  struct sigaction current {};
  ::sigaction(sig, nullptr, &current);
  // A handler installed by code that does not know the hub (the full-screen program loop) gets
  // the signal as if the kernel had delivered it.
  if ((current.sa_flags & SA_SIGINFO) != 0) {
    // sa_handler and sa_sigaction share storage; SIG_DFL and SIG_IGN read the same in both.
    if (current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN) {
      current.sa_sigaction(sig, &info, nullptr);
      return;
    }
  } else if (current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN) {
    current.sa_handler(sig);
    return;
  }
  if (delivered || current.sa_handler == SIG_IGN) return;
  if (sig == SIGINT || sig == SIGTERM || sig == SIGQUIT || sig == SIGHUP) DieOf(sig);
}

void HubLoop() {
  const ScopedTask task("signal hub");
  const sigset_t set = HubSet();
  for (;;) {
    siginfo_t info{};
    int r;
    {
      const WaitScope wait(kStateSignalWait);
      r = ::sigwaitinfo(&set, &info);
    }
    if (r < 0) continue;  // EINTR
    if (info.si_signo == WakeSignal()) {
      RemoveClosing(TheHub());
      continue;
    }
    Dispatch(info);
  }
}

}  // namespace

void StartSignalHub() {
  Hub& hub = TheHub();
  if (hub.running.exchange(true)) return;
  struct sigaction wake {};
  wake.sa_handler = IgnoreWake;
  sigemptyset(&wake.sa_mask);
  ::sigaction(WakeSignal(), &wake, nullptr);
  const sigset_t set = HubSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  std::thread(HubLoop).detach();
}

bool SignalHubRunning() {
  return TheHub().running.load();
}

SignalSubscription::~SignalSubscription() {
  Hub& hub = TheHub();
  std::unique_lock lock(hub.mu);
  auto it = std::find_if(hub.subscribers.begin(), hub.subscribers.end(),
                         [&](const Subscriber& s) { return s.queue.lock() == queue_; });
  if (it != hub.subscribers.end() && hub.running.load() &&
      hub.thread != std::this_thread::get_id()) {
    it->closing = true;
    // Bounded: a hub that cannot take its signal (the process blocked it nowhere) must not hang
    // the owner; the subscription is then removed here.
    for (int attempt = 0; attempt < 20 && Subscribed(hub, queue_); ++attempt) {
      lock.unlock();
      ::kill(::getpid(), WakeSignal());
      lock.lock();
      hub.removed.wait_for(lock, std::chrono::milliseconds(50),
                           [&] { return !Subscribed(hub, queue_); });
    }
  }
  std::erase_if(hub.subscribers, [&](const Subscriber& s) {
    auto q = s.queue.lock();
    return q == nullptr || q == queue_;
  });
  lock.unlock();
  queue_->Close();
}

std::unique_ptr<SignalSubscription> NotifySignals(std::initializer_list<int> signals,
                                                  std::size_t capacity) {
  auto queue = std::make_shared<Chan<int>>(capacity);
  Subscriber s;
  for (int sig : signals) {
    if (std::find(kHubSignals.begin(), kHubSignals.end(), sig) != kHubSignals.end()) {
      s.signals.push_back(sig);
    }
  }
  s.queue = queue;
  {
    Hub& hub = TheHub();
    const std::lock_guard lock(hub.mu);
    hub.subscribers.push_back(std::move(s));
  }
  return std::unique_ptr<SignalSubscription>(new SignalSubscription(std::move(queue)));
}

void CallOnSignal(int sig, std::function<void()> fn) {
  if (std::find(kHubSignals.begin(), kHubSignals.end(), sig) == kHubSignals.end()) return;
  Hub& hub = TheHub();
  const std::lock_guard lock(hub.mu);
  hub.callbacks.emplace_back(sig, std::make_shared<const std::function<void()>>(std::move(fn)));
}

StepTask::StepTask(std::string name, std::function<Error()> step) {
  std::thread([name = std::move(name), step = std::move(step), done = done_] {
    const ScopedTask task(name);
    (void)done->TrySend(Outcome{.err = step()});
  }).detach();
}

std::variant<Error, int> StepTask::Await(Chan<int>& signals) const {
  for (;;) {
    auto ready = Select(Context::Background(), {done_.get(), &signals});
    if (ready.ok() && *ready == 1) {
      // Looked at before taking: a queue closed then and empty now gives no signal ever again,
      // yet stays ready; only the step is left to wait for.
      const bool closed = signals.Closed();
      if (auto sig = signals.TryRecv()) return *sig;
      if (closed) return Result();
      continue;
    }
    if (auto r = done_->TryRecv()) return std::move(r->err);
  }
}

Error StepTask::Result() const {
  auto r = done_->Recv(Context::Background());
  return r.ok() ? r->err : r.error();
}

}  // namespace plovet::base
