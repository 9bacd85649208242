// Duration text as users and logs see it: "1.5s", "2m0s", "100ms", "1h0m0s".
#pragma once

#include <chrono>
#include <string>

namespace plovet::base {

/// Go's Duration text. Under a second the largest fitting unit of ns, µs (U+00B5) and ms is used
/// with a trimmed fraction ("1.5ms"); from a second up it is [<h>h][<m>m]<s>[.<frac>]s with the
/// minutes shown whenever hours are ("1h0m0s", "2m0s", "1.5s"). Zero is "0s"; negative values
/// carry a leading "-". Coarser integral durations (ms, s, min) convert implicitly.
std::string DurationString(std::chrono::nanoseconds d);

}  // namespace plovet::base
