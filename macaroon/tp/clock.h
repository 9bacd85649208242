// The time source of discharge work: the wall clock for expiry, interruptible waits between
// polls, and time-outs. Tests inject a fake that moves only when the code under test waits.
#pragma once

#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

#include "lib/base/context.h"

namespace plovet::macaroon::tp {

class Clock {
 public:
  Clock() = default;
  Clock(const Clock&) = delete;
  Clock& operator=(const Clock&) = delete;
  Clock(Clock&&) = delete;
  Clock& operator=(Clock&&) = delete;
  virtual ~Clock() = default;

  [[nodiscard]] virtual std::chrono::system_clock::time_point Now() const = 0;
  /// Waits `d`; the context's error when it ends first.
  virtual base::Error Sleep(const base::Context& ctx, base::Clock::duration d) const = 0;
  /// A child of `parent` that ends with kDeadlineExceeded once `d` passed on this clock.
  [[nodiscard]] virtual std::pair<base::Context, base::Canceler> WithTimeout(
      const base::Context& parent, base::Clock::duration d) const = 0;
};

/// The real clock.
const Clock& RealClock();

/// A clock that stands still until someone sleeps on it: Sleep returns at once, moving the
/// time forward by the wait (or only up to a time-out that ends the sleeper's context first) and
/// recording it. Thread-safe.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(std::chrono::system_clock::time_point start) : now_(start) {}

  [[nodiscard]] std::chrono::system_clock::time_point Now() const override;
  base::Error Sleep(const base::Context& ctx, base::Clock::duration d) const override;
  [[nodiscard]] std::pair<base::Context, base::Canceler> WithTimeout(
      const base::Context& parent, base::Clock::duration d) const override;

  /// Moves the time forward, ending the time-outs that pass.
  void Advance(base::Clock::duration d) const;
  /// The waits asked of Sleep, in order.
  [[nodiscard]] std::vector<base::Clock::duration> Sleeps() const;

 private:
  struct Timer {
    std::chrono::system_clock::time_point at;
    base::Canceler cancel;
  };
  void MoveTo(std::chrono::system_clock::time_point target, const base::Context* stop) const;

  mutable std::mutex mu_;
  mutable std::chrono::system_clock::time_point now_;
  mutable std::vector<Timer> timers_;
  mutable std::vector<base::Clock::duration> sleeps_;
};

}  // namespace plovet::macaroon::tp
