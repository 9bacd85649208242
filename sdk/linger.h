// How long a forwarded connection stays open after its local side ended its input. The proxy
// protocol has no end-of-input message, so the target cannot be told; the connection stays
// open while the plovet's answer keeps coming, and is closed once the plovet's side has been
// quiet for the tuning's proxy_linger. That close is the end the target then sees.
#pragma once

#include <atomic>

#include "lib/base/chan.h"
#include "lib/base/context.h"

namespace plovet::plovets {

class Linger {
 public:
  /// Bytes came from the plovet: the quiet time starts over. Cheap; called for every read.
  void Touch() { last_.store(base::Clock::now().time_since_epoch().count()); }
  /// Around a write of the plovet's bytes to the local side: while one is held up by a slow
  /// local reader, the plovet is held back, not quiet, and the linger does not pass.
  void BeginWrite() { ++writing_; }
  void EndWrite() {
    Touch();
    --writing_;
  }
  /// The plovet's side ended, or the local side stopped taking bytes: Wait gives false.
  void End() { (void)over_.Fire(); }
  /// The local side went away: Wait gives true at once, as if the quiet time had passed.
  void Cut() {
    cut_.store(true);
    (void)over_.Fire();
  }
  /// Blocks until End, Cut, or `quiet` has passed since the later of this call and the last
  /// Touch; true when the connection is to be closed now.
  bool Wait(base::Clock::duration quiet) {
    Touch();
    for (;;) {
      if (writing_.load() > 0) Touch();
      const base::Clock::time_point last{base::Clock::duration(last_.load())};
      const auto left = last + quiet - base::Clock::now();
      if (left <= base::Clock::duration::zero() || over_.WaitFor(left)) break;
    }
    expired_.store(!over_.IsSet() || cut_.load());
    return expired_.load();
  }
  /// Whether Wait gave true: the stream's end that follows is ours, not a failure.
  [[nodiscard]] bool Expired() const { return expired_.load(); }

 private:
  std::atomic<base::Clock::rep> last_{0};
  std::atomic<int> writing_{0};
  std::atomic<bool> cut_{false};
  std::atomic<bool> expired_{false};
  base::Event over_;
};

}  // namespace plovet::plovets
