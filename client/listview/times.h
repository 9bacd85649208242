// The time formats of the plovet list and the live list view.
#pragma once

#include <chrono>
#include <string>

#include "lib/base/timefmt.h"

namespace plovet::listview {

/// Age of a plovet: "%ds" below a minute (negative values included), "%dm", "%dh", then "1 day"
/// or "%d days"; every count cut to whole units.
std::string FormatDuration(std::chrono::nanoseconds d);

/// Since when a plovet last ran: "" for the zero time; "<1 min" below a minute (negative
/// included), "%dm ago", "%dh ago", "%dd ago".
std::string FormatLastRunning(const base::Time& t, std::chrono::system_clock::time_point now);

/// Time in the running state, cut to seconds, negative counted as zero: "%ds", "%dm%ds",
/// "%dh%dm", "%dd%dh%dm".
std::string FormatTimer(std::chrono::nanoseconds d);

/// Time in the warm state, cut to minutes: "<1m" (negative included), "%dm", "%dh%dm",
/// "%dd%dh%dm".
std::string FormatTimerMinutes(std::chrono::nanoseconds d);

}  // namespace plovet::listview
