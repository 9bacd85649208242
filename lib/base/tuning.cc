// The process's tuning record and the wall clocks.
#include "lib/base/tuning.h"

namespace plovet::base {

Tuning& GetTuning() {
  static Tuning tuning;
  return tuning;
}

namespace {
class RealWallClock final : public WallClock {
 public:
  [[nodiscard]] TimePoint Now() const override { return std::chrono::system_clock::now(); }
};
}  // namespace

const WallClock& SystemWallClock() {
  // Never destroyed: detached tasks (a forwarded connection's end, say) may read it while the
  // process exits, and a destroyed clock is an object whose virtual call aborts.
  static const auto* clock = new RealWallClock();
  return *clock;
}

WallClock::TimePoint FakeWallClock::Now() const {
  const std::lock_guard lock(mu_);
  return now_;
}

void FakeWallClock::Set(TimePoint t) {
  const std::lock_guard lock(mu_);
  now_ = t;
}

void FakeWallClock::Advance(std::chrono::nanoseconds d) {
  const std::lock_guard lock(mu_);
  now_ += std::chrono::duration_cast<TimePoint::duration>(d);
}

}  // namespace plovet::base
