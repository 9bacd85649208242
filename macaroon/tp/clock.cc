// The real and the fake discharge clock.
#include "macaroon/tp/clock.h"

#include <algorithm>

namespace plovet::macaroon::tp {

namespace {

class Real final : public Clock {
 public:
  [[nodiscard]] std::chrono::system_clock::time_point Now() const override {
    return std::chrono::system_clock::now();
  }
  base::Error Sleep(const base::Context& ctx, base::Clock::duration d) const override {
    if (ctx.WaitFor(d)) return ctx.Err();
    return {};
  }
  [[nodiscard]] std::pair<base::Context, base::Canceler> WithTimeout(
      const base::Context& parent, base::Clock::duration d) const override {
    return base::WithTimeout(parent, d);
  }
};

}  // namespace

const Clock& RealClock() {
  static const Real* clock = new Real();
  return *clock;
}

std::chrono::system_clock::time_point FakeClock::Now() const {
  std::lock_guard lock(mu_);
  return now_;
}

void FakeClock::MoveTo(std::chrono::system_clock::time_point target,
                       const base::Context* stop) const {
  for (;;) {
    base::Canceler fire;
    {
      std::lock_guard lock(mu_);
      auto due = std::min_element(timers_.begin(), timers_.end(),
                                  [](const Timer& a, const Timer& b) { return a.at < b.at; });
      if (due == timers_.end() || due->at > target) {
        if (target > now_) now_ = target;
        return;
      }
      if (due->at > now_) now_ = due->at;
      fire = due->cancel;
      timers_.erase(due);
    }
    // Outside the lock: ending a context runs its callbacks.
    fire.Cancel(base::Error(base::kDeadlineExceeded));
    if (stop != nullptr && stop->Done()) return;
  }
}

base::Error FakeClock::Sleep(const base::Context& ctx, base::Clock::duration d) const {
  if (base::Error err = ctx.Err()) return err;
  std::chrono::system_clock::time_point target;
  {
    std::lock_guard lock(mu_);
    sleeps_.push_back(d);
    target = now_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(d);
  }
  MoveTo(target, &ctx);
  return ctx.Err();
}

std::pair<base::Context, base::Canceler> FakeClock::WithTimeout(const base::Context& parent,
                                                                base::Clock::duration d) const {
  auto [ctx, cancel] = base::WithCancel(parent);
  std::lock_guard lock(mu_);
  timers_.push_back(
      {now_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(d), cancel});
  return {ctx, cancel};
}

void FakeClock::Advance(base::Clock::duration d) const {
  MoveTo(Now() + std::chrono::duration_cast<std::chrono::system_clock::duration>(d), nullptr);
}

std::vector<base::Clock::duration> FakeClock::Sleeps() const {
  std::lock_guard lock(mu_);
  return sleeps_;
}

}  // namespace plovet::macaroon::tp
