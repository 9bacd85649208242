#include "lib/base/time_since.h"

namespace plovet::base {

std::chrono::system_clock::duration Since(const Time& t,
                                          std::chrono::system_clock::time_point now) {
  using Duration = std::chrono::system_clock::duration;
  const auto then = t.ToSystem();
  Duration::rep d = 0;
  if (__builtin_sub_overflow(now.time_since_epoch().count(), then.time_since_epoch().count(), &d)) {
    return then < now ? Duration::max() : Duration::min();
  }
  return Duration(d);
}

}  // namespace plovet::base
