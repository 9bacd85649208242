// SIGINT and SIGTERM turned into the cancellation of a command's context for as long as the
// command has something to clean up (a staged or partly written file), and then given their
// default action.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "lib/base/context.h"
#include "lib/base/signals.h"

namespace plovet::commands {

/// While it lives, SIGINT and SIGTERM cancel Context() instead of ending the process at once, so
/// the work under it stops and removes what it left behind first. When the guard goes (after
/// that clean-up) the process dies of the signal it got, with the status a shell expects. A
/// signal the process inherited as ignored stays ignored.
class InterruptGuard {
 public:
  explicit InterruptGuard(const base::Context& parent);
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;
  InterruptGuard(InterruptGuard&&) = delete;
  InterruptGuard& operator=(InterruptGuard&&) = delete;
  ~InterruptGuard();

  [[nodiscard]] const base::Context& Context() const { return ctx_; }
  [[nodiscard]] bool Interrupted() const { return signal_.load() != 0; }

 private:
  base::Context ctx_;
  base::Canceler cancel_;
  std::unique_ptr<base::SignalSubscription> sub_;
  base::Context watch_ctx_;
  base::Canceler stop_watch_;
  std::thread watcher_;
  std::atomic<int> signal_{0};
};

}  // namespace plovet::commands
