// The time formats of the plovet list and the live list view.
#include "client/listview/times.h"

#include <fmt/format.h>

#include "lib/base/time_since.h"

namespace plovet::listview {

using std::chrono::duration_cast;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

std::string FormatDuration(std::chrono::nanoseconds d) {
  if (d < minutes(1)) return fmt::format("{}s", duration_cast<seconds>(d).count());
  if (d < hours(1)) return fmt::format("{}m", duration_cast<minutes>(d).count());
  if (d < hours(24)) return fmt::format("{}h", duration_cast<hours>(d).count());
  const auto days = duration_cast<hours>(d).count() / 24;
  return days == 1 ? "1 day" : fmt::format("{} days", days);
}

std::string FormatLastRunning(const base::Time& t, std::chrono::system_clock::time_point now) {
  if (t.IsZero()) return "";
  const auto d = base::Since(t, now);
  if (d < minutes(1)) return "<1 min";
  if (d < hours(1)) return fmt::format("{}m ago", duration_cast<minutes>(d).count());
  if (d >= hours(24)) return fmt::format("{}d ago", duration_cast<hours>(d).count() / 24);
  return fmt::format("{}h ago", duration_cast<hours>(d).count());
}

std::string FormatTimer(std::chrono::nanoseconds d) {
  const auto s = std::max<std::int64_t>(0, duration_cast<seconds>(d).count());
  if (s < 60) return fmt::format("{}s", s);
  if (s < 3600) return fmt::format("{}m{}s", s / 60, s % 60);
  if (s < 86400) return fmt::format("{}h{}m", s / 3600, s % 3600 / 60);
  return fmt::format("{}d{}h{}m", s / 86400, s % 86400 / 3600, s % 3600 / 60);
}

std::string FormatTimerMinutes(std::chrono::nanoseconds d) {
  const auto m = duration_cast<minutes>(d).count();
  if (m < 1) return "<1m";
  if (m < 60) return fmt::format("{}m", m);
  if (m < 1440) return fmt::format("{}h{}m", m / 60, m % 60);
  return fmt::format("{}d{}h{}m", m / 1440, m % 1440 / 60, m % 60);
}

}  // namespace plovet::listview
