// The distance from a time to now, safe for times far outside the system clock's range.
#pragma once

#include <chrono>

#include "lib/base/timefmt.h"

namespace plovet::base {

/// `now` minus `t`, saturated to the duration's range: a time from outside input far from now
/// (the zero time, year 9999) gives the longest duration of its sign, never an overflow.
std::chrono::system_clock::duration Since(const Time& t, std::chrono::system_clock::time_point now);

}  // namespace plovet::base
