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
  /// Around each write of the plovet's bytes to the local side: the end of one starts the quiet
  /// time over, and while one is held up by a slow local reader the plovet is held back, not
  /// quiet, so the linger does not pass. Cheap.
  void BeginWrite() { ++writing_; }
  void EndWrite() {
    Touch();
    --writing_;
  }
  /// The copy of the plovet's bytes ended (the plovet's side ended, or the copier ends the stream
  /// itself): Wait gives false.
  void End() { (void)over_.Fire(); }
  /// The local side went away: Wait gives true at once, as if the quiet time had passed.
  void Cut() {
    cut_.store(true);
    (void)over_.Fire();
  }
  /// Blocks until End, Cut, or `quiet` has passed with no write to the local side since this
  /// call; true when the connection is to be closed now.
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
  void Touch() { last_.store(base::Clock::now().time_since_epoch().count()); }

  std::atomic<base::Clock::rep> last_{0};
  std::atomic<int> writing_{0};
  std::atomic<bool> cut_{false};
  std::atomic<bool> expired_{false};
  base::Event over_;
};

}  // namespace plovet::plovets
