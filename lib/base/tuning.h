// Every time constant of the service protocols, and the bounds on answers read into memory, in
// one record with the shipped defaults. Tests shrink them; no test sleeps for a shipped-size time.
#pragma once

#include <chrono>
#include <cstddef>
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
  // Once both close frames have passed, how long the peer may take to close its TCP connection
  // (as it should first) before ours is closed regardless. The stream has ended for its reader
  // already; this only bounds how long the socket stays open.
  Clock::duration close_tcp_wait = seconds(2);
  Clock::duration pong_write_deadline = seconds(1);
  Clock::duration handshake_timeout = seconds(30);
  Clock::duration session_info_timeout = seconds(30);
  Clock::duration control_tail_wait = milliseconds(100);
  Clock::duration resize_delay = milliseconds(10);
  Clock::duration control_probe_timeout = seconds(2);
  // A forwarded connection whose local side ended its input stays open while the plovet's
  // answer comes; once the plovet has sent nothing for this long it is closed.
  Clock::duration proxy_linger = seconds(30);
  // The system keyring: one call's bound; after one time-out it is not asked again.
  Clock::duration keyring_timeout = seconds(10);
  // The most an answer read whole into memory may hold, by what it carries; a longer one is
  // refused as too large instead of growing until memory runs out.
  // Service records and JSON listings (the default of every request).
  std::size_t response_body_limit = std::size_t{16} << 20;
  // An error's JSON or text, where the answer carries nothing else.
  std::size_t api_error_body_limit = std::size_t{1} << 20;
  // A third party's discharge answer: one token string.
  std::size_t discharge_body_limit = std::size_t{1} << 20;
  // The login platform: CLI sessions, the user query and token introspection.
  std::size_t platform_body_limit = std::size_t{4} << 20;
  // A release channel pointer (one version string) and a release manifest.
  std::size_t release_pointer_body_limit = std::size_t{4} << 10;
  std::size_t release_manifest_body_limit = std::size_t{4} << 20;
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
