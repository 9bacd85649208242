// Duration text as users and logs see it: "1.5s", "2m0s", "100ms", "1h0m0s".
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "lib/base/error.h"

namespace plovet::base {

/// Go's Duration text. Under a second the largest fitting unit of ns, µs (U+00B5) and ms is used
/// with a trimmed fraction ("1.5ms"); from a second up it is [<h>h][<m>m]<s>[.<frac>]s with the
/// minutes shown whenever hours are ("1h0m0s", "2m0s", "1.5s"). Zero is "0s"; negative values
/// carry a leading "-". Coarser integral durations (ms, s, min) convert implicitly.
std::string DurationString(std::chrono::nanoseconds d);

/// Reads Go's duration syntax: an optional sign, then one or more decimal numbers with an
/// optional fraction, each followed by a unit (ns, us, µs, μs, ms, s, m, h), as in "300ms",
/// "-1.5h" or "2h45m"; a bare "0" is zero. Errors read `time: invalid duration "<s>"`,
/// `time: missing unit in duration "<s>"` and `time: unknown unit "<u>" in duration "<s>"`
/// (also for values beyond the int64 nanosecond range).
Result<std::chrono::nanoseconds> ParseDuration(std::string_view s);

}  // namespace plovet::base
