// The process's signal hub: the interactive and control signals are blocked in every thread and
// taken by one thread, which hands each to every subscriber.
#pragma once

#include <array>
#include <csignal>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <variant>

#include "lib/base/chan.h"
#include "lib/base/error.h"

namespace plovet::base {

/// The signals the hub takes: SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGWINCH and SIGUSR1.
inline constexpr std::array<int, 6> kHubSignals = {SIGINT, SIGTERM,  SIGQUIT,
                                                   SIGHUP, SIGWINCH, SIGUSR1};

/// Blocks the hub's signals on the calling thread, ignores SIGPIPE (writes to a closed pipe or
/// socket fail with EPIPE instead) and starts the hub's thread. Call it first in main, before
/// any other thread exists, so that every later thread inherits the mask; calling it again does
/// nothing. Child processes started through base::Spawn get an empty mask and default
/// dispositions back.
///
/// A signal that arrives goes to every subscriber of it. When the process has also installed a
/// handler function for it (the full-screen program loop does), that handler is called on the
/// hub's thread as the kernel would have called it. When neither exists: SIGINT, SIGTERM, SIGQUIT
/// and SIGHUP end the process as their default action does, after the controlled exit's terminal
/// restore (base::RestoreTerminal); SIGWINCH and SIGUSR1 are dropped (the program never dies of
/// a diagnostics request); an ignored signal is dropped.
void StartSignalHub();

/// Whether StartSignalHub ran in this process.
bool SignalHubRunning();

/// One subscription: its queue receives the subscribed signal numbers. The queue is bounded
/// (capacity given at subscription, normally 1): a signal that finds it full is dropped for this
/// subscriber, as a second Ctrl-C before the first was read adds nothing. Unsubscribes when
/// destroyed; the queue is then closed. Destruction waits until the hub has dispatched every
/// subscribed signal already sent to the process, so a signal sent while the subscription held it
/// (a child's Ctrl-C just before the child ends) never falls to the default action.
class SignalSubscription {
 public:
  SignalSubscription(const SignalSubscription&) = delete;
  SignalSubscription& operator=(const SignalSubscription&) = delete;
  SignalSubscription(SignalSubscription&&) = delete;
  SignalSubscription& operator=(SignalSubscription&&) = delete;
  ~SignalSubscription();

  [[nodiscard]] Chan<int>& Signals() const { return *queue_; }
  [[nodiscard]] const std::shared_ptr<Chan<int>>& Queue() const { return queue_; }

 private:
  friend std::unique_ptr<SignalSubscription> NotifySignals(std::initializer_list<int>, std::size_t);
  explicit SignalSubscription(std::shared_ptr<Chan<int>> queue) : queue_(std::move(queue)) {}
  std::shared_ptr<Chan<int>> queue_;
};

/// Subscribes to some of the hub's signals (others are ignored). Thread-safe. Works whether or
/// not the hub runs; without it nothing is ever delivered.
std::unique_ptr<SignalSubscription> NotifySignals(std::initializer_list<int> signals,
                                                  std::size_t capacity = 1);

/// Calls `fn` on the hub's thread at every arrival of `sig` (one of the hub's signals), which
/// counts as delivered, as to a subscriber: a thread of its own need not wait for a signal that
/// may never come. `fn` must return at once (it may start a thread for longer work) and is never
/// removed. Thread-safe.
void CallOnSignal(int sig, std::function<void()> fn);

/// A blocking step run on a task of its own (a detached thread registered under `name`), so
/// that its caller can wait for the step's end and for signals together. A step given up for a
/// signal ends on its own later: it owns what it uses, or its caller waits for Result before
/// what the step borrows goes away.
class StepTask {
 public:
  StepTask(std::string name, std::function<Error()> step);
  /// Waits for the step's result, or for a signal from `signals` while the step runs: the
  /// step's error (none on success), or the signal's number when one came first. A closed
  /// queue, once empty, leaves the step alone to wait for. Once the result was given, nothing
  /// is left to wait for.
  [[nodiscard]] std::variant<Error, int> Await(Chan<int>& signals) const;
  /// Waits for the step's result alone (after a cancel, for a step that watches its context).
  [[nodiscard]] Error Result() const;

 private:
  struct Outcome {
    Error err;
  };
  std::shared_ptr<Chan<Outcome>> done_ = std::make_shared<Chan<Outcome>>(1);
};

}  // namespace plovet::base
