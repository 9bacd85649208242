// Every time constant of the service protocols in one record, with the shipped defaults. Tests
// shrink them; no test sleeps for a shipped-size time.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>

#include "lib/base/context.h"

namespace plovet::base {

using std::chrono::milliseconds;
using std::chrono::seconds;

struct Tuning {
  // HTTP (REST, file API, token creation).
  Clock::duration rest_timeout = seconds(30);
  Clock::duration token_timeout = seconds(30);
  Clock::duration connect_timeout = seconds(30);
  Clock::duration local_socket_dial_timeout = seconds(5);
  // WebSocket sessions.
  Clock::duration read_deadline = seconds(45);
  Clock::duration ping_period = seconds(15);
  Clock::duration ping_write_deadline = seconds(10);
  Clock::duration close_write_deadline = seconds(1);
  Clock::duration pong_write_deadline = seconds(1);
  Clock::duration handshake_timeout = seconds(30);
  Clock::duration session_info_timeout = seconds(30);
  Clock::duration control_tail_wait = milliseconds(100);
  Clock::duration resize_delay = milliseconds(10);
  Clock::duration control_probe_timeout = seconds(2);
  // The system keyring: one call's bound; after one time-out it is not asked again.
  Clock::duration keyring_timeout = seconds(10);
};

/// The process's tuning; tests replace it before starting the code under test.
Tuning& GetTuning();

/// Wall-clock source for timestamps that are stored or compared (last use, check times).
/// Deadlines and waits use base::Clock (steady) directly.
class WallClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  WallClock() = default;
  WallClock(const WallClock&) = delete;
  WallClock& operator=(const WallClock&) = delete;
  WallClock(WallClock&&) = delete;
  WallClock& operator=(WallClock&&) = delete;
  virtual ~WallClock() = default;
  [[nodiscard]] virtual TimePoint Now() const = 0;
};

/// The real wall clock.
const WallClock& SystemWallClock();

/// A clock that tests set and advance by hand. Thread-safe.
class FakeWallClock final : public WallClock {
 public:
  explicit FakeWallClock(TimePoint start) : now_(start) {}
  [[nodiscard]] TimePoint Now() const override;
  void Set(TimePoint t);
  void Advance(std::chrono::nanoseconds d);

 private:
  mutable std::mutex mu_;
  TimePoint now_;
};

}  // namespace plovet::base
