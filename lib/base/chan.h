// Bounded closable channels, one-shot events, a small select, and a task group.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "lib/base/context.h"
#include "lib/base/error.h"

namespace plovet::base {

/// Wakes a waiter of Select; sources call Notify whenever they may have become ready.
class Waker {
 public:
  Waker() = default;
  /// A waker for a waiter that does not block: every Notify also calls `on_notify`, under the
  /// notifying source's lock, so it must not touch the source (posting a retry is what it is
  /// for).
  explicit Waker(std::function<void()> on_notify) : on_notify_(std::move(on_notify)) {}

  void Notify() {
    {
      const std::lock_guard lock(mu_);
      signalled_ = true;
    }
    cv_.notify_all();
    if (on_notify_) on_notify_();
  }
  /// Waits until notified or `until`; clears the flag. False on time-out.
  bool WaitUntil(std::optional<Clock::time_point> until) {
    std::unique_lock lock(mu_);
    auto ready = [&] {
      return signalled_;
    };
    bool ok = true;
    if (until) {
      ok = cv_.wait_until(lock, *until, ready);
    } else {
      cv_.wait(lock, ready);
    }
    signalled_ = false;
    return ok;
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool signalled_ = false;
  const std::function<void()> on_notify_;
};

/// Something Select can wait on.
class Selectable {
 public:
  Selectable() = default;
  Selectable(const Selectable&) = delete;
  Selectable& operator=(const Selectable&) = delete;
  Selectable(Selectable&&) = delete;
  Selectable& operator=(Selectable&&) = delete;
  virtual ~Selectable() = default;
  /// Ready to receive (a channel with an item or closed, an event that fired).
  [[nodiscard]] virtual bool Ready() const = 0;
  virtual void AddWaker(const std::shared_ptr<Waker>& w) = 0;
  virtual void RemoveWaker(const std::shared_ptr<Waker>& w) = 0;
};

namespace detail {
class WakerList {
 public:
  void Add(const std::shared_ptr<Waker>& w) { wakers_.push_back(w); }
  void Remove(const std::shared_ptr<Waker>& w) { std::erase(wakers_, w); }
  void NotifyAll() const {
    for (const auto& w : wakers_)
      w->Notify();
  }

 private:
  std::vector<std::shared_ptr<Waker>> wakers_;
};
}  // namespace detail

/// Fires once and stays fired (Go's closed `chan struct{}`). Thread-safe.
class Event final : public Selectable {
 public:
  /// Fires the event; true for the call that fired it.
  bool Fire() {
    // Notifies under the lock: a waiter may destroy the event as soon as it sees it fired.
    const std::lock_guard lock(mu_);
    if (fired_) return false;
    fired_ = true;
    wakers_.NotifyAll();
    cv_.notify_all();
    return true;
  }
  [[nodiscard]] bool IsSet() const {
    const std::lock_guard lock(mu_);
    return fired_;
  }
  /// Waits for the event; ctx's error when the context ends first.
  Error Wait(const Context& ctx) const;
  /// Waits at most `d`; true when fired.
  bool WaitFor(Clock::duration d) const {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, d, [&] { return fired_; });
  }
  [[nodiscard]] bool Ready() const override { return IsSet(); }
  void AddWaker(const std::shared_ptr<Waker>& w) override {
    const std::lock_guard lock(mu_);
    wakers_.Add(w);
  }
  void RemoveWaker(const std::shared_ptr<Waker>& w) override {
    const std::lock_guard lock(mu_);
    wakers_.Remove(w);
  }

 private:
  mutable std::mutex mu_;
  mutable std::condition_variable cv_;
  bool fired_ = false;
  detail::WakerList wakers_;
};

/// A bounded, closable multi-producer multi-consumer queue. Send blocks while it holds
/// `capacity` items, so a slow consumer slows the producer down instead of growing memory.
/// Close wakes everyone: Send then fails with kClosed, Recv drains what is left and then fails
/// with kClosed.
template <class T>
class Chan final : public Selectable {
 public:
  explicit Chan(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

  /// Blocks while full; kClosed when closed, ctx's error when the context ends first.
  Error Send(const Context& ctx, T value) {
    Error result;
    WaitFor(
        ctx, std::nullopt,
        [&] {
          if (closed_) {
            result = kClosed;
            return true;
          }
          if (items_.size() >= capacity_) return false;
          PushLocked(std::move(value));
          return true;
        },
        &result);
    return result;
  }
  /// Never blocks: false when full or closed.
  bool TrySend(T value) {
    const std::lock_guard lock(mu_);
    if (closed_ || items_.size() >= capacity_) return false;
    PushLocked(std::move(value));
    return true;
  }
  /// Blocks until an item arrives; kClosed once closed and drained; ctx's error when it ends.
  Result<T> Recv(const Context& ctx) {
    std::optional<T> item;
    Error err;
    WaitFor(
        ctx, std::nullopt, [&] { return TakeLocked(item, err); }, &err);
    if (item) return std::move(*item);
    return err;
  }
  /// Like Recv with a time-out: nullopt on time-out.
  std::optional<Result<T>> RecvFor(const Context& ctx, Clock::duration d) {
    std::optional<T> item;
    Error err;
    if (!WaitFor(
            ctx, Clock::now() + d, [&] { return TakeLocked(item, err); }, &err)) {
      return std::nullopt;
    }
    if (item) return Result<T>(std::move(*item));
    return Result<T>(err);
  }
  /// Never blocks: nullopt when empty (also when closed: test Closed()).
  std::optional<T> TryRecv() {
    const std::lock_guard lock(mu_);
    if (items_.empty()) return std::nullopt;
    return PopLocked();
  }
  /// Drops every queued item; gives how many were dropped.
  std::size_t Drain() {
    const std::lock_guard lock(mu_);
    const std::size_t n = items_.size();
    items_.clear();
    wakers_.NotifyAll();
    if (on_space_) on_space_();
    return n;
  }
  void Close() {
    const std::lock_guard lock(mu_);
    if (closed_) return;
    closed_ = true;
    wakers_.NotifyAll();
    if (on_space_) on_space_();
  }
  [[nodiscard]] bool Closed() const {
    const std::lock_guard lock(mu_);
    return closed_;
  }
  [[nodiscard]] std::size_t Size() const {
    const std::lock_guard lock(mu_);
    return items_.size();
  }
  [[nodiscard]] std::size_t Capacity() const { return capacity_; }
  /// Called (under the channel's lock, so it must not touch the channel) whenever an item is
  /// taken out; lets a non-blocking producer such as an io-thread pump resume.
  void SetOnSpace(std::function<void()> f) {
    const std::lock_guard lock(mu_);
    on_space_ = std::move(f);
  }

  [[nodiscard]] bool Ready() const override {
    const std::lock_guard lock(mu_);
    return closed_ || !items_.empty();
  }
  void AddWaker(const std::shared_ptr<Waker>& w) override {
    const std::lock_guard lock(mu_);
    wakers_.Add(w);
  }
  void RemoveWaker(const std::shared_ptr<Waker>& w) override {
    const std::lock_guard lock(mu_);
    wakers_.Remove(w);
  }

 private:
  void PushLocked(T value) {
    items_.push_back(std::move(value));
    wakers_.NotifyAll();
  }
  T PopLocked() {
    T v = std::move(items_.front());
    items_.pop_front();
    wakers_.NotifyAll();
    if (on_space_) on_space_();
    return v;
  }
  bool TakeLocked(std::optional<T>& item, Error& err) {
    if (!items_.empty()) {
      item = PopLocked();
      return true;
    }
    if (closed_) {
      err = kClosed;
      return true;
    }
    return false;
  }
  /// Runs `attempt` under the lock until it reports done; gives up when the context ends (its
  /// error goes to *err) or at `until` (gives false). The waker carries every wake-up: channel
  /// changes and the context's end, so no wake-up is lost and no callback takes mu_.
  template <class Attempt>
  bool WaitFor(const Context& ctx, std::optional<Clock::time_point> until, Attempt attempt,
               Error* err) {
    {
      const std::lock_guard lock(mu_);
      if (attempt()) return true;
    }
    auto waker = std::make_shared<Waker>();
    AddWaker(waker);
    auto reg = ctx.OnDone([waker] { waker->Notify(); });
    bool done = false;
    for (;;) {
      {
        const std::lock_guard lock(mu_);
        if (attempt()) {
          done = true;
          break;
        }
      }
      if (Error e = ctx.Err()) {
        *err = e;
        done = true;
        break;
      }
      if (until && Clock::now() >= *until) break;
      waker->WaitUntil(until);
    }
    RemoveWaker(waker);
    return done;
  }

  const std::size_t capacity_;
  mutable std::mutex mu_;
  std::deque<T> items_;
  bool closed_ = false;
  std::function<void()> on_space_;
  detail::WakerList wakers_;
};

/// Waits until one of `sources` is ready, the context ends or `timeout` passes. Gives the index
/// of the first ready source (in the order given), -1 on time-out; ctx's error when it ended.
/// The caller then takes the item with TryRecv: with several consumers it may be gone again.
Result<int> Select(const Context& ctx, std::initializer_list<Selectable*> sources,
                   std::optional<Clock::duration> timeout = std::nullopt);

/// Runs tasks on threads and waits for them all; the first failure cancels the group's context
/// and is what Wait returns (Go's errgroup).
class TaskGroup {
 public:
  explicit TaskGroup(const Context& parent);
  TaskGroup(const TaskGroup&) = delete;
  TaskGroup& operator=(const TaskGroup&) = delete;
  ~TaskGroup();
  /// The context every task should watch; ends at the first failure or when the parent does.
  [[nodiscard]] const Context& ctx() const { return ctx_; }
  void Go(std::function<Error(const Context&)> task);
  /// Joins every task; gives the first failure, or success.
  Error Wait();

 private:
  Context ctx_;
  Canceler cancel_;
  std::mutex mu_;
  Error first_;
  std::vector<std::thread> threads_;
};

}  // namespace plovet::base
