// The signal hub: one thread in sigwaitinfo hands each signal to its subscribers.
#include "lib/base/signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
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
};

struct Hub {
  std::mutex mu;
  std::vector<Subscriber> subscribers;
  std::atomic<bool> running{false};
  // Signals taken by sigwaitinfo whose dispatch has not finished.
  std::atomic<int> dispatching{0};
};

// Never destroyed: the hub thread runs until the process ends.
Hub& TheHub() {
  static auto* hub = new Hub();
  return *hub;
}

sigset_t HubSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kHubSignals)
    sigaddset(&set, sig);
  return set;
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
  {
    Hub& hub = TheHub();
    const std::lock_guard lock(hub.mu);
    for (const Subscriber& s : hub.subscribers) {
      if (std::find(s.signals.begin(), s.signals.end(), sig) == s.signals.end()) continue;
      if (auto q = s.queue.lock()) {
        (void)q->TrySend(sig);
        delivered = true;
      }
    }
  }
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
  if (sig == SIGINT || sig == SIGTERM || sig == SIGQUIT) DieOf(sig);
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
    TheHub().dispatching.fetch_add(1);
    Dispatch(info);
    TheHub().dispatching.fetch_sub(1);
  }
}

}  // namespace

void StartSignalHub() {
  Hub& hub = TheHub();
  if (hub.running.exchange(true)) return;
  const sigset_t set = HubSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  std::thread(HubLoop).detach();
}

bool SignalHubRunning() {
  return TheHub().running.load();
}

// Waits (at most a second) until no signal of the set is pending for the process and the hub
// dispatches none. A signal sent while a subscription held it (a child's Ctrl-C at its own prompt)
// can still be pending when the subscriber is done; handed to nobody after that, it would end the
// process.
namespace {

void DrainPending(const std::vector<int>& signals) {
  Hub& hub = TheHub();
  if (!hub.running.load() || signals.empty()) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  for (;;) {
    sigset_t pending;
    sigemptyset(&pending);
    ::sigpending(&pending);
    const bool any = std::any_of(signals.begin(), signals.end(),
                                 [&](int sig) { return sigismember(&pending, sig) == 1; });
    if ((!any && hub.dispatching.load() == 0) || std::chrono::steady_clock::now() >= deadline) {
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace

SignalSubscription::~SignalSubscription() {
  Hub& hub = TheHub();
  std::vector<int> signals;
  {
    const std::lock_guard lock(hub.mu);
    for (const Subscriber& s : hub.subscribers) {
      if (s.queue.lock() == queue_) signals = s.signals;
    }
  }
  DrainPending(signals);
  {
    const std::lock_guard lock(hub.mu);
    std::erase_if(hub.subscribers, [&](const Subscriber& s) {
      auto q = s.queue.lock();
      return q == nullptr || q == queue_;
    });
  }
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

}  // namespace plovet::base
