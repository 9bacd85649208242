// Context: cancellation and deadlines that flow down every blocking call, parent to child.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "lib/base/error.h"

namespace plovet::base {

using Clock = std::chrono::steady_clock;

namespace detail {
struct ContextState;
}

/// Unregisters a done callback when destroyed (or on Release); movable, not copyable.
class Registration {
 public:
  Registration() = default;
  Registration(std::weak_ptr<detail::ContextState> state, std::uint64_t id)
      : state_(std::move(state)), id_(id) {}
  Registration(Registration&& other) noexcept { *this = std::move(other); }
  Registration& operator=(Registration&& other) noexcept;
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;
  ~Registration() { Release(); }
  /// Removes the callback if it has not run; true when it was removed before running.
  bool Release();

 private:
  std::weak_ptr<detail::ContextState> state_;
  std::uint64_t id_ = 0;
};

/// A read-only view of a cancellation state: cheap to copy, safe to share between threads.
/// A default Context is the background: never done, no deadline.
class Context {
 public:
  Context() = default;
  static Context Background() { return {}; }

  /// Success while running; kCanceled (or the cause given to Cancel) or kDeadlineExceeded once
  /// done. Checks the deadline itself, so it is exact even before the timer fires.
  [[nodiscard]] Error Err() const;
  [[nodiscard]] bool Done() const { return static_cast<bool>(Err()); }
  [[nodiscard]] std::optional<Clock::time_point> Deadline() const;
  /// Blocks until the context is done or `d` passed; true when done.
  bool WaitFor(Clock::duration d) const;
  /// Blocks until done. Never returns for the background context.
  void Wait() const;
  /// Runs `f` once when the context ends: at once on this thread when it already has, else on the
  /// thread that ends it. `f` must not block. Destroying the Registration cancels the callback.
  [[nodiscard]] Registration OnDone(std::function<void()> f) const;

 private:
  friend class Canceler;
  friend std::pair<Context, class Canceler> WithDeadline(const Context&, Clock::time_point);
  friend std::pair<Context, class Canceler> WithCancel(const Context&);
  explicit Context(std::shared_ptr<detail::ContextState> s) : s_(std::move(s)) {}
  std::shared_ptr<detail::ContextState> s_;
};

/// Ends a context made by WithCancel/WithTimeout/WithDeadline. Copyable; calling it again, or
/// after the context ended, does nothing.
class Canceler {
 public:
  Canceler() = default;
  void operator()() const { Cancel(); }
  void Cancel() const { Cancel(Error(kCanceled)); }
  /// Ends the context with `cause` as its Err() (Go's WithCancelCause).
  void Cancel(Error cause) const;

 private:
  friend std::pair<Context, Canceler> WithDeadline(const Context&, Clock::time_point);
  friend std::pair<Context, Canceler> WithCancel(const Context&);
  explicit Canceler(std::shared_ptr<detail::ContextState> s) : s_(std::move(s)) {}
  std::shared_ptr<detail::ContextState> s_;
};

/// A child that ends when the parent does or when cancelled.
std::pair<Context, Canceler> WithCancel(const Context& parent);
/// A child that also ends at `deadline` (the earlier of it and the parent's).
std::pair<Context, Canceler> WithDeadline(const Context& parent, Clock::time_point deadline);
std::pair<Context, Canceler> WithTimeout(const Context& parent, Clock::duration timeout);

/// Owns a child context and cancels it when the scope ends (Go: WithCancel + defer cancel()).
class CancelScope {
 public:
  explicit CancelScope(const Context& parent);
  CancelScope(const Context& parent, Clock::duration timeout);
  CancelScope(const CancelScope&) = delete;
  CancelScope& operator=(const CancelScope&) = delete;
  ~CancelScope() { cancel_(); }
  [[nodiscard]] const Context& ctx() const { return ctx_; }
  [[nodiscard]] const Canceler& canceler() const { return cancel_; }
  void Cancel() const { cancel_(); }

 private:
  Context ctx_;
  Canceler cancel_;
};

}  // namespace plovet::base
